// The painting calls over the Painter (update regions, BeginPaint /
// EndPaint, UpdateWindow) and the scroll bars of windows.
#include <algorithm>

#include "win/Gdi.h"
#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;
using namespace display;

// ---- Update regions -------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase) {
  Impl* s = Sys();
  if (!s) return FALSE;
  if (!hwnd) {
    // A null hwnd means all children of the desktop. The loop runs over a copy of the list, so
    // changes to the original cannot upset it.
    for (HWND c : std::vector<HWND>(s->tree.Get(s->tree.Desktop())->children))
      s->painter.InvalidateTree(c, erase);
    return TRUE;
  }
  Window* w = s->tree.Get(hwnd);
  if (!w) return FALSE;
  s->painter.Invalidate(*w, r, erase);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* r) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  if (!w->hasUpdate) return TRUE;
  RECT both;
  // The pending update is a single rectangle, so it is cleared only when r covers it whole.
  // Validating the left half of it changes nothing, yet still returns TRUE.
  if (!r || (IntersectRect(&both, r, &w->update) && EqualRect(&both, &w->update)))
    s->painter.Validate(*w);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* r, BOOL) {
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  if (r) *r = w->hasUpdate ? w->update : RECT{};
  return w->hasUpdate ? TRUE : FALSE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !ps) return nullptr;
  s->painter.PaintNonClientNow(hwnd);
  // The window may be gone once its non-client parts are painted, so the pointer is fetched again
  // instead of reused.
  if (!(w = s->tree.Get(hwnd))) return nullptr;
  *ps = PAINTSTRUCT{};
  // Both values must be read before Validate ends the pending update. Validating ahead of
  // WM_ERASEBKGND also means that anything invalidated from then on counts as a new update.
  RECT update = w->hasUpdate ? w->update : RECT{};
  bool erase = w->hasUpdate && w->eraseUpdate;
  s->painter.Validate(*w);
  HDC dc = s->gdi.MakeDC(DeviceContext::Kind::kClient, hwnd);
  DeviceContext* d = s->gdi.Dc(dc);
  d->paint = true;
  d->paintRect = update;
  ps->hdc = dc;
  ps->rcPaint = update;
  ps->fErase = FALSE;
  // fErase ends up TRUE only when an erase was wanted and the window procedure returned 0, which
  // leaves the background to the caller.
  if (erase)
    ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  // Only the DC is given back here; the update was already cleared in BeginPaint.
  ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  s->painter.PaintNonClientNow(hwnd);
  if ((w = s->tree.Get(hwnd)) && w->hasUpdate) {
    // WM_PAINT is sent directly, so it does not wait behind queued messages.
    SendMessage(hwnd, WM_PAINT, 0, 0);
    // A handler that never called BeginPaint leaves the update pending, so it is cleared here. An
    // update added during the handler and still pending is dropped the same way.
    if ((w = s->tree.Get(hwnd)) && w->hasUpdate) s->painter.Validate(*w);
  }
  return TRUE;
}

void RedrawFrame(HWND hwnd) {
  Impl* s = Sys();
  if (Window* w = Lookup(hwnd)) s->painter.MarkNcDirty(*w);
}

// ---- Scroll bars ----------------------------------------------------------------------

