// Update regions, WM_PAINT and WM_NCPAINT, the default look of the
// non-client parts, and the scroll bars of windows.
#include <algorithm>

#include "win/Gdi.h"
#include "win/MenuBarHandler.h"
#include "win/Palette.h"
#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;
using namespace display;

namespace {

HWND FindUpdate(const Impl& s, HWND h, HWND filter, bool inFilter) {
  const Window* w = s.W(h);
  if (!w) return nullptr;
  inFilter = inFilter || !filter || h == filter;
  if (inFilter && w->hasUpdate && h != s.desktop) return h;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if (HWND f = FindUpdate(s, *it, filter, inFilter)) return f;
  return nullptr;
}

void CollectNcDirty(const Impl& s, HWND h, std::vector<HWND>* out) {
  const Window* w = s.W(h);
  if (!w) return;
  if (w->ncDirty) out->push_back(h);
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) CollectNcDirty(s, *it, out);
}

void PutMark(CellPainter& p, int x, int y, const char32_t* mark, uint8_t fg, uint8_t bg) {
  for (int i = 0; mark[i]; ++i) p.Put(x + i, y, mark[i], fg, bg, kAttrNone);
}

}  // namespace

HWND Impl::FindWindowToPaint(HWND filterHwnd) const {
  if (pendingPaints == 0) return nullptr;
  return FindUpdate(*this, desktop, filterHwnd, false);
}

void Impl::PaintNonClientNow(HWND h) {
  Window* w = W(h);
  if (!w || !w->ncDirty) return;
  w->ncDirty = false;
  --ncPending;
  if (!w->hasUpdate) --pendingPaints;
  SendMessage(h, WM_NCPAINT, 0, 0);
}

void Impl::PaintAllNonClient() {
  if (ncPending == 0) return;
  std::vector<HWND> dirty;
  CollectNcDirty(*this, desktop, &dirty);
  for (HWND h : dirty) PaintNonClientNow(h);
}

