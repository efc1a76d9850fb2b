// The system menu of a window, the one its close mark (and Alt+Space, or
// Alt+- for an MDI child) opens: Restore, Move, Size, Minimize, Maximize
// and Close, with Next for an MDI child. Items that do not apply to the
// window as it stands are greyed, as the platform we stand in for does:
// Restore unless minimised or maximised, Move when maximised, Size unless
// the window has a sizing frame and is neither minimised nor maximised,
// Minimize and Maximize without their mark or in that state already.
// Choosing an item sends the window WM_SYSCOMMAND with the item's SC_ code.
#pragma once

#include "win/Types.h"

namespace win {

// A new popup menu for hwnd; the caller owns it (DestroyMenu).
HMENU MakeSystemMenu(HWND hwnd);

}  // namespace win
