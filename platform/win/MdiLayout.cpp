/*
 * Computes the rectangles for tiled, cascaded and newly made children from an area and a count,
 * without touching a window. Tiling and default sizes are divided in whole cells and multiplied
 * back to pixels afterwards, so rounding adds no edge inside a cell. Cascading and default
 * placement share one step size and start over at the top left when the steps run out.
 */
#include "win/MdiLayout.h"

#include <algorithm>
#include <cmath>

#include "win/Gdi.h"

namespace win {

namespace {

int CeilSqrt(int n) {
  // The loops below correct the truncated root in either direction: for 5 it starts at 2, and as 4
  // is less than 5 it goes up to 3.
  int r = static_cast<int>(std::sqrt(static_cast<double>(n)));
  while (r * r < n) ++r;
  while (r > 1 && (r - 1) * (r - 1) >= n) --r;
  return r;
}

// How many cascade steps fit before a child would be smaller than half the area.
int MaxCascadeSteps(int columns, int rows) {
  // An area of 80 by 25 cells allows 12 steps by rows and 20 by columns, so 12 is the limit.
  int byRows = (rows / 2) / (kCascadeStepY / kCellHeight);
  int byColumns = (columns / 2) / (kCascadeStepX / kCellWidth);
  return std::max(0, std::min(byRows, byColumns));
}

}  // namespace

std::vector<RECT> TileRects(const RECT& area, int count, bool horizontal) {
  std::vector<RECT> rects;
  if (count <= 0) return rects;
  int columns = (area.right - area.left) / kCellWidth;
  int rows = (area.bottom - area.top) / kCellHeight;
  int bands = CeilSqrt(count);
  // Along the bands (columns for vertical tiling) and across them, in cells.
  int along = horizontal ? rows : columns;
  int across = horizontal ? columns : rows;
  int base = count / bands;
  int extra = count % bands;
  for (int band = 0; band < bands; ++band) {
    // Five children make three bands with base 1 and extra 2, so the bands hold 1, 2 and 2. No
    // band is empty, as bands never exceeds count.
    int inBand = base + (band >= bands - extra ? 1 : 0);
    // Multiplying before dividing spreads the remainder: 80 columns in three bands give the edges
    // 0, 26, 53 and 80. A band ends exactly where the next begins.
    int b0 = along * band / bands;
    int b1 = along * (band + 1) / bands;
    for (int k = 0; k < inBand; ++k) {
      int c0 = across * k / inBand;
      int c1 = across * (k + 1) / inBand;
      RECT r;
      if (horizontal) {
        r = RECT{area.left + c0 * kCellWidth, area.top + b0 * kCellHeight,
                 area.left + c1 * kCellWidth, area.top + b1 * kCellHeight};
      } else {
        r = RECT{area.left + b0 * kCellWidth, area.top + c0 * kCellHeight,
                 area.left + b1 * kCellWidth, area.top + c1 * kCellHeight};
      }
      rects.push_back(r);
    }
  }
  return rects;
}

std::vector<RECT> CascadeRects(const RECT& area, int count) {
  std::vector<RECT> rects;
  if (count <= 0) return rects;
  int width = area.right - area.left;
  int height = area.bottom - area.top;
  // Few children use few steps and stay larger: three in 640 by 400 pixels take two steps and
  // measure 608 by 368.
  int steps = std::min(count - 1, MaxCascadeSteps(width / kCellWidth, height / kCellHeight));
  int w = width - steps * kCascadeStepX;
  int h = height - steps * kCascadeStepY;
  for (int i = 0; i < count; ++i) {
    int k = i % (steps + 1);
    int x = area.left + k * kCascadeStepX;
    int y = area.top + k * kCascadeStepY;
    rects.push_back(RECT{x, y, x + w, y + h});
  }
  return rects;
}

RECT DefaultChildRect(const RECT& area, int index) {
  int columns = (area.right - area.left) / kCellWidth;
  int rows = (area.bottom - area.top) / kCellHeight;
  int w = std::max(1, columns * 3 / 4) * kCellWidth;
  int h = std::max(1, rows * 3 / 4) * kCellHeight;
  // The steps use up the quarter left free: 80 by 25 cells give a child of 60 by 18 and min(7, 10)
  // = 7 steps, so index 8 is back at the top left.
  int steps = std::max(0, std::min((rows - h / kCellHeight) / (kCascadeStepY / kCellHeight),
                                   (columns - w / kCellWidth) / (kCascadeStepX / kCellWidth)));
  int k = index % (steps + 1);
  int x = area.left + k * kCascadeStepX;
  int y = area.top + k * kCascadeStepY;
  return RECT{x, y, x + w, y + h};
}

}  // namespace win
