#include "resources/Pictures.h"

#include <utility>

#include "display/Cell.h"

namespace resources {
namespace {

using display::Color;

win::Picture Art(std::vector<std::string> rows, Color fg, Color bg, int pixelWidth = 0,
                 int pixelHeight = 0) {
  win::Picture p;
  p.rows = std::move(rows);
  p.fg = fg;
  p.bg = bg;
  p.pixelWidth = pixelWidth;
  p.pixelHeight = pixelHeight;
  return p;
}

// The MDI client is covered with copies of this tile: a sparse lattice of
// dots that keeps the background quiet behind the result windows.
win::Picture Background() {
  return Art({"\u00b7   \u00b7   ", "  \u00b7   \u00b7 "}, display::kDarkCyan, display::kDarkBlue,
             64, 32);
}

win::Picture IconArt(std::vector<std::string> rows, Color fg, Color bg) {
  return Art(std::move(rows), fg, bg, 32, 32);
}

// A toolbar face: a key cap of three cells with the command's letter
// (the letter of its Ctrl key). Up, the cap is light and stands out from
// the grey toolbar; down, it is dark, as if pushed in.
win::Picture ToolFace(const char* letter, bool down) {
  win::Picture p;
  p.pixelWidth = 24;
  p.pixelHeight = 22;
  p.rows = {std::string("\u2590") + letter + "\u258c"};
  const Color edge = down ? display::kDarkGray : display::kWhite;
  const Color face = down ? display::kDarkGray : display::kWhite;
  const Color ink = down ? display::kWhite : display::kBlack;
  p.cellFg = {edge, ink, edge};
  p.cellBg = {display::kLightGray, face, display::kLightGray};
  return p;
}

win::Picture CursorArt(const char* glyph, Color fg) {
  win::Picture p = Art({glyph}, fg, display::kBlack);
  p.hotX = 0;
  p.hotY = 0;
  return p;
}

}  // namespace

std::vector<NamedPicture> AllPictures() {
  using K = PictureKind;
  std::vector<NamedPicture> all;
  all.push_back({K::kBitmap, "BACKGROUND", Background()});

  all.push_back({K::kIcon, "MINIMIZE",
                 IconArt({"\u2554Fw\u2557", "\u255a\u2550\u2550\u255d"}, display::kYellow,
                         display::kDarkBlue)});
  all.push_back({K::kIcon, "MIN_KEY",
                 IconArt({"o\u2550\u2564\u2564", "[KW]"}, display::kWhite, display::kDarkGreen)});
  all.push_back(
      {K::kIcon, "MIN_WCARD", IconArt({"*.?*", "[WC]"}, display::kWhite, display::kDarkMagenta)});
  all.push_back(
      {K::kIcon, "MIN_LIST",
       IconArt({"\u2261\u2261\u2261\u2261", "[LS]"}, display::kWhite, display::kDarkCyan)});

  struct Tool {
    const char* up;
    const char* down;
    const char* letter;
  };
  constexpr Tool kTools[] = {
      {"KEY_SEARCH_UP", "KEY_SEARCH_DN", "K"},
      {"WILDCARD_SEARCH_UP", "WILDCARD_SEARCH_DN", "W"},
      {"LOG_DISK_UP", "LOG_DISK_DN", "L"},
  };
  for (const Tool& tool : kTools) {
    all.push_back({K::kBitmap, tool.up, ToolFace(tool.letter, false)});
    all.push_back({K::kBitmap, tool.down, ToolFace(tool.letter, true)});
  }

  // Shown at the pointer while a file is dragged from a result window.
  all.push_back({K::kCursor, "DROP_OK", CursorArt("\u2193", display::kGreen)});
  all.push_back({K::kCursor, "DROP_NOT_OK", CursorArt("\u2298", display::kRed)});
  return all;
}

}  // namespace resources
