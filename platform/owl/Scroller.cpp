/*
 * Keeps a window's scroll position in units and turns scroll bar codes into movement of its
 * contents. HScroll and VScroll compute a target with NewPosition, and ScrollTo clamps it, shifts
 * or invalidates the pixels, moves the thumbs and repaints. BeginView then applies the same
 * position to the paint DC. Units are held at 1 or more because SetPageSize divides by them.
 */
#include "owl/Scroller.h"

#include <algorithm>
#include <cstdlib>

#include "owl/Window.h"

namespace owl {

using namespace win;

TScroller::TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange)
    : Window(window),
      XRange(std::max(0L, xRange)),
      YRange(std::max(0L, yRange)),
      XUnit(std::max(1, xUnit)),
      YUnit(std::max(1, yUnit)) {
  if (Window) {
    // The styles are read once, so the scroll bar bits must be in Attr.Style before the scroller
    // is made.
    HasHScrollBar = (Window->Attr.Style & WS_HSCROLL) != 0;
    HasVScrollBar = (Window->Attr.Style & WS_VSCROLL) != 0;
  }
}

long TScroller::Clamp(long value, long range) {
  return std::clamp(value, 0L, std::max(0L, range));
}

void TScroller::SetUnits(int xUnit, int yUnit) {
  XUnit = std::max(1, xUnit);
  YUnit = std::max(1, yUnit);
  SetPageSize();
}

void TScroller::SetRange(long xRange, long yRange) {
  XRange = std::max(0L, xRange);
  YRange = std::max(0L, yRange);
  // The bars need the new range even when the position still fits, since ScrollTo then returns
  // early. If the position was 10 and the range shrinks to 4, ScrollTo moves it to 4.
  SetSBarRange();
  ScrollTo(XPos, YPos);
}

void TScroller::SetPageSize() {
  if (!Window || !Window->HWindow) return;
  RECT client;
  GetClientRect(Window->HWindow, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // A client width of 100 with units of 8 shows 12 whole units, so a page is 11.
  XPage = std::max(1, width / XUnit - 1);
  YPage = std::max(1, height / YUnit - 1);
}

void TScroller::SetSBarRange() {
  if (!Window || !Window->HWindow) return;
  HWND hwnd = Window->HWindow;
  if (HasHScrollBar) {
    SetScrollRange(hwnd, SB_HORZ, 0, static_cast<int>(XRange), FALSE);
    SetScrollPos(hwnd, SB_HORZ, static_cast<int>(XPos), TRUE);
  }
  if (HasVScrollBar) {
    SetScrollRange(hwnd, SB_VERT, 0, static_cast<int>(YRange), FALSE);
    SetScrollPos(hwnd, SB_VERT, static_cast<int>(YPos), TRUE);
  }
}

void TScroller::ScrollTo(long x, long y) {
  const long newX = Clamp(x, XRange);
  const long newY = Clamp(y, YRange);
  if (newX == XPos && newY == YPos) return;
  // Old minus new gives the direction the contents move: going from 2 to 5 with units of 10 yields
  // -30, a shift to the left.
  const long dx = (XPos - newX) * XUnit;
  const long dy = (YPos - newY) * YUnit;
  // The position is stored before any painting, because UpdateWindow below can run BeginView,
  // which reads it.
  XPos = newX;
  YPos = newY;
  if (!Window || !Window->HWindow) return;
  HWND hwnd = Window->HWindow;
  RECT client;
  GetClientRect(hwnd, &client);
  // After a shift of at least the whole client size no visible pixel can be reused, so everything
  // is repainted.
  if (std::labs(dx) >= client.right || std::labs(dy) >= client.bottom) {
    InvalidateRect(hwnd, nullptr, TRUE);
  } else {
    ScrollWindow(hwnd, static_cast<int>(dx), static_cast<int>(dy), nullptr, nullptr);
  }
  if (HasHScrollBar) SetScrollPos(hwnd, SB_HORZ, static_cast<int>(XPos), TRUE);
  if (HasVScrollBar) SetScrollPos(hwnd, SB_VERT, static_cast<int>(YPos), TRUE);
  UpdateWindow(hwnd);
}

long TScroller::NewPosition(WORD code, int thumbPos, long pos, long range, int line,
                            int page) const {
  switch (code) {
    case SB_LINEUP:
      return pos - line;
    case SB_LINEDOWN:
      return pos + line;
    case SB_PAGEUP:
      return pos - page;
    case SB_PAGEDOWN:
      return pos + page;
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      return range;
    case SB_THUMBPOSITION:
      return thumbPos;
    // Without TrackMode the position stays put during the drag, and SB_THUMBPOSITION delivers the
    // final one.
    case SB_THUMBTRACK:
      return TrackMode ? thumbPos : pos;
    default:
      return pos;
  }
}

void TScroller::HScroll(WORD code, int thumbPos) {
  ScrollTo(NewPosition(code, thumbPos, XPos, XRange, XLine, XPage), YPos);
}

void TScroller::VScroll(WORD code, int thumbPos) {
  ScrollTo(XPos, NewPosition(code, thumbPos, YPos, YRange, YLine, YPage));
}

void TScroller::BeginView(HDC dc, PAINTSTRUCT&) {
  if (AutoOrg) {
    // At position 3 with units of 8 the origin is -24, so what Paint draws at 24 appears at the
    // edge.
    SetViewportOrg(dc, static_cast<int>(-XPos * XUnit), static_cast<int>(-YPos * YUnit));
  }
}

}  // namespace owl
