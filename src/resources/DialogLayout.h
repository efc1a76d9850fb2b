// Helpers for writing the program's dialog templates on the character
// screen: dialog units from cell positions, and the frames a modal or a
// modeless dialog of this program has.
//
// A cell is 4 horizontal and 8 vertical dialog units (8 x 16 pixels at
// 2 pixels a unit), so a template written with Col() and Row() puts every
// control on whole cells. Templates are plain values; nothing is owned.
#pragma once

#include <string>

#include "win/DialogTemplate.h"

namespace resources::layout {

inline constexpr int kUnitsPerColumn = 4;
inline constexpr int kUnitsPerRow = 8;

// Dialog units of a cell column or row, or of a width or height in cells.
constexpr int Col(int cells) {
  return cells * kUnitsPerColumn;
}
constexpr int Row(int cells) {
  return cells * kUnitsPerRow;
}

// A captioned dialog with a close box, centred on the screen; the client
// area is cols x rows cells. Modal dialogs are shown by the call that runs
// them.
win::DialogTemplate ModalDialog(std::string name, std::string caption, int cols, int rows);
// The same, visible from creation: a progress dialog shows as soon as it is
// made. withCloseBox false leaves out the close box, for dialogs that the
// user cannot end (they have no Cancel).
win::DialogTemplate ModelessDialog(std::string name, std::string caption, int cols, int rows,
                                   bool withCloseBox = true);

// Removes WS_VISIBLE: a control the dialog's code shows when it is needed.
win::DialogItemTemplate Hidden(win::DialogItemTemplate item);

}  // namespace resources::layout
