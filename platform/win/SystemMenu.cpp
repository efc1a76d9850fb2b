/*
 * Builds a window's system menu from its style bits and its minimised or maximised state at the
 * time of the call, so a menu kept longer does not follow later changes.
 */
#include "win/SystemMenu.h"

#include "win/Menu.h"
#include "win/User.h"

namespace win {

HMENU MakeSystemMenu(HWND hwnd) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  const bool iconic = IsIconic(hwnd) != FALSE;
  const bool zoomed = IsZoomed(hwnd) != FALSE;
  const bool child = (style & WS_CHILD) != 0;
  // True means greyed, so each condition below says when its item does not apply: a maximised
  // window gets Restore, but neither Move nor Size.
  const auto grey = [](bool greyed) { return MF_STRING | (greyed ? MF_GRAYED : MF_ENABLED); };
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, grey(!iconic && !zoomed), SC_RESTORE, "&Restore");
  AppendMenu(menu, grey(zoomed), SC_MOVE, "&Move");
  AppendMenu(menu, grey(iconic || zoomed || !(style & WS_THICKFRAME)), SC_SIZE, "&Size");
  AppendMenu(menu, grey(iconic || !(style & WS_MINIMIZEBOX)), SC_MINIMIZE, "Mi&nimize");
  AppendMenu(menu, grey(zoomed || !(style & WS_MAXIMIZEBOX)), SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, SC_CLOSE, child ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
  if (child) {
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
  }
  return menu;
}

}  // namespace win
