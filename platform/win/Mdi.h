// The multiple-document interface: the client window class "MDICLIENT" that
// holds a frame's document windows (MDI children), the default procedures
// of frames and children, and the MDI keys.
//
// The frame owns its MDI client window (a child created with class
// "MDICLIENT" and a CLIENTCREATESTRUCT); the client owns the children it
// creates (WM_MDICREATE or CreateMDIWindow) and destroys them on
// WM_MDIDESTROY or with itself. The client keeps the list of its children in
// creation order and shows their titles at the end of the frame's Window
// menu as "&1 Title", "&2 Title", ... with ids from the first child id, the
// active child checked. The Window menu belongs to the frame's menu; the
// client only adds and removes its own items.
//
// Messages of the client (wParam / lParam; results):
//   WM_MDICREATE       0 / MDICREATESTRUCT*; the new child (0 on failure)
//   WM_MDIDESTROY      child / 0
//   WM_MDIACTIVATE     child / 0
//   WM_MDIGETACTIVE    0 / BOOL* set to TRUE when the child is maximised (or 0);
//                      the active child
//   WM_MDINEXT         child (0: the active one) / 0 next, nonzero previous
//   WM_MDIMAXIMIZE     child / 0
//   WM_MDIRESTORE      child / 0
//   WM_MDITILE         MDITILE_ flags / 0
//   WM_MDICASCADE      MDITILE_SKIPDISABLED or 0 / 0
//   WM_MDIICONARRANGE  0 / 0
//   WM_MDISETMENU      frame menu (0: keep) / Window menu (0: keep); the old frame menu
//   WM_MDIREFRESHMENU  0 / 0; rebuilds the Window-menu list
// Each child gets WM_MDIACTIVATE with wParam the child losing activation
// and lParam the one gaining it, when it loses or gains it.
#pragma once

#include "win/Types.h"

namespace win {

constexpr char kMdiClientClass[] = "MDICLIENT";

// lpCreateParams of the client's CREATESTRUCT.
struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu = nullptr;  // the popup that lists the children
  UINT idFirstChild = 0;        // id of the first child; the others follow
};

// What WM_MDICREATE makes; it is also the lpCreateParams of the child's
// CREATESTRUCT.
struct MDICREATESTRUCT {
  LPCSTR szClass = nullptr;
  LPCSTR szTitle = nullptr;
  HINSTANCE hOwner = nullptr;
  int x = 0;  // CW_USEDEFAULT: the next cascade position
  int y = 0;
  int cx = 0;  // CW_USEDEFAULT: three quarters of the client area
  int cy = 0;
  DWORD style = 0;  // WS_MINIMIZE, WS_MAXIMIZE, WS_VSCROLL, WS_HSCROLL ... added to the usual
  LPARAM lParam = 0;
};

// WM_MDITILE / WM_MDICASCADE flags. Vertical tiling puts the children side
// by side in columns, horizontal tiling one above the other in rows.
constexpr WPARAM MDITILE_VERTICAL = 0x0000;
constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
constexpr WPARAM MDITILE_SKIPDISABLED = 0x0002;

// Registers "MDICLIENT" and the menu bar on the current window system
// (idempotent; making the first menu does it as well).
void InstallMenusAndMdi();

// What a frame passes on instead of DefWindowProc: Window-menu choices of
// a child activate it (restoring an icon), WM_SIZE fills the client area
// with the MDI client, the focus goes on to the MDI client, and system
// commands for the maximised child reach it. hwndClient may be 0.
LRESULT DefFrameProc(HWND hwnd, HWND hwndClient, UINT msg, WPARAM wParam, LPARAM lParam);
// What an MDI child passes on instead of DefWindowProc: close (WM_CLOSE ->
// WM_MDIDESTROY), minimise, maximise and restore through the client,
// activation on a click or the focus, the Window-menu title on WM_SETTEXT,
// and the menu keys handed to the frame.
LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes the active child, Ctrl+F6 and Ctrl+Tab activate the next
// one (with Shift the previous). Returns TRUE when the key was used.
BOOL TranslateMDISysAccel(HWND hwndClient, MSG* msg);
// WM_MDICREATE in one call.
HWND CreateMDIWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND hwndClient, HINSTANCE instance, LPARAM lParam);

}  // namespace win
