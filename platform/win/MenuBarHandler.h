// The hook through which the menu module paints and runs a window's menu
// bar. The window system owns the menu-bar row (its place in the non-client
// area, SetMenu / GetMenu / DrawMenuBar) but knows nothing about menus: it
// calls the installed handler. The handler is not owned by the window
// system; whoever installs it keeps it alive until it installs another (or
// null).
#pragma once

#include "win/Types.h"

namespace win {

class MenuBarHandler {
 public:
  virtual ~MenuBarHandler() = default;
  // Paints hmenu's bar. hdc is a window DC of hwnd (non-client parts
  // included, clipped to the bar); bar is the row in hwnd's window
  // coordinates (pixels; one cell row high). Called from WM_NCPAINT.
  virtual void Paint(HWND hwnd, HMENU menu, HDC hdc, const RECT& bar) = 0;
  // A left press on the bar at a screen point (from WM_NCLBUTTONDOWN with
  // HTMENU). May run a modal menu loop before it returns.
  virtual void OnMouseDown(HWND hwnd, HMENU menu, POINT screenPt) = 0;
  // The keyboard way into the menu (WM_SYSCOMMAND SC_KEYMENU): key is the
  // character typed with Alt (code page 1252, as typed), or 0 for F10 / Alt
  // alone. hwnd is the window with the menu.
  virtual void OnSysKey(HWND hwnd, HMENU menu, UINT key) = 0;
  // Opens hwnd's system menu at anchor (screen pixels; above anchorTop when
  // it does not fit below). mark is the close mark's box when a press on it
  // opened the menu, empty from the keyboard. Default: nothing.
  virtual void OnSystemMenu(HWND /*hwnd*/, POINT /*anchor*/, int /*anchorTop*/,
                            const RECT& /*mark*/) {}
  // A menu handle is about to lose its last window (DestroyWindow of the
  // window that shows it). Default: nothing; the menu module decides
  // whether to free it.
  virtual void OnWindowDestroyed(HWND /*hwnd*/, HMENU /*menu*/) {}
};

}  // namespace win
