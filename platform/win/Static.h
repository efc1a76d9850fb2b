// The "STATIC" window class: labels (left, centred, right; wrapped when
// taller than a row), icons and plain rectangles (styles in Controls.h).
//
// A label keeps no state beyond its window text; an SS_ICON static owns the
// icon it loaded from the resource its text names (freed with the window),
// but not one handed to it with STM_SETICON.
#pragma once

#include "win/Types.h"

namespace win {

LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void RegisterStaticClass();

}  // namespace win