void Impl::DrawDefaultNonClient(HWND h) {
  Window* w = W(h);
  if (!w || h == desktop) return;
  screenDirty = true;
  NcLayout l = Layout(*w);
  CellPainter p(w->surface, CellRect{0, 0, l.width, l.height});
  bool active = w->captionActive;
  uint8_t capFg = active ? kWhite : kBlack, capBg = active ? kDarkBlue : kLightGray;
  if (w->Iconic()) {
    p.Fill(CellRect{0, 0, l.width, l.height}, kLightGray);
    const Picture* pic = nullptr;
    if (GdiObject* icon = gdi.Object(w->cls->icon)) pic = &icon->picture;
    if (pic && !pic->rows.empty()) {
      int cols = pic->Columns();
      int x0 = (l.width - cols) / 2;
      for (int y = 0; y < std::min(pic->Rows(), l.height - 1); ++y) {
        size_t pos = 0;
        for (int x = 0; pos < pic->rows[y].size(); ++x) {
          char32_t ch = NextUtf8(pic->rows[y], &pos);
          size_t cell = static_cast<size_t>(y) * cols + x;
          uint8_t fg = !pic->cellFg.empty() && cell < pic->cellFg.size() ? pic->cellFg[cell]
                       : !pic->rowFg.empty() && static_cast<size_t>(y) < pic->rowFg.size()
                           ? pic->rowFg[y]
                           : pic->fg;
          uint8_t bg = !pic->cellBg.empty() && cell < pic->cellBg.size() ? pic->cellBg[cell]
                       : !pic->rowBg.empty() && static_cast<size_t>(y) < pic->rowBg.size()
                           ? pic->rowBg[y]
                           : pic->bg;
          p.Put(x0 + x, y, ch, fg, bg, kAttrNone);
        }
      }
    } else {
      PutMark(p, (l.width - 3) / 2, 0, kCloseMark, kBlack, kLightGray);
    }
    std::string title = w->text.substr(0, static_cast<size_t>(l.width));
    int tx = (l.width - static_cast<int>(title.size())) / 2;
    CellRect row{0, l.height - 1, l.width, l.height};
    p.Fill(row, capBg);
    p.Text(tx, l.height - 1, title, capFg, capBg, kAttrNone);
    return;
  }
  if (l.frame) {
    bool heavy = active && !w->Child();
    p.Box(CellRect{0, 0, l.width, l.height}, kBlack, kLightGray, heavy || active);
  }
  if (l.captionRow >= 0) {
    int y = l.captionRow;
    int x0 = l.frame ? 1 : 0, x1 = l.width - (l.frame ? 1 : 0);
    for (int x = x0; x < x1; ++x)
      p.Put(x, y, l.frame ? (active ? U'\u2550' : U'\u2500') : U' ', capFg, capBg, kAttrNone);
    if (l.frame) {
      p.Put(0, y, active ? U'\u2554' : U'\u250C', capFg, capBg, kAttrNone);
      p.Put(l.width - 1, y, active ? U'\u2557' : U'\u2510', capFg, capBg, kAttrNone);
    }
    if (l.closeCol >= 0) PutMark(p, l.closeCol, y, kCloseMark, capFg, capBg);
    if (l.minCol >= 0) PutMark(p, l.minCol, y, kMinimizeMark, capFg, capBg);
    if (l.maxCol >= 0)
      PutMark(p, l.maxCol, y, w->Zoomed() ? kRestoreMark : kMaximizeMark, capFg, capBg);
    int room = l.titleRight - l.titleLeft - 2;
    if (room > 0 && !w->text.empty()) {
      std::string title(1, ' ');
      title.append(w->text, 0, static_cast<size_t>(room));
      title.push_back(' ');
      int tx = l.titleLeft + (l.titleRight - l.titleLeft - static_cast<int>(title.size())) / 2;
      p.Text(tx, y, title, capFg, capBg, active ? kAttrBold : kAttrNone);
    }
  }
  if (l.vbar || l.hbar) {
    auto drawBar = [&](bool vert) {
      const CellRect& r = vert ? l.vbarRect : l.hbarRect;
      int length = vert ? r.Height() : r.Width();
      const int bar = vert ? SB_VERT : SB_HORZ;
      ScrollState shown = w->scroll[bar];
      // A dragged thumb follows the pointer, whether or not the window
      // moves its contents before the thumb is let go.
      router.DraggedThumb(h, bar, &shown.pos);
      ScrollGeometry g = ComputeScrollGeometry(shown, length);
      for (int i = 0; i < length; ++i) {
        int x = vert ? r.left : r.left + i, y = vert ? r.top + i : r.top;
        char32_t ch = U'\u2591';
        uint8_t fg = kDarkGray;
        if (i == 0) {
          ch = vert ? U'\u25B2' : U'\u25C4';
          fg = kBlack;
        } else if (i == length - 1) {
          ch = vert ? U'\u25BC' : U'\u25BA';
          fg = kBlack;
        } else if (i - 1 == g.thumb) {
          ch = U'\u25A0';
          fg = kBlack;
        }
        p.Put(x, y, ch, fg, kLightGray, kAttrNone);
      }
    };
    if (l.vbar) drawBar(true);
    if (l.hbar) drawBar(false);
    if (l.vbar && l.hbar) p.Put(l.vbarRect.left, l.hbarRect.top, U' ', kBlack, kLightGray, 0);
  }
  if (l.menuRow >= 0) {
    int x0 = l.frame ? 1 : 0, x1 = l.width - (l.frame ? 1 : 0);
    p.Fill(CellRect{x0, l.menuRow, x1, l.menuRow + 1}, kLightGray);
    if (menuHandler) {
      HDC dc = GetWindowDC(h);
      RECT bar = PixelsOfCells(CellRect{x0, l.menuRow, x1, l.menuRow + 1});
      IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
      menuHandler->Paint(h, w->menu, dc, bar);
      ReleaseDC(h, dc);
    }
  }
}

