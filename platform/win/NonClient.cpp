/*
 * Splits a window's cells into frame, caption, menu row, scroll bars and client area, and converts
 * between scroll positions and thumb cells. The layout is computed first, and the hit test then
 * reads that same layout, so drawing from it and testing against it agree. Rows and columns left
 * at -1 are absent parts. Nothing is kept between calls.
 */
#include "win/NonClient.h"

namespace win {

NcLayout ComputeNcLayout(const Window& w, int width, int height, bool hasMenu) {
  NcLayout l;
  l.width = width;
  l.height = height;
  if (w.Iconic()) {
    l.client = CellRect{0, 0, 0, 0};
    return l;
  }
  bool heavyFrame =
      (w.style & (WS_DLGFRAME | WS_THICKFRAME)) != 0 || (w.exStyle & WS_EX_DLGMODALFRAME) != 0;
  bool thin = (w.style & WS_BORDER) != 0;
  // A maximised window has no frame. A child with only a thin border gets one from 3 by 3 cells
  // up, which leaves at least one cell inside.
  l.frame = !w.Zoomed() && (heavyFrame || (thin && (!w.Child() || (width >= 3 && height >= 3))));
  int left = l.frame ? 1 : 0, top = l.frame ? 1 : 0;
  int right = width - (l.frame ? 1 : 0), bottom = height - (l.frame ? 1 : 0);
  if ((w.style & WS_CAPTION) == WS_CAPTION) {
    if (l.frame) {
      // A framed caption shares row 0 with the frame, which top already skips; without a frame it
      // uses up a row.
      l.captionRow = 0;
    } else {
      l.captionRow = top++;
    }
    int edge = l.frame ? 1 : 0;
    int leftEdge = edge ? 2 : 0;
    int rightEdge = width - (edge ? 2 : 0);  // first cell after the marks
    // Marks are placed while room lasts: close from the left, then maximise and minimise from the
    // right, the last two only if three cells remain for the title. Framed at width 20 with all
    // three: close at 2, maximise at 15, minimise at 12, title in cells 5 to 11.
    if ((w.style & WS_SYSMENU) && rightEdge - leftEdge >= 3) {
      l.closeCol = leftEdge;
      leftEdge += 3;
    }
    if ((w.style & WS_MAXIMIZEBOX) && rightEdge - leftEdge >= 6) {
      l.maxCol = rightEdge - 3;
      rightEdge -= 3;
    }
    if ((w.style & WS_MINIMIZEBOX) && rightEdge - leftEdge >= 6) {
      l.minCol = rightEdge - 3;
      rightEdge -= 3;
    }
    l.titleLeft = leftEdge;
    l.titleRight = rightEdge;
  }
  if (hasMenu && !w.Child() && top < bottom) l.menuRow = top++;
  if ((w.style & WS_VSCROLL) && right - left >= 1 && bottom > top) {
    l.vbar = true;
    --right;
  }
  if ((w.style & WS_HSCROLL) && bottom - top >= 1 && right > left) {
    l.hbar = true;
    --bottom;
  }
  // The rectangles wait until both bars have taken their share, so neither covers the corner where
  // they meet.
  if (l.vbar) l.vbarRect = CellRect{right, top, right + 1, bottom};
  if (l.hbar) l.hbarRect = CellRect{left, bottom, right, bottom + 1};
  l.client = CellRect{left, top, std::max(left, right), std::max(top, bottom)};
  return l;
}

LRESULT NcHitTest(const NcLayout& l, const Window& w, int x, int y) {
  if (x < 0 || y < 0 || x >= l.width || y >= l.height) return HTNOWHERE;
  if (w.Iconic()) return HTCAPTION;
  if (l.client.Contains(x, y)) return HTCLIENT;
  if (y == l.captionRow) {
    if (l.closeCol >= 0 && x >= l.closeCol && x < l.closeCol + 3) return HTCLOSE;
    if (l.minCol >= 0 && x >= l.minCol && x < l.minCol + 3) return HTMINBUTTON;
    if (l.maxCol >= 0 && x >= l.maxCol && x < l.maxCol + 3) return HTMAXBUTTON;
    bool corner = l.frame && (x == 0 || x == l.width - 1);
    // The corners of a sizable frame fall through to the border tests below, so they resize rather
    // than move.
    if (!corner || !(w.style & WS_THICKFRAME)) return HTCAPTION;
  }
  if (y == l.menuRow) return HTMENU;
  if (l.vbar && l.vbarRect.Contains(x, y)) return HTVSCROLL;
  if (l.hbar && l.hbarRect.Contains(x, y)) return HTHSCROLL;
  if (l.frame) {
    bool onLeft = x == 0, onRight = x == l.width - 1;
    bool onTop = y == 0, onBottom = y == l.height - 1;
    if (onLeft || onRight || onTop || onBottom) {
      if (!(w.style & WS_THICKFRAME)) return HTBORDER;
      if (onTop) return onLeft ? HTTOPLEFT : onRight ? HTTOPRIGHT : HTTOP;
      if (onBottom) return onLeft ? HTBOTTOMLEFT : onRight ? HTBOTTOMRIGHT : HTBOTTOM;
      return onLeft ? HTLEFT : HTRIGHT;
    }
  }
  return HTNOWHERE;  // the corner between two scroll bars
}

ScrollGeometry ComputeScrollGeometry(const ScrollState& s, int length) {
  ScrollGeometry g;
  g.length = length;
  g.trackLength = std::max(0, length - 2);
  if (g.trackLength > 0) {
    if (s.max > s.min) {
      // Widened to long before the multiplication below. Range 0 to 100, position 50 and length 12
      // give a track of 10 and thumb 50 * 9 / 100 = 4, rounded down.
      long p = std::clamp(s.pos, s.min, s.max) - s.min;
      g.thumb = static_cast<int>(p * (g.trackLength - 1) / (s.max - s.min));
    } else {
      g.thumb = 0;
    }
  }
  return g;
}

int ScrollPosForTrackCell(const ScrollState& s, int trackLength, int cell) {
  if (trackLength <= 1 || s.max <= s.min) return s.min;
  cell = std::clamp(cell, 0, trackLength - 1);
  long range = s.max - s.min;
  // Adding half the divisor rounds to the nearest position: range 0 to 100, track 10, cell 4 gives
  // 404 / 9 = 44, and cell 9 gives exactly 100.
  return s.min + static_cast<int>((cell * range + (trackLength - 1) / 2) / (trackLength - 1));
}

}  // namespace win
