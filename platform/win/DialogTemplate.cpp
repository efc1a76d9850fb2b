/*
 * Keeps dialog templates in a process-wide map and builds the items they are made of. Registration
 * moves a template into the map under its name in ASCII capitals, and lookup folds the name it is
 * given in the same way, so the two meet whatever the case. The builders share one helper and
 * differ in window class, style bits and whether they add a tab stop; they touch no shared state.
 * The map has no lock, so registering, finding and clearing must not overlap between threads.
 */
#include "win/DialogTemplate.h"

#include <map>
#include <memory>
#include <utility>

#include "win/Controls.h"
#include "win/Styles.h"

namespace win {
namespace {

// Bytes outside a to z pass unchanged, so accented letters must match exactly; "setup" and "SetUp"
// both give "SETUP".
std::string UpperName(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// Templates are held by pointer so that a lookup stays valid while other
// names are added.
std::map<std::string, std::unique_ptr<DialogTemplate>>& Registry() {
  // Built on first use, so templates can be registered from initialisers that run before this
  // file's own.
  static std::map<std::string, std::unique_ptr<DialogTemplate>> registry;
  return registry;
}

DialogItemTemplate Item(std::string className, std::string text, int id, int x, int y, int cx,
                        int cy, uint32_t style) {
  DialogItemTemplate item;
  item.id = id;
  item.className = std::move(className);
  item.text = std::move(text);
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.style = style;
  return item;
}

constexpr uint32_t kShown = WS_CHILD | WS_VISIBLE;

}  // namespace

void RegisterDialogTemplate(DialogTemplate dialog) {
  // The key is taken first, because the next line moves the template, name included, into the map.
  std::string key = UpperName(dialog.name);
  Registry()[key] = std::make_unique<DialogTemplate>(std::move(dialog));
}

const DialogTemplate* FindDialogTemplate(std::string_view name) {
  auto it = Registry().find(UpperName(name));
  return it == Registry().end() ? nullptr : it->second.get();
}

void ClearDialogTemplates() {
  Registry().clear();
}

// Extra bits are or-ed in, so they can add to the usual style but not take from it; an item that
// starts hidden has to come from Control.
DialogItemTemplate LText(std::string text, int id, int x, int y, int cx, int cy, uint32_t extra) {
  return Item(kStaticClass, std::move(text), id, x, y, cx, cy, kShown | SS_LEFT | extra);
}

DialogItemTemplate CText(std::string text, int id, int x, int y, int cx, int cy, uint32_t extra) {
  return Item(kStaticClass, std::move(text), id, x, y, cx, cy, kShown | SS_CENTER | extra);
}

DialogItemTemplate RText(std::string text, int id, int x, int y, int cx, int cy, uint32_t extra) {
  return Item(kStaticClass, std::move(text), id, x, y, cx, cy, kShown | SS_RIGHT | extra);
}

DialogItemTemplate Icon(std::string iconName, int id, int x, int y, uint32_t extra) {
  // The size comes from the icon itself.
  return Item(kStaticClass, std::move(iconName), id, x, y, 0, 0, kShown | SS_ICON | extra);
}

DialogItemTemplate EditText(int id, int x, int y, int cx, int cy, uint32_t extra) {
  return Item(kEditClass, "", id, x, y, cx, cy, kShown | ES_LEFT | WS_BORDER | WS_TABSTOP | extra);
}

DialogItemTemplate PushButton(std::string text, int id, int x, int y, int cx, int cy,
                              uint32_t extra) {
  return Item(kButtonClass, std::move(text), id, x, y, cx, cy,
              kShown | BS_PUSHBUTTON | WS_TABSTOP | extra);
}

DialogItemTemplate DefPushButton(std::string text, int id, int x, int y, int cx, int cy,
                                 uint32_t extra) {
  return Item(kButtonClass, std::move(text), id, x, y, cx, cy,
              kShown | BS_DEFPUSHBUTTON | WS_TABSTOP | extra);
}

DialogItemTemplate CheckBox(std::string text, int id, int x, int y, int cx, int cy,
                            uint32_t extra) {
  return Item(kButtonClass, std::move(text), id, x, y, cx, cy,
              kShown | BS_CHECKBOX | WS_TABSTOP | extra);
}

DialogItemTemplate AutoCheckBox(std::string text, int id, int x, int y, int cx, int cy,
                                uint32_t extra) {
  return Item(kButtonClass, std::move(text), id, x, y, cx, cy,
              kShown | BS_AUTOCHECKBOX | WS_TABSTOP | extra);
}

// Radio buttons get no tab stop of their own: pass WS_TABSTOP in extra for the one Tab should
// reach, and WS_GROUP where a group begins.
DialogItemTemplate RadioButton(std::string text, int id, int x, int y, int cx, int cy,
                               uint32_t extra) {
  return Item(kButtonClass, std::move(text), id, x, y, cx, cy, kShown | BS_RADIOBUTTON | extra);
}

DialogItemTemplate AutoRadioButton(std::string text, int id, int x, int y, int cx, int cy,
                                   uint32_t extra) {
  return Item(kButtonClass, std::move(text), id, x, y, cx, cy, kShown | BS_AUTORADIOBUTTON | extra);
}

DialogItemTemplate GroupBox(std::string text, int id, int x, int y, int cx, int cy,
                            uint32_t extra) {
  return Item(kButtonClass, std::move(text), id, x, y, cx, cy, kShown | BS_GROUPBOX | extra);
}

// Unlike the other builders this adds no WS_VISIBLE, so the item is created hidden unless style
// has it.
DialogItemTemplate Control(std::string text, int id, std::string className, uint32_t style, int x,
                           int y, int cx, int cy) {
  return Item(std::move(className), std::move(text), id, x, y, cx, cy, style | WS_CHILD);
}

}  // namespace win
