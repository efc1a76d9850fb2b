/*
 * Writes characters, colours and attributes into the cells of a screen buffer. The constructor
 * cuts the clip to the surface, and each drawing method either tests a cell against that clip or
 * intersects its rectangle with it before touching the buffer, so coordinates may lie outside.
 * Lines read the cell already there and merge with it through the box masks, while outlines, text
 * and fills overwrite. Text comes in as code page 1252 bytes, pictures as UTF-8.
 */
#include "win/CellPainter.h"

#include "dos/CharSet.h"
#include "win/Palette.h"

namespace win {
namespace {

// Single-line box characters by mask (up, down, left, right).
constexpr char32_t kBox[16] = {
    U' ',      U'\u2575', U'\u2577', U'\u2502',  // -, up, down, up+down
    U'\u2574', U'\u2518', U'\u2510', U'\u2524',  // left, up+left, down+left, up+down+left
    U'\u2576', U'\u2514', U'\u250C', U'\u251C',  // right, up+right, down+right, u+d+r
    U'\u2500', U'\u2534', U'\u252C', U'\u253C',  // left+right, u+l+r, d+l+r, all
};

}  // namespace

char32_t BoxChar(uint8_t mask) {
  // Masking to four bits keeps the index inside the 16 entries.
  return kBox[mask & 15];
}

uint8_t BoxMask(char32_t ch) {
  // The search starts at 1 because entry 0 is the blank; a blank thus falls through to 0 like any
  // other character.
  for (uint8_t m = 1; m < 16; ++m)
    if (kBox[m] == ch) return m;
  return 0;
}

char32_t AnsiToScreenChar(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return U' ';
  return dos::AnsiToUnicode(c);
}

// Needs *pos inside the text. Each call moves on by at least one byte, so a loop over a text ends
// even on invalid input.
char32_t NextUtf8(std::string_view t, size_t* pos) {
  unsigned char c = static_cast<unsigned char>(t[*pos]);
  int extra = c < 0x80             ? 0
              : (c & 0xE0) == 0xC0 ? 1
              : (c & 0xF0) == 0xE0 ? 2
              : (c & 0xF8) == 0xF0 ? 3
                                   : -1;
  if (extra == 0) {
    ++*pos;
    return c;
  }
  // A stray continuation byte or a sequence cut off by the end of the text costs one byte only;
  // decoding resumes at the next.
  if (extra < 0 || *pos + extra >= t.size()) {
    ++*pos;
    return U'\uFFFD';
  }
  // The shift leaves the payload bits of the lead byte. E2 82 AC has extra 2: E2 & 0F = 2, then
  // 0x82, then 0x20AC.
  char32_t cp = c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char d = static_cast<unsigned char>(t[*pos + i]);
    if ((d & 0xC0) != 0x80) {
      ++*pos;
      return U'\uFFFD';
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  *pos += extra + 1;
  return cp;
}

CellPainter::CellPainter(display::ScreenBuffer& surface, CellRect clip)
    : s_(surface), clip_(clip.Intersect(CellRect{0, 0, surface.Width(), surface.Height()})) {}

void CellPainter::Put(int x, int y, char32_t ch, uint8_t fg, int bg, uint8_t attr) {
  // Must come before At, which is then asked only for cells of the surface.
  if (!clip_.Contains(x, y)) return;
  display::Cell& c = s_.At(x, y);
  c.ch = ch;
  c.fg = fg;
  if (bg >= 0) c.bg = static_cast<uint8_t>(bg);
  c.attr = attr;
}

void CellPainter::Fill(const CellRect& r, uint8_t bg) {
  CellRect a = r.Intersect(clip_);
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) s_.At(x, y) = display::Cell{U' ', display::kBlack, bg};
}

// The caller keeps rows within the picture's row count; nothing here checks it.
void CellPainter::DrawPicture(int x, int y, const Picture& pic, int rows) {
  const int cols = pic.Columns();
  for (int row = 0; row < rows; ++row) {
    size_t pos = 0;
    for (int col = 0; pos < pic.rows[row].size(); ++col) {
      char32_t ch = NextUtf8(pic.rows[row], &pos);
      size_t cell = static_cast<size_t>(row) * cols + col;
      Put(x + col, y + row, ch, pic.FgAt(row, cell), pic.BgAt(row, cell), display::kAttrNone);
    }
  }
}

int CellPainter::Text(int x, int y, std::string_view text, uint8_t fg, int bg, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i)
    Put(x + static_cast<int>(i), y, AnsiToScreenChar(static_cast<unsigned char>(text[i])), fg, bg,
        attr);
  // Counts clipped cells too, so a caller can place what follows without knowing the clip.
  return static_cast<int>(text.size());
}

