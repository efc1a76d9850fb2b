// What the dialog manager asks of a dialog's items (their dialog codes,
// whether they show, may be pressed or take the focus, which child of the
// dialog holds a window) and, in DialogItems.cpp, the item calls of
// Dialog.h (item text and numbers, buttons, tab and group order, dialog
// units). Internal to platform/win; Dialog.cpp runs the dialogs.
#pragma once

#include "win/User.h"

namespace win::dialog {

LRESULT DlgCode(HWND ctl);
bool Shown(HWND ctl);
// A control Enter or Esc may press.
bool Pressable(HWND ctl);
// A control that can take the focus.
bool Focusable(HWND ctl);
// The child of dialog that is hwnd or holds it; 0 when hwnd is not inside.
HWND DirectChild(HWND dialog, HWND hwnd);
bool IsPushButton(LRESULT code);

}  // namespace win::dialog
