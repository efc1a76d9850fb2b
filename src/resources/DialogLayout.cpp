/*
 * Builds the frames of the program's popup dialogs from a size in character cells. The two public
 * builders differ only in the window style they choose; Frame fills in everything else, so a
 * change there reaches both.
 */
#include "resources/DialogLayout.h"

#include <utility>

#include "win/Dialog.h"
#include "win/Styles.h"

namespace resources::layout {
namespace {

win::DialogTemplate Frame(std::string name, std::string caption, int cols, int rows,
                          uint32_t style) {
  win::DialogTemplate t;
  t.name = std::move(name);
  t.caption = std::move(caption);
  t.x = 0;  // 0, 0: centred on the screen
  t.y = 0;
  // Cells become dialog units here: 40 columns by 10 rows give 160 by 80.
  t.cx = Col(cols);
  t.cy = Row(rows);
  t.style = style;
  return t;
}

}  // namespace

win::DialogTemplate ModalDialog(std::string name, std::string caption, int cols, int rows) {
  return Frame(std::move(name), std::move(caption), cols, rows,
               win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME);
}

win::DialogTemplate ModelessDialog(std::string name, std::string caption, int cols, int rows,
                                   bool withCloseBox) {
  uint32_t style = win::WS_POPUP | win::WS_CAPTION | win::DS_MODALFRAME | win::WS_VISIBLE;
  if (withCloseBox) style |= win::WS_SYSMENU;
  return Frame(std::move(name), std::move(caption), cols, rows, style);
}

win::DialogItemTemplate Hidden(win::DialogItemTemplate item) {
  // The item came by value, so the caller's own template stays visible.
  item.style &= ~win::WS_VISIBLE;
  return item;
}

}  // namespace resources::layout
