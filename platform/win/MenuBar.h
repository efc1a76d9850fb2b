// The menu bar of a window: where its titles stand on the menu-bar row, how
// the row is painted, and the hook the window system calls to paint and
// run it. The window system owns the row; this module only draws into it
// and hands presses and Alt keys to the menu tracker.
//
// One MenuBar exists per process; it is installed on each window system
// by InstallMenuBar (the first menu made does it too) and stays alive for
// the whole process, as the window system's hook interface requires.
#pragma once

#include <vector>

#include "win/MenuBarHandler.h"
#include "win/Types.h"

namespace win {

// One title of a bar: the menu item at `position`, drawn as its label with
// one blank on either side, on `box` (same coordinates as the bar given).
struct MenuBarTitle {
  int position = 0;
  RECT box;
};

// Titles left to right, starting one cell in from the bar's left edge.
// Titles that start beyond the bar's right edge are left out.
std::vector<MenuBarTitle> LayoutMenuBar(HMENU menu, const RECT& bar);
// The title whose box holds pt, or -1.
int MenuBarTitleAt(const std::vector<MenuBarTitle>& titles, POINT pt);

class MenuBar : public MenuBarHandler {
 public:
  static MenuBar& Instance();

  void Paint(HWND hwnd, HMENU menu, HDC hdc, const RECT& bar) override;
  void OnMouseDown(HWND hwnd, HMENU menu, POINT screenPt) override;
  void OnSysKey(HWND hwnd, HMENU menu, UINT key) override;
  void OnSystemMenu(HWND hwnd, POINT anchor, int anchorTop, const RECT& mark) override;
  void OnWindowDestroyed(HWND hwnd, HMENU menu) override;
};

// Installs the menu bar on the current window system (once per system).
void InstallMenuBar();

}  // namespace win
