// The program's pictures as character art: the MDI client's background
// tile, the program icon and the three result-window icons, the toolbar's
// up and down bitmaps, and the two drag cursors.
//
// AllPictures builds them as values; RegisterResources hands each to the
// window system's registry of its kind, which keeps its own copy.
#pragma once

#include <string>
#include <vector>

#include "win/Resources.h"

namespace resources {

enum class PictureKind { kBitmap, kIcon, kCursor };

struct NamedPicture {
  PictureKind kind;
  std::string name;  // the resource name, e.g. "KEY_SEARCH_UP"
  win::Picture picture;
};

// Icons are 4 x 2 cells (32 x 32 pixels), toolbar bitmaps 3 x 1 cells
// reporting 24 x 22 pixels, cursors one cell (their hot spot).
std::vector<NamedPicture> AllPictures();

}  // namespace resources
