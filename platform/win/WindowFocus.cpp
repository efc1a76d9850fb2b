// Focus, activation and capture, the caret, and the menu slot of a
// top-level window.

#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;

// ---- Focus, activation, capture ----------------------------------------------------

HWND SetFocus(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  HWND old = s->focus.Focused();
  // A stale handle leaves the focus where it is, while a null one goes on and clears it.
  if (hwnd && !s->tree.Get(hwnd)) return nullptr;
  if (hwnd == old) return old;
  if (hwnd) {
    HWND top = s->tree.TopLevelOf(hwnd);
    // Activation comes first because its messages may themselves set the focus. They also run
    // program code that can destroy hwnd, hence the second lookup and the fresh read of the old
    // focus below.
    if (top && top != s->focus.Active()) SetActiveWindow(top);
    if (!s->tree.Get(hwnd)) return nullptr;
    old = s->focus.Focused();  // activation may have moved it
    if (hwnd == old) return old;
  }
  // Recorded before any message goes out, so GetFocus inside the WM_KILLFOCUS handler already
  // gives the new window.
  s->focus.SetFocused(hwnd);
  if (old && s->tree.Get(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus again or destroyed hwnd. WM_SETFOCUS is then
  // skipped, so a window is not told it has a focus it already lost.
  if (hwnd && s->focus.Focused() == hwnd && s->tree.Get(hwnd))
    SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  Impl* s = Sys();
  return s ? s->focus.Focused() : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  HWND top = hwnd ? s->tree.TopLevelOf(hwnd) : nullptr;
  if (hwnd && !top) return nullptr;
  HWND old = s->focus.Active();
  // Activating the active window again only raises it; no messages are sent.
  if (top == old) {
    if (top) s->tree.RaiseToTop(top);
    return old;
  }
  // Set before the messages, so a SetFocus made from a WM_ACTIVATE handler finds this window
  // already active and does not activate it a second time.
  s->focus.SetActive(top);
  if (old && s->tree.Get(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    // The high word tells whether the window is iconic, and lParam names the window on the other
    // side of the change.
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                reinterpret_cast<LPARAM>(top));
  }
  // The old window's handlers may have activated another window or destroyed top; going on would
  // then raise and notify the wrong one. With a null top there is nobody to notify, and a
  // remaining focus is cleared, since no window is active.
  if (!top || s->focus.Active() != top || !s->tree.Get(top)) {
    if (!top && s->focus.Focused()) SetFocus(nullptr);
    return old;
  }
  s->tree.RaiseToTop(top);
  SendMessage(top, WM_NCACTIVATE, TRUE, 0);
  SendMessage(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(top) ? 1 : 0),
              reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetActiveWindow() {
  Impl* s = Sys();
  return s ? s->focus.Active() : nullptr;
}

HWND SetCapture(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  return s->router.SetCapture(hwnd);
}

BOOL ReleaseCapture() {
  Impl* s = Sys();
  if (!s) return FALSE;
  s->router.ReleaseCapture();
  return TRUE;
}

HWND GetCapture() {
  Impl* s = Sys();
  return s ? s->router.Capture() : nullptr;
}

// ---- Caret -------------------------------------------------------------------------

BOOL CreateCaret(HWND hwnd, HBITMAP, int, int) {
  Impl* s = Sys();
  // The caret needs a live owner. The bitmap and size arguments are ignored.
  if (!s || !s->tree.Get(hwnd)) return FALSE;
  s->focus.CreateCaret(hwnd);
  return TRUE;
}

BOOL DestroyCaret() {
  Impl* s = Sys();
  return s && s->focus.DestroyCaret() ? TRUE : FALSE;
}

BOOL SetCaretPos(int x, int y) {
  Impl* s = Sys();
  if (!s || !s->focus.CaretOwner()) return FALSE;
  s->focus.SetCaretPos(x, y);
  return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
  Impl* s = Sys();
  if (!s || !pt || !s->focus.CaretOwner()) return FALSE;
  *pt = s->focus.CaretPos();
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  Impl* s = Sys();
  // A null hwnd means whichever window owns the caret; any other handle must be the owner, so one
  // window cannot change another's caret count.
  if (!s || !s->focus.CaretOwner() || (hwnd && hwnd != s->focus.CaretOwner())) return FALSE;
  s->focus.ShowCaret();
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  Impl* s = Sys();
  if (!s || !s->focus.CaretOwner() || (hwnd && hwnd != s->focus.CaretOwner())) return FALSE;
  s->focus.HideCaret();
  return TRUE;
}

// ---- Menu slot --------------------------------------------------------------------

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  // Child windows have no menu slot, as their hMenu argument at creation is the control id.
  if (!w || w->Child()) return FALSE;
  w->menu = menu;
  s->tree.Relayout(hwnd);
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
  s->painter.MarkNcDirty(*w);
  return TRUE;
}

BOOL GetMenuBarRect(HWND hwnd, RECT* r) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !r) return FALSE;
  NcLayout l = s->tree.Layout(*w);
  // A negative row means the layout has no menu bar; the caller gets an empty rectangle as well as
  // FALSE.
  if (l.menuRow < 0) {
    *r = RECT{};
    return FALSE;
  }
  CellRect sc = s->tree.ScreenCells(*w);
  // A frame takes one column on each side. A framed window on columns 10 to 50 with its top at row
  // 5 and menuRow 1 gives cells (11, 6, 49, 7), which are pixels (88, 96, 392, 112).
  int left = l.frame ? 1 : 0;
  *r = PixelsOfCells(
      CellRect{sc.left + left, sc.top + l.menuRow, sc.right - left, sc.top + l.menuRow + 1});
  return TRUE;
}

}  // namespace win
