// Colours: COLORREF values mapped to the 16 palette colours the screen
// has, the system colours, and the way pictures are dimmed.
#pragma once

#include <cstdint>

#include "win/Types.h"

namespace win {

// The palette colour (display::Color) nearest to c.
uint8_t PaletteIndex(COLORREF c);
// The COLORREF of a palette colour.
COLORREF PaletteColor(uint8_t index);
// The colour a greyed (MERGECOPY) picture shows for index.
uint8_t DimmedIndex(uint8_t index);
// System colour table (COLOR_ index); out-of-range gives black.
COLORREF SystemColor(int index);

}  // namespace win
