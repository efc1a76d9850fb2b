// TScroller: the scrolling state of one window, in units of the window's
// choosing, and the window's scroll bars that show it.
//
// Positions run from 0 to the range (the range is the largest position, so
// a range of 4 has five positions). A page is one unit less than what the
// client area shows in whole units (at least 1), so paging keeps one unit of
// overlap and a line just below the page is the first one out of view.
// Scrolling moves the window's contents and repaints what was uncovered.
// With AutoOrg the paint DC's origin follows the position; without it the
// window offsets its drawing itself. With TrackMode the contents follow a
// dragged thumb; without it they move only when the thumb is let go.
//
// The scroller belongs to its window (TWindow::Scroller) and keeps a pointer
// back to it; calls made while the window does not exist only change the
// numbers.
#pragma once

#include "win/Gdi.h"
#include "win/User.h"

namespace owl {

class TWindow;

class TScroller {
 public:
  TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange);

  TWindow* Window;
  long XPos = 0;
  long YPos = 0;
  long XRange = 0;
  long YRange = 0;
  int XUnit = 1;  // pixels per unit
  int YUnit = 1;
  int XLine = 1;  // units per line step
  int YLine = 1;
  int XPage = 1;  // units per page step
  int YPage = 1;
  bool AutoMode = true;
  bool TrackMode = true;
  bool AutoOrg = true;
  bool HasHScrollBar = false;
  bool HasVScrollBar = false;

  // Units change the page sizes too.
  void SetUnits(int xUnit, int yUnit);
  // Clamps the position into the new ranges.
  void SetRange(long xRange, long yRange);
  // From the window's client size (the framework calls it on WM_SIZE).
  void SetPageSize();
  // Shows the ranges and positions on the window's scroll bars.
  void SetSBarRange();

  void ScrollTo(long x, long y);
  void ScrollBy(long dx, long dy) { ScrollTo(XPos + dx, YPos + dy); }

  // WM_HSCROLL / WM_VSCROLL from the window's own scroll bars.
  void HScroll(win::WORD code, int thumbPos);
  void VScroll(win::WORD code, int thumbPos);

  // Around the window's Paint.
  void BeginView(win::HDC dc, win::PAINTSTRUCT& ps);
  void EndView() {}

 private:
  static long Clamp(long value, long range);
  // One axis of HScroll / VScroll: the new position for a code.
  long NewPosition(win::WORD code, int thumbPos, long pos, long range, int line, int page) const;
};

}  // namespace owl