void CellPainter::HLine(int row, int c0, int c1, uint8_t fg, int bg) {
  for (int x = c0; x < c1; ++x) {
    if (!clip_.Contains(x, row)) continue;
    // A vertical bar (mask 3) crossed by a horizontal line (12) gives 15, the four-way cross. A
    // character that is no single-line box character counts as 0 and is replaced by a plain line.
    uint8_t m = BoxMask(s_.At(x, row).ch) | kLineLeft | kLineRight;
    Put(x, row, BoxChar(m), fg, bg, display::kAttrNone);
  }
}

void CellPainter::VLine(int col, int r0, int r1, uint8_t fg, int bg) {
  for (int y = r0; y < r1; ++y) {
    if (!clip_.Contains(col, y)) continue;
    uint8_t m = BoxMask(s_.At(col, y).ch) | kLineUp | kLineDown;
    Put(col, y, BoxChar(m), fg, bg, display::kAttrNone);
  }
}

void CellPainter::Box(const CellRect& r, uint8_t fg, int bg, bool dbl) {
  if (r.Empty()) return;
  const char32_t h = dbl ? U'\u2550' : U'\u2500', v = dbl ? U'\u2551' : U'\u2502';
  // One row or one column has no room for corners, so it becomes a plain line.
  if (r.Height() == 1) {
    for (int x = r.left; x < r.right; ++x) Put(x, r.top, h, fg, bg, 0);
    return;
  }
  if (r.Width() == 1) {
    for (int y = r.top; y < r.bottom; ++y) Put(r.left, y, v, fg, bg, 0);
    return;
  }
  for (int x = r.left + 1; x < r.right - 1; ++x) {
    Put(x, r.top, h, fg, bg, 0);
    Put(x, r.bottom - 1, h, fg, bg, 0);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    Put(r.left, y, v, fg, bg, 0);
    Put(r.right - 1, y, v, fg, bg, 0);
  }
  Put(r.left, r.top, dbl ? U'\u2554' : U'\u250C', fg, bg, 0);
  Put(r.right - 1, r.top, dbl ? U'\u2557' : U'\u2510', fg, bg, 0);
  Put(r.left, r.bottom - 1, dbl ? U'\u255A' : U'\u2514', fg, bg, 0);
  Put(r.right - 1, r.bottom - 1, dbl ? U'\u255D' : U'\u2518', fg, bg, 0);
}

void CellPainter::Invert(const CellRect& r) {
  CellRect a = r.Intersect(clip_);
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) {
      display::Cell& c = s_.At(x, y);
      // Swapping the colours means a second call on the same cells restores them.
      std::swap(c.fg, c.bg);
    }
}

void CellPainter::Blit(const CellRect& dest, const display::ScreenBuffer& src, int sx, int sy,
                       bool dim) {
  CellRect a = dest.Intersect(clip_);
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) {
      // Offsets count from the unclipped dest, so clipping does not shift the image: with
      // dest.left 5, sx 0 and a clip starting at 8, the first cell copied is source column 3.
      int fx = sx + (x - dest.left), fy = sy + (y - dest.top);
      // Cells beyond the source leave the destination as it was.
      if (!src.Contains(fx, fy)) continue;
      display::Cell c = src.At(fx, fy);
      if (dim) {
        c.fg = DimmedIndex(c.fg);
        c.attr = display::kAttrNone;
      }
      s_.At(x, y) = c;
    }
}

}  // namespace win