// ---- Update regions -------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase) {
  Impl* s = Sys();
  if (!s) return FALSE;
  if (!hwnd) {
    for (HWND c : std::vector<HWND>(s->W(s->desktop)->children)) s->InvalidateTree(c, erase);
    return TRUE;
  }
  Window* w = s->W(hwnd);
  if (!w) return FALSE;
  s->Invalidate(*w, r, erase);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* r) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  if (!w->hasUpdate) return TRUE;
  RECT both;
  if (!r || (IntersectRect(&both, r, &w->update) && EqualRect(&both, &w->update))) s->Validate(*w);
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
  s->PaintNonClientNow(hwnd);
  if (!(w = s->W(hwnd))) return nullptr;
  *ps = PAINTSTRUCT{};
  RECT update = w->hasUpdate ? w->update : RECT{};
  bool erase = w->hasUpdate && w->eraseUpdate;
  s->Validate(*w);
  HDC dc = s->gdi.MakeDC(DeviceContext::Kind::kClient, hwnd);
  DeviceContext* d = s->gdi.Dc(dc);
  d->paint = true;
  d->paintRect = update;
  ps->hdc = dc;
  ps->rcPaint = update;
  ps->fErase = FALSE;
  if (erase)
    ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  s->PaintNonClientNow(hwnd);
  if ((w = s->W(hwnd)) && w->hasUpdate) {
    SendMessage(hwnd, WM_PAINT, 0, 0);
    if ((w = s->W(hwnd)) && w->hasUpdate) s->Validate(*w);
  }
  return TRUE;
}

void RedrawFrame(HWND hwnd) {
  Impl* s = Sys();
  if (Window* w = Lookup(hwnd)) s->MarkNcDirty(*w);
}

// ---- Scroll bars ----------------------------------------------------------------------

namespace {

Window* BarWindow(int bar, HWND hwnd, Impl** sys) {
  Impl* s = Sys();
  *sys = s;
  if (!s || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  return s->W(hwnd);
}

}  // namespace

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
  Impl* s;
  Window* w = BarWindow(bar, hwnd, &s);
  if (!w) return 0;
  ScrollState& st = w->scroll[bar];
  int old = st.pos;
  st.pos = st.max >= st.min ? std::clamp(pos, st.min, st.max) : pos;
  if (st.pos != old) s->MarkNcDirty(*w);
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
  if (minPos == maxPos)
    w->style &= ~bit;
  else
    w->style |= bit;
  s->MarkNcDirty(*w);
  if (w->style != before) s->Relayout(hwnd);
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
  if (!bits) return FALSE;
  DWORD before = w->style;
  if (show)
    w->style |= bits;
  else
    w->style &= ~bits;
  if (w->style != before) s->Relayout(hwnd);
  return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT*) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return FALSE;
  NcLayout l = s->Layout(*w);
  CellRect area = l.client;
  if (scroll) area = CellsOfRect(*scroll).Offset(l.client.left, l.client.top).Intersect(l.client);
  int cx = dx / kCellWidth, cy = dy / kCellHeight;
  if (cx * kCellWidth != dx || cy * kCellHeight != dy || std::abs(cx) >= area.Width() ||
      std::abs(cy) >= area.Height()) {
    RECT all = PixelsOfCells(area.Offset(-l.client.left, -l.client.top));
    s->Invalidate(*w, &all, TRUE);
    return TRUE;
  }
  display::ScreenBuffer copy = w->surface;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      int fx = x - cx, fy = y - cy;
      if (area.Contains(fx, fy)) w->surface.At(x, y) = copy.At(fx, fy);
    }
  s->screenDirty = true;
  CellRect local = area.Offset(-l.client.left, -l.client.top);
  if (cy > 0) {
    RECT r = PixelsOfCells(CellRect{local.left, local.top, local.right, local.top + cy});
    s->Invalidate(*w, &r, TRUE);
  } else if (cy < 0) {
    RECT r = PixelsOfCells(CellRect{local.left, local.bottom + cy, local.right, local.bottom});
    s->Invalidate(*w, &r, TRUE);
  }
  if (cx > 0) {
    RECT r = PixelsOfCells(CellRect{local.left, local.top, local.left + cx, local.bottom});
    s->Invalidate(*w, &r, TRUE);
  } else if (cx < 0) {
    RECT r = PixelsOfCells(CellRect{local.right + cx, local.top, local.right, local.bottom});
    s->Invalidate(*w, &r, TRUE);
  }
  return TRUE;
}

}  // namespace win
