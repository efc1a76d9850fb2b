// Where the non-client parts of a window lie (frame, caption row with its
// marks, menu-bar row, scroll bars, client area), from its style and cell
// size, and which part a cell belongs to. Internal to platform/win.
//
// Layout, in window cells (a frame of one cell when the style asks for one):
//
//   ┌─[■]──── Title ────[▼][▲]─┐   caption on the top frame row: close mark,
//   │ menu bar                 │   title, minimise and maximise marks
//   │ client area             ▲│   vertical bar on the right column
//   │                         ░│
//   │◄░░░░░░░░░░░░░░░░░░░░░░░► │   horizontal bar on the bottom row
//   └──────────────────────────┘
//
// Without a frame the caption takes a row of its own. A maximised window
// shows its caption as "[↕]" (restore) instead of "[▲]".
#pragma once

#include "win/CellPainter.h"
#include "win/WindowData.h"

namespace win {

// Texts of the caption marks and the busy mark (three cells each, busy six).
inline constexpr char32_t kCloseMark[] = U"[\u25A0]";
inline constexpr char32_t kMinimizeMark[] = U"[\u25BC]";
inline constexpr char32_t kMaximizeMark[] = U"[\u25B2]";
inline constexpr char32_t kRestoreMark[] = U"[\u2195]";
inline constexpr char kBusyMark[] = "[Busy]";

// Iconic windows are boxes of this many cells: the icon above, the title below.
constexpr int kIconCellsWide = 10;
constexpr int kIconCellsHigh = 3;

struct NcLayout {
  int width = 0, height = 0;
  bool frame = false;
  int captionRow = -1;
  int menuRow = -1;
  CellRect client;
  bool vbar = false, hbar = false;
  CellRect vbarRect, hbarRect;
  int closeCol = -1, minCol = -1, maxCol = -1;  // first cell of each mark
  int titleLeft = 0, titleRight = 0;            // cells the title may use
};

// hasMenu: the window shows a menu-bar row.
NcLayout ComputeNcLayout(const Window& w, int width, int height, bool hasMenu);
// HT_ code of window cell (x, y).
LRESULT NcHitTest(const NcLayout& layout, const Window& w, int x, int y);

// Scroll-bar geometry along one bar: the track between the two arrows.
struct ScrollGeometry {
  int length = 0;       // cells of the whole bar
  int trackLength = 0;  // cells between the arrows
  int thumb = -1;       // thumb cell within the track, -1 when none
};
ScrollGeometry ComputeScrollGeometry(const ScrollState& s, int length);
// The position a thumb at track cell i stands for.
int ScrollPosForTrackCell(const ScrollState& s, int trackLength, int cell);

}  // namespace win
