// Drawing primitives on a surface of cells, clipped to a rectangle of that
// surface. Every GDI call and the non-client painting end up here; the
// painter knows nothing of pixels, DCs or windows.
//
// The painter refers to a surface it does not own; it must not outlive it.
#pragma once

#include <algorithm>
#include <string_view>

#include "display/Cell.h"
#include "win/Resources.h"

namespace win {

// A rectangle of cells, right and bottom outside.
struct CellRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  CellRect Intersect(const CellRect& o) const {
    CellRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
               std::min(bottom, o.bottom)};
    if (r.Empty()) return CellRect{};
    return r;
  }
  CellRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  bool operator==(const CellRect&) const = default;
};

// Directions of a line-drawing character.
enum LineMask : uint8_t { kLineUp = 1, kLineDown = 2, kLineLeft = 4, kLineRight = 8 };
// The single-line box character of a mask, and the mask of a box character
// (0 for any other character, double lines included).
char32_t BoxChar(uint8_t mask);
uint8_t BoxMask(char32_t ch);

class CellPainter {
 public:
  CellPainter(display::ScreenBuffer& surface, CellRect clip);

  const CellRect& Clip() const { return clip_; }
  // One cell; bg < 0 keeps the cell's background.
  void Put(int x, int y, char32_t ch, uint8_t fg, int bg, uint8_t attr);
  // Blanks on a background colour.
  void Fill(const CellRect& r, uint8_t bg);
  // Code page 1252 text from (x, y) on, one byte per cell. Returns the cells used.
  int Text(int x, int y, std::string_view cp1252, uint8_t fg, int bg, uint8_t attr);
  // Lines join with the box characters already there.
  void HLine(int row, int c0, int c1, uint8_t fg, int bg);
  void VLine(int col, int r0, int r1, uint8_t fg, int bg);
  // An outline; double selects double-line characters.
  void Box(const CellRect& r, uint8_t fg, int bg, bool doubleLine);
  void Invert(const CellRect& r);
  // The first `rows` rows of a picture from (x, y) on, in its colours.
  void DrawPicture(int x, int y, const Picture& pic, int rows);
  // Copies src cells (sx, sy) onward into dest; dim greys them.
  void Blit(const CellRect& dest, const display::ScreenBuffer& src, int sx, int sy, bool dim);

 private:
  display::ScreenBuffer& s_;
  CellRect clip_;
};

// Unicode character for a code page 1252 byte (control bytes show as blanks).
char32_t AnsiToScreenChar(unsigned char c);
// Decodes one UTF-8 character at text[*pos], advancing *pos; invalid bytes
// give U+FFFD.
char32_t NextUtf8(std::string_view text, size_t* pos);

}  // namespace win
