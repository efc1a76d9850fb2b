// The "BUTTON" window class: push buttons, check boxes, radio buttons and
// group boxes (styles and messages in Controls.h).
//
// Each button keeps its check state and its pressed look from WM_NCCREATE
// until WM_NCDESTROY. A click is a left press and release on the button, a
// Space key while it has the focus, BM_CLICK, or a mnemonic through the
// dialog manager; it sends BN_CLICKED to the parent. Automatic radio
// buttons clear the other radio buttons of their WS_GROUP group.
#pragma once

#include "win/Types.h"

namespace win {

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void RegisterButtonClass();

}  // namespace win