namespace {

// The callers use bar as an index into the window's scroll array, so only SB_HORZ (0) and SB_VERT
// (1) get through; SB_CTL and SB_BOTH give null. *sys is set in either case, but may be used only
// when a window comes back.
Window* BarWindow(int bar, HWND hwnd, Impl** sys) {
  Impl* s = Sys();
  *sys = s;
  if (!s || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  return s->tree.Get(hwnd);
}

}  // namespace

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
  Impl* s;
  Window* w = BarWindow(bar, hwnd, &s);
  if (!w) return 0;
  ScrollState& st = w->scroll[bar];
  int old = st.pos;
  // std::clamp requires min <= max, so with a reversed range the position is stored as given. With
  // range 0 to 10, position 15 becomes 10.
  st.pos = st.max >= st.min ? std::clamp(pos, st.min, st.max) : pos;
  if (st.pos != old) s->painter.MarkNcDirty(*w);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  Impl* s;
  Window* w = BarWindow(bar, hwnd, &s);
  return w ? w->scroll[bar].pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL) {
  Impl* s;
  Window* w = BarWindow(bar, hwnd, &s);
  if (!w) return FALSE;
  ScrollState& st = w->scroll[bar];
  st.min = minPos;
  st.max = maxPos;
  if (maxPos >= minPos) st.pos = std::clamp(st.pos, minPos, maxPos);
  DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  DWORD before = w->style;
  // A range with equal ends, such as 0 to 0, hides the bar and any other shows it. The style bit
  // decides whether the layout reserves cells for it, hence the Relayout when it changes.
  if (minPos == maxPos)
    w->style &= ~bit;
  else
    w->style |= bit;
  s->painter.MarkNcDirty(*w);
  if (w->style != before) s->tree.Relayout(hwnd);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  Impl* s;
  Window* w = BarWindow(bar, hwnd, &s);
  if (!w) return FALSE;
  if (minPos) *minPos = w->scroll[bar].min;
  if (maxPos) *maxPos = w->scroll[bar].max;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  DWORD bits = bar == SB_VERT   ? WS_VSCROLL
               : bar == SB_HORZ ? WS_HSCROLL
               : bar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL)
                                : 0;
  // SB_CTL and unknown codes select no style bit and fail without touching the window.
  if (!bits) return FALSE;
  DWORD before = w->style;
  if (show)
    w->style |= bits;
  else
    w->style &= ~bits;
  if (w->style != before) s->tree.Relayout(hwnd);
  return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT*) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  NcLayout l = s->tree.Layout(*w);
  CellRect area = l.client;
  // The caller's rectangle is in client pixels, while area is in window cells: convert, shift by
  // the client origin, then clip to the client area.
  if (scroll) area = CellsOfRect(*scroll).Offset(l.client.left, l.client.top).Intersect(l.client);
  int cx = dx / kCellWidth, cy = dy / kCellHeight;
  // Cells can only be moved whole. If a cell were 8 pixels wide, dx 12 would give cx 1, and 8
  // differs from 12. Such a remainder, or a shift that leaves no old cell inside the area,
  // repaints the whole area instead.
  if (cx * kCellWidth != dx || cy * kCellHeight != dy || std::abs(cx) >= area.Width() ||
      std::abs(cy) >= area.Height()) {
    RECT all = PixelsOfCells(area.Offset(-l.client.left, -l.client.top));
    s->painter.Invalidate(*w, &all, TRUE);
    return TRUE;
  }
  // Source and target overlap, so reads come from a snapshot; otherwise a cell already overwritten
  // could be copied again.
  display::ScreenBuffer copy = w->surface;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      int fx = x - cx, fy = y - cy;
      // With cx 2, cell 5 takes old cell 3. Cells whose source lies outside the area keep their
      // old content until the strips invalidated below are painted.
      if (area.Contains(fx, fy)) w->surface.At(x, y) = copy.At(fx, fy);
    }
  s->painter.MarkScreenDirty();
  // Back to client coordinates, since Invalidate works on the client area.
  CellRect local = area.Offset(-l.client.left, -l.client.top);
  // The exposed strip lies on the side the content moved away from: cy 2 uncovers the top two
  // rows, cy -2 the bottom two. A diagonal scroll invalidates a row strip and a column strip.
  if (cy > 0) {
    RECT r = PixelsOfCells(CellRect{local.left, local.top, local.right, local.top + cy});
    s->painter.Invalidate(*w, &r, TRUE);
  } else if (cy < 0) {
    RECT r = PixelsOfCells(CellRect{local.left, local.bottom + cy, local.right, local.bottom});
    s->painter.Invalidate(*w, &r, TRUE);
  }
  if (cx > 0) {
    RECT r = PixelsOfCells(CellRect{local.left, local.top, local.left + cx, local.bottom});
    s->painter.Invalidate(*w, &r, TRUE);
  } else if (cx < 0) {
    RECT r = PixelsOfCells(CellRect{local.right + cx, local.top, local.right, local.bottom});
    s->painter.Invalidate(*w, &r, TRUE);
  }
  return TRUE;
}

}  // namespace win
