// Where tiling and cascading put an MDI client's children, and where a new
// child goes by default. Pure geometry on pixel rectangles whose edges lie
// on cell boundaries (8 x 16 pixels), so every child starts and ends on a
// cell and no two tiled children share a cell.
#pragma once

#include <vector>

#include "win/Types.h"

namespace win {

// Rectangles for count children over area, in the order the children are
// given (the active child first). Vertical tiling makes ceil(sqrt(count))
// columns side by side; horizontal tiling the same number of rows. When the
// count does not divide evenly, the last columns (rows) take one more child.
std::vector<RECT> TileRects(const RECT& area, int count, bool horizontal);

// Cascade positions for count children, the first at the area's top left
// and each next one a caption row lower and two cells to the right, all of
// one size. The steps start again at the top left once a child would be
// smaller than half the area.
std::vector<RECT> CascadeRects(const RECT& area, int count);

// The cascade step used by CascadeRects and by default placement, in pixels.
constexpr int kCascadeStepX = 16;
constexpr int kCascadeStepY = 16;

// The rectangle of a child created with default position and size, the
// index-th since its client was created: the cascade position of that
// index, three quarters of the area in size.
RECT DefaultChildRect(const RECT& area, int index);

}  // namespace win
