// Focus, activation and capture, and the menu slot of a top-level window.

#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;

// ---- Focus, activation, capture ----------------------------------------------------

HWND SetFocus(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  HWND old = s->focus;
  if (hwnd && !s->W(hwnd)) return nullptr;
  if (hwnd == old) return old;
  if (hwnd) {
    HWND top = s->TopLevelOf(hwnd);
    if (top && top != s->active) SetActiveWindow(top);
    if (!s->W(hwnd)) return nullptr;
    old = s->focus;  // activation may have moved it
    if (hwnd == old) return old;
  }
  s->focus = hwnd;
  if (old && s->W(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && s->focus == hwnd && s->W(hwnd))
    SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  Impl* s = Sys();
  return s ? s->focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  HWND top = hwnd ? s->TopLevelOf(hwnd) : nullptr;
  if (hwnd && !top) return nullptr;
  HWND old = s->active;
  if (top == old) {
    if (top) s->RaiseToTop(top);
    return old;
  }
  s->active = top;
  if (old && s->W(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                reinterpret_cast<LPARAM>(top));
  }
  if (!top || s->active != top || !s->W(top)) {
    if (!top && s->focus) SetFocus(nullptr);
    return old;
  }
  s->RaiseToTop(top);
  SendMessage(top, WM_NCACTIVATE, TRUE, 0);
  SendMessage(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(top) ? 1 : 0),
              reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetActiveWindow() {
  Impl* s = Sys();
  return s ? s->active : nullptr;
}

HWND SetCapture(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  HWND old = s->capture;
  s->capture = s->W(hwnd) ? hwnd : nullptr;
  return old;
}

BOOL ReleaseCapture() {
  Impl* s = Sys();
  if (!s) return FALSE;
  s->capture = nullptr;
  return TRUE;
}

HWND GetCapture() {
  Impl* s = Sys();
  return s ? s->capture : nullptr;
}

// ---- Menu slot --------------------------------------------------------------------

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || w->Child()) return FALSE;
  w->menu = menu;
  s->Relayout(hwnd);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w && !w->Child() ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  s->MarkNcDirty(*w);
  return TRUE;
}

BOOL GetMenuBarRect(HWND hwnd, RECT* r) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !r) return FALSE;
  NcLayout l = s->Layout(*w);
  if (l.menuRow < 0) {
    *r = RECT{};
    return FALSE;
  }
  CellRect sc = s->ScreenCells(*w);
  int left = l.frame ? 1 : 0;
  *r = PixelsOfCells(
      CellRect{sc.left + left, sc.top + l.menuRow, sc.right - left, sc.top + l.menuRow + 1});
  return TRUE;
}

}  // namespace win
