// The dialog manager's keys: Tab and Shift+Tab move through the tab stops,
// the arrows through a group (choosing a radio button they land on), Enter
// presses the focused push button or the default one, Esc presses Cancel,
// and a mnemonic picks its control. Internal to platform/win: Dialog.cpp's
// IsDialogMessage and DefDlgProc call them; they own nothing and work on
// the dialog's windows by handle.
#pragma once

#include "win/User.h"

namespace win::dialog {

// Moves the focus as the dialog manager does and remembers the control as
// the dialog's focus (Dialog.cpp, which keeps the dialog's state): an edit
// entered this way has all its text selected, so typing replaces it.
void SetDlgFocus(HWND dialog, HWND ctl);
// WM_COMMAND with BN_CLICKED from the control id / ctl.
void Press(HWND dialog, int id, HWND ctl);
// Esc, and closing the dialog from its frame: IDCANCEL, unless the Cancel
// button is there but hidden or disabled. Esc in a dialog that offers no way
// out (no Cancel button, no close box), such as a wait notice, does nothing.
void PressCancel(HWND dialog, bool fromKeyboard);
// Picks the control whose "&" mnemonic is ch, searching after the focus;
// false when none has it.
bool HandleMnemonic(HWND dialog, HWND focus, char ch);
// Tab, the arrows, Enter and Esc for the dialog, unless the focused control
// wants them (WM_GETDLGCODE); true when the key was used.
bool OnDialogKey(HWND dialog, MSG* msg);

}  // namespace win::dialog
