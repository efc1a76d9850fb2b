// One character cell of the composited screen, and the screen buffer itself.
//
// The window system composites every window into a ScreenBuffer; a Display
// back end shows it. Characters are Unicode code points (program text is
// code page 1252 and is converted when drawn). Colours are indexes into the
// 16-colour palette below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace display {

enum Color : uint8_t {
  kBlack, kDarkRed, kDarkGreen, kDarkYellow, kDarkBlue, kDarkMagenta, kDarkCyan, kLightGray,
  kDarkGray, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite
};

enum Attr : uint8_t { kAttrNone = 0, kAttrBold = 1, kAttrUnderline = 2, kAttrReverse = 4 };

struct Cell {
  char32_t ch = U' ';
  uint8_t fg = kBlack;
  uint8_t bg = kLightGray;
  uint8_t attr = kAttrNone;
  bool operator==(const Cell&) const = default;
};

class ScreenBuffer {
 public:
  ScreenBuffer(int width = 0, int height = 0) { Resize(width, height); }
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
    cells_.assign(static_cast<size_t>(width) * height, Cell{});
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Cell& At(int x, int y) { return cells_[static_cast<size_t>(y) * width_ + x]; }
  const Cell& At(int x, int y) const { return cells_[static_cast<size_t>(y) * width_ + x]; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace display
