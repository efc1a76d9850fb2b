#include "win/Palette.h"

#include "display/Cell.h"
#include "win/Styles.h"

namespace win {
namespace {

constexpr COLORREF kPalette[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

constexpr COLORREF kSystem[COLOR_COUNT] = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(192, 192, 192),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
};

}  // namespace

uint8_t PaletteIndex(COLORREF c) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = GetRValue(c) - GetRValue(kPalette[i]);
    long dg = GetGValue(c) - GetGValue(kPalette[i]);
    long db = GetBValue(c) - GetBValue(kPalette[i]);
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

COLORREF PaletteColor(uint8_t index) {
  return kPalette[index & 15];
}

uint8_t DimmedIndex(uint8_t index) {
  // A greyed picture keeps its light parts and shows everything else in grey.
  if (index == display::kWhite || index == display::kLightGray) return display::kLightGray;
  return display::kDarkGray;
}

COLORREF SystemColor(int index) {
  if (index < 0 || index >= COLOR_COUNT) return 0;
  return kSystem[index];
}

}  // namespace win
