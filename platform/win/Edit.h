// The "EDIT" window class: a single-line text field (styles and messages in
// Controls.h).
//
// Each edit window owns an EditBuffer (text, caret, selection, scroll) from
// WM_NCCREATE until WM_NCDESTROY. The field is drawn in a colour of its own;
// the caret is the window system's caret while the edit has the focus.
// Keys: Left, Right, Home, End (with Shift to select), Backspace, Delete and
// typed characters; a click places the caret.
#pragma once

#include "win/Types.h"

namespace win {

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Registers the class with the current window system unless it is there.
void RegisterEditClass();

}  // namespace win
