// Painting: update regions and WM_PAINT, erasing with the class brush, DC
// clipping, and what the GDI calls leave on the screen cells.
#include "WinCoreFixture.h"

namespace wintest {
namespace {

using PaintTest = WinCoreTest;

// A popup covering the top-left 20 x 6 cells, no frame: client = window.
class GdiTest : public WinCoreTest {
 protected:
  // The pump lets the new window's first erase and paint finish before the DC is taken. Tests then
  // start from the white cells of the class brush and can read a cell straight after a drawing
  // call, without pumping again.
  GdiTest() {
    canvas_ = Top("", 0, 0, 160, 96, WS_POPUP);
    bot_.RunUntilIdle();
    dc_ = GetDC(canvas_);
  }
  // The DC is borrowed through GetDC, so it goes back with ReleaseDC and not DeleteDC. A derived
  // destructor runs before the base one, so the base fixture's members still exist here.
  ~GdiTest() override { ReleaseDC(canvas_, dc_); }
  HWND canvas_;
  HDC dc_;
};

TEST_F(PaintTest, InvalidRectanglesGatherIntoOnePaintWithTheirUnion) {
  HWND top = Top("", 0, 0, 160, 96, WS_POPUP);
  std::vector<RECT> painted;
  std::vector<BOOL> erased;
  // Records one entry per WM_PAINT, so the size of the vector counts the paints. BeginPaint has to
  // be called even though nothing is drawn: it empties the update region, and a region left in
  // place would bring WM_PAINT back again and again.
  handler_ = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h != top || m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    painted.push_back(ps.rcPaint);
    erased.push_back(ps.fErase);
    EndPaint(h, &ps);
    return true;
  };
  bot_.RunUntilIdle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0], (RECT{0, 0, 160, 96}));
  painted.clear();
  // The edges of a already lie on 8 x 16 cells. For b, right 45 moves out to 48 and bottom 10 to
  // 16. The bounding box of {8,16,16,32} and {40,0,48,16} is {8,0,48,32}, which also holds cells
  // that neither rectangle touched.
  RECT a{8, 16, 16, 32}, b{40, 0, 45, 10};  // b widens to whole cells
  InvalidateRect(top, &a, FALSE);
  InvalidateRect(top, &b, FALSE);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(top, &u, FALSE));
  EXPECT_EQ(u, (RECT{8, 0, 48, 32}));
  bot_.RunUntilIdle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0], (RECT{8, 0, 48, 32}));
  // BeginPaint took the region, so GetUpdateRect now reports that nothing is pending.
  EXPECT_FALSE(GetUpdateRect(top, &u, FALSE));
  // ValidateRect before the paint arrives cancels it.
  painted.clear();
  InvalidateRect(top, nullptr, FALSE);
  ValidateRect(top, nullptr);
  bot_.RunUntilIdle();
  EXPECT_TRUE(painted.empty());
}

// Sequences of invalidations, with the window's size or style changed
// between two of them, and the one paint they must gather into. A request
// that the pending region already holds leaves everything as it is; one
// that the window's new size or frame makes larger must still grow it.
TEST_F(PaintTest, InvalidationsGatherWhateverTheWindowDidBetweenThem) {
  enum class Op { kRect, kWhole, kResize, kStyle, kExStyle };
  struct Step {
    Op op;
    RECT r;  // kRect: the rectangle; kResize: the new width and height
    BOOL erase;
    DWORD bits;  // kStyle, kExStyle
  };
  // Marks the end of a step list. Only bits is compared, so the op given here does not matter, but
  // no real step may use a style with all bits set.
  constexpr Step kEnd{Op::kWhole, RECT{}, FALSE, ~DWORD{0}};
  auto rect = [](RECT r, BOOL erase) { return Step{Op::kRect, r, erase, 0}; };
  auto whole = [](BOOL erase) { return Step{Op::kWhole, RECT{}, erase, 0}; };
  // Width and height travel in right and bottom, with left and top zero; the step loop reads them
  // from there for MoveWindow.
  auto resize = [](int w, int h) { return Step{Op::kResize, RECT{0, 0, w, h}, FALSE, 0}; };
  auto style = [](DWORD s) { return Step{Op::kStyle, RECT{}, FALSE, s}; };
  auto exStyle = [](DWORD s) { return Step{Op::kExStyle, RECT{}, FALSE, s}; };
  struct Case {
    const char* what;
    DWORD style, exStyle;  // of a popup of 10 x 3 cells (80 x 48 pixels)
    // Room for four real steps and kEnd. Slots after kEnd are zero-filled, which would read as
    // kRect with an empty rectangle, so a shorter list must end with kEnd.
    Step steps[5];
    RECT painted;
    // Whether WM_ERASEBKGND is expected. It is also true for the two resize cases whose steps all
    // pass FALSE: there the change of size itself brings the erase.
    bool erased;
  };
  // Expected rectangles are in whole cells. In the case that reaches beyond the pending area,
  // {4,20,30,40} widens to {0,16,32,48}, and joined with {0,0,16,16} it gives {0,0,32,48}. In the
  // shrunk case the 80 x 48 area was pending before the window became 40 x 32, and the later,
  // smaller requests do not cut it down.
  const Case cases[] = {
      {"a rectangle inside the pending one",
       WS_POPUP,
       0,
       {rect({0, 0, 40, 32}, FALSE), rect({8, 0, 16, 16}, FALSE), kEnd},
       {0, 0, 40, 32},
       false},
      {"erase asked inside the pending rectangle",
       WS_POPUP,
       0,
       {rect({0, 0, 40, 32}, FALSE), rect({8, 0, 16, 16}, TRUE), kEnd},
       {0, 0, 40, 32},
       true},
      {"erase once asked stays",
       WS_POPUP,
       0,
       {whole(TRUE), whole(FALSE), rect({8, 0, 16, 16}, FALSE), kEnd},
       {0, 0, 80, 48},
       true},
      {"a rectangle reaching beyond the pending one",
       WS_POPUP,
       0,
       {rect({0, 0, 16, 16}, FALSE), rect({4, 20, 30, 40}, FALSE), kEnd},
       {0, 0, 32, 48},
       false},
      {"the whole client area twice",
       WS_POPUP,
       0,
       {whole(FALSE), whole(FALSE), kEnd},
       {0, 0, 80, 48},
       false},
      {"grown while erasing",
       WS_POPUP,
       0,
       {whole(TRUE), resize(160, 64), whole(TRUE), kEnd},
       {0, 0, 160, 64},
       true},
      {"grown without erasing",
       WS_POPUP,
       0,
       {whole(FALSE), resize(160, 64), whole(FALSE), kEnd},
       {0, 0, 160, 64},
       true},
      {"shrunk keeps the larger pending area",
       WS_POPUP,
       0,
       {whole(FALSE), resize(40, 32), whole(FALSE), rect({0, 0, 8, 16}, FALSE), kEnd},
       {0, 0, 80, 48},
       true},
      {"scroll bar taken away",
       WS_POPUP | WS_VSCROLL,
       0,
       {whole(TRUE), whole(TRUE), style(WS_POPUP), whole(TRUE), kEnd},
       {0, 0, 80, 48},
       true},
      {"frame taken away without a relayout",
       WS_POPUP,
       WS_EX_DLGMODALFRAME,
       {whole(FALSE), whole(FALSE), exStyle(0), whole(FALSE), kEnd},
       {0, 0, 80, 48},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = Top("", 0, 0, 80, 48, c.style);
    // Top is given only the plain style, so the extended style is set afterwards. The pump that
    // follows uses up the first paint before the handler is installed, so only the steps below are
    // counted.
    SetWindowLong(top, GWL_EXSTYLE, static_cast<LONG_PTR>(c.exStyle));
    bot_.RunUntilIdle();
    std::vector<RECT> painted;
    int erases = 0;
    handler_ = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
      if (h != top) return false;
      // Counts the erase but returns false, so the default handling still does the erasing.
      if (m == WM_ERASEBKGND) ++erases;
      if (m != WM_PAINT) return false;
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      painted.push_back(ps.rcPaint);
      EndPaint(h, &ps);
      return true;
    };
    for (const Step& s : c.steps) {
      if (s.bits == kEnd.bits) break;
      switch (s.op) {
        case Op::kRect:
          InvalidateRect(top, &s.r, s.erase);
          break;
        case Op::kWhole:
          InvalidateRect(top, nullptr, s.erase);
          break;
        case Op::kResize:
          MoveWindow(top, 0, 0, s.r.right, s.r.bottom, FALSE);
          break;
        case Op::kStyle:
          SetWindowLong(top, GWL_STYLE, static_cast<LONG_PTR>(s.bits));
          break;
        case Op::kExStyle:
          SetWindowLong(top, GWL_EXSTYLE, static_cast<LONG_PTR>(s.bits));
          break;
      }
    }
    RECT u;
    // Passing FALSE reads the pending area without starting an erase. The same rectangle is
    // checked twice: here while it waits, and later as the rcPaint that the handler received.
    EXPECT_TRUE(GetUpdateRect(top, &u, FALSE));
    EXPECT_EQ(u, c.painted);
    bot_.RunUntilIdle();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], c.painted);
    // Several requests to erase still lead to one erase, because there is one paint: "grown while
    // erasing" asks twice and expects 1.
    EXPECT_EQ(erases, c.erased ? 1 : 0);
    // Nothing is left waiting once it has painted.
    bot_.RunUntilIdle();
    EXPECT_EQ(painted.size(), 1u);
    EXPECT_FALSE(GetUpdateRect(top, &u, FALSE));
    // The handler holds references to top, painted and erases, which end with this pass of the
    // loop. It must be gone before the next pass creates a window, whose messages would otherwise
    // reach dead variables.
    handler_ = nullptr;
    DestroyWindow(top);
    bot_.RunUntilIdle();
  }
}

TEST_F(PaintTest, EraseUsesTheClassBrushUnlessTheWindowErasesItself) {
  HWND top = Top("", 0, 0, 80, 32, WS_POPUP);  // "Probe" has a white brush
  bot_.RunUntilIdle();
  EXPECT_EQ(CellAt(3, 1).bg, display::kWhite);
  bool selfErase = true;
  BOOL fErase = FALSE;
  // WM_ERASEBKGND carries its DC in wParam, and a nonzero result says that the background is done.
  // With selfErase off the message falls through to the default handling, which uses the class
  // brush.
  handler_ = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (h != top) return false;
    if (m == WM_ERASEBKGND && selfErase) {
      RECT all{0, 0, 80, 32};
      FillRect(reinterpret_cast<HDC>(w), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      *r = 1;
      return true;
    }
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      // fErase tells the painter whether the background is still to be erased: FALSE once someone
      // has answered the erase message with success, TRUE when nobody has.
      fErase = ps.fErase;
      EndPaint(h, &ps);
      return true;
    }
    return false;
  };
  InvalidateRect(top, nullptr, TRUE);
  bot_.RunUntilIdle();
  // Black can only come from the window's own fill, since the class brush would have left white.
  EXPECT_EQ(CellAt(3, 1).bg, display::kBlack);
  EXPECT_FALSE(fErase);
  // A class without a brush leaves erasing to the painter.
  SetClassLong(top, GCL_HBRBACKGROUND, 0);
  // Now neither the handler nor a class brush erases, so the job must come back to the painter
  // through fErase.
  selfErase = false;
  InvalidateRect(top, nullptr, TRUE);
  bot_.RunUntilIdle();
  EXPECT_TRUE(fErase);
}

TEST_F(PaintTest, PaintDrawsOnlyInsideTheUpdateRectangle) {
  HWND top = Top("", 0, 0, 160, 64, WS_POPUP);
  char fill = 'a';
  handler_ = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h != top || m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    std::string line(20, fill);
    // Draws 20 characters on all four rows, whatever rcPaint says, so that only the clipping of
    // the paint DC can keep old cells.
    for (int y = 0; y < 64; y += 16) TextOut(dc, 0, y, line.c_str(), 20);
    EndPaint(h, &ps);
    return true;
  };
  bot_.RunUntilIdle();
  fill = 'b';
  // Columns 2 and 3 of row 1 (16/8 to 32/8, 16/16 to 32/16). The handler writes b everywhere, yet
  // row 1 reads "aabbaa" and row 0 stays all a.
  RECT r{16, 16, 32, 32};
  InvalidateRect(top, &r, FALSE);
  bot_.RunUntilIdle();
  EXPECT_EQ(Row(0, 0, 6), "aaaaaa");
  EXPECT_EQ(Row(1, 0, 6), "aabbaa");
  // A window DC (GetDC) is not limited by any update region.
  HDC dc = GetDC(top);
  TextOut(dc, 0, 0, "zz", 2);
  ReleaseDC(top, dc);
  EXPECT_EQ(Row(0, 0, 3), "zza");
}

TEST_F(PaintTest, CoveringAndUncoveringDoesNotRepaint) {
  HWND below = Top("", 0, 0, 160, 64, WS_POPUP);
  bot_.RunUntilIdle();
  HWND above = Top("", 0, 0, 80, 32, WS_POPUP);
  bot_.RunUntilIdle();
  // Drops the messages of the setup, among them the first WM_PAINT of below, so the count covers
  // only the uncovering.
  seen_.clear();
  DestroyWindow(above);
  bot_.RunUntilIdle();
  EXPECT_EQ(Count(below, WM_PAINT), 0u);
  EXPECT_EQ(CellAt(1, 1).bg, display::kWhite);  // its own cells came back
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndScrollWindowMovesContents) {
  HWND top = Top("", 0, 0, 80, 64, WS_POPUP);
  int paints = 0;
  handler_ = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h != top || m != WM_PAINT) return false;
    ++paints;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    // Starts at the top of the update rectangle: the first paint writes all four rows, the one
    // after the scroll only y = 48.
    for (int y = ps.rcPaint.top; y < ps.rcPaint.bottom; y += 16) TextOut(dc, 0, y, "new", 3);
    EndPaint(h, &ps);
    return true;
  };
  // Nothing has pumped yet, so the first paint of the new window is still pending. UpdateWindow
  // delivers it before it returns, hence a count of 1 without any message loop.
  UpdateWindow(top);
  EXPECT_EQ(paints, 1);
  HDC dc = GetDC(top);
  // Overwrites the first letter of each row, which gives "Aew", "Bew", "Cew" and "Dew". Each row
  // can then be recognised after the scroll.
  for (int row = 0; row < 4; ++row) TextOut(dc, 0, row * 16, std::string(1, 'A' + row).c_str(), 1);
  ReleaseDC(top, dc);
  ScrollWindow(top, 0, -16, nullptr, nullptr);  // contents up one line
  RECT u;
  ASSERT_TRUE(GetUpdateRect(top, &u, FALSE));
  // Moving up by 16 pixels leaves just the bottom row without contents, so only y 48 to 64 needs
  // painting. The rows that moved keep their letters; the last one is painted afresh as "new".
  EXPECT_EQ(u, (RECT{0, 48, 80, 64}));
  bot_.RunUntilIdle();
  EXPECT_EQ(Row(0, 0, 3), "Bew");
  EXPECT_EQ(Row(2, 0, 3), "Dew");
  EXPECT_EQ(Row(3, 0, 3), "new");
}

TEST_F(GdiTest, TextLandsInTheCellOfItsStartAndShowsCodePage1252) {
  // A text position falls into the cell that contains it: 12/8 and 20/16 both give 1. Bytes E9 and
  // 80 are é and € in code page 1252, and each takes one cell.
  TextOut(dc_, 12, 20, "Caf\xE9 \x80", 6);  // cell (1, 1)
  EXPECT_EQ(Row(1, 0, 8), " Café € ");
  SetTextColor(dc_, RGB(255, 0, 0));
  SetBkMode(dc_, TRANSPARENT);
  // x = -8 is column -1, so x is lost and y lands in column 0. Clipping drops single characters,
  // not the whole string.
  TextOut(dc_, -8, 0, "xy", 2);  // the first character falls off the left edge
  EXPECT_EQ(Row(0, 0, 2), "y ");
  EXPECT_EQ(CellAt(0, 0).fg, display::kRed);
  EXPECT_EQ(CellAt(0, 0).bg, display::kWhite);  // transparent: the background stays
  SetBkMode(dc_, OPAQUE);
  SetBkColor(dc_, RGB(0, 0, 128));
  TextOut(dc_, 0, 32, "o", 1);
  EXPECT_EQ(CellAt(0, 2).bg, display::kDarkBlue);
}

TEST_F(GdiTest, ColoursMapToTheNearestPaletteEntry) {
  struct Case {
    COLORREF color;
    uint8_t index;
  };
  // The last colours are not exact palette entries or come from the system: (250,10,10) lies
  // closest to pure red, and (0,0,120) closest to the dark blue (0,0,128).
  const Case cases[] = {{RGB(0, 0, 0), display::kBlack},
                        {RGB(255, 255, 255), display::kWhite},
                        {RGB(192, 192, 192), display::kLightGray},
                        {RGB(128, 128, 128), display::kDarkGray},
                        {RGB(250, 10, 10), display::kRed},
                        {RGB(0, 0, 120), display::kDarkBlue},
                        {GetSysColor(COLOR_BTNSHADOW), display::kDarkGray}};
  for (const Case& c : cases) {
    HBRUSH b = CreateSolidBrush(c.color);
    RECT r{0, 0, 8, 16};
    FillRect(dc_, &r, b);
    // A failure prints the COLORREF in hex, which holds blue, green and red from high to low, so
    // RGB(250, 10, 10) shows as a0afa.
    EXPECT_EQ(CellAt(0, 0).bg, c.index) << std::hex << c.color;
    DeleteObject(b);
  }
}

TEST_F(GdiTest, LinesBecomeBoxCharactersThatJoin) {
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  // LineTo leaves out its end point. The line from x = 0 to 40 on y = 20 fills columns 0 to 4 of
  // row 1, and column 5 stays blank; likewise the vertical one stops before row 3. They cross at
  // column 2 of row 1, where the two line characters merge into ┼.
  MoveTo(dc_, 0, 20);
  LineTo(dc_, 40, 20);  // row 1, cells 0..4
  MoveTo(dc_, 16, 0);
  LineTo(dc_, 16, 48);  // column 2, rows 0..2
  EXPECT_EQ(Row(1, 0, 6), "──┼── ");
  EXPECT_EQ(Row(0, 2, 1), "│");
  EXPECT_EQ(Row(3, 2, 1), " ");
  // The toolbar's frame lines: a white one at the top, a black one at the bottom.
  HPEN old = SelectObject(dc_, static_cast<HPEN>(GetStockObject(WHITE_PEN)));
  MoveTo(dc_, 0, 80);
  LineTo(dc_, 160, 80);
  EXPECT_EQ(CellAt(19, 5).fg, display::kWhite);
  // SelectObject hands back the object it displaces, which proves that the white pen was the one
  // in use.
  EXPECT_EQ(SelectObject(dc_, old), static_cast<HPEN>(GetStockObject(WHITE_PEN)));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  SelectObject(dc_, shadow);
  MoveTo(dc_, 0, 64);
  LineTo(dc_, 8, 64);
  EXPECT_EQ(CellAt(0, 4).fg, display::kDarkGray);
  // Selects the black pen again before the delete, since a pen still selected into a DC must not
  // be deleted.
  SelectObject(dc_, old);
  EXPECT_TRUE(DeleteObject(shadow));
}

TEST_F(GdiTest, RectangleFrameRectFillRectAndInvertRect) {
  HBRUSH gray = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  SelectObject(dc_, gray);
  // Right and bottom are exclusive: 40/8 = 5 columns and 48/16 = 3 rows. The current pen draws the
  // outline and the selected brush fills the inside, so cell (2, 1) turns light gray.
  Rectangle(dc_, 0, 0, 40, 48);  // 5 x 3 cells
  EXPECT_EQ(Row(0, 0, 5), "┌───┐");
  EXPECT_EQ(Row(1, 0, 5), "│   │");
  EXPECT_EQ(Row(2, 0, 5), "└───┘");
  EXPECT_EQ(CellAt(2, 1).bg, display::kLightGray);
  RECT r{48, 0, 80, 16};
  InvertRect(dc_, &r);
  EXPECT_EQ(CellAt(6, 0).bg, display::kBlack);
  EXPECT_EQ(CellAt(6, 0).fg, display::kWhite);
  InvertRect(dc_, &r);  // twice restores
  EXPECT_EQ(CellAt(6, 0).bg, display::kWhite);
  // The result window's selection: x from 0 to 110 units, one line high; rows round.
  RECT line{0, 16, 880, 32};
  // 880 pixels are 110 columns, far past the 20 of the window, so the inversion must be cut at
  // column 19. Rows 16/16 to 32/16 are row 1 alone, and row 2 keeps its white.
  InvertRect(dc_, &line);
  EXPECT_EQ(CellAt(19, 1).bg, display::kBlack);
  EXPECT_EQ(CellAt(19, 2).bg, display::kWhite);
}

TEST_F(GdiTest, BitBltCopiesCellsAndMergeCopyGreysThem) {
  // The picture has two sizes: pixelWidth and pixelHeight are what GetObject reports, while rows
  // holds the cells that are drawn, here 3 x 2.
  Picture p;
  p.pixelWidth = 24;
  p.pixelHeight = 22;
  p.rows = {"[K]", "\\_/"};
  p.fg = display::kBlue;
  p.bg = display::kLightGray;
  RegisterBitmapResource("KEY_SEARCH_UP", p);
  HBITMAP bmp = LoadBitmap(GetModuleHandle(nullptr), "KEY_SEARCH_UP");
  ASSERT_TRUE(bmp);
  BITMAP info;
  ASSERT_EQ(GetObject(bmp, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 24);
  EXPECT_EQ(info.bmHeight, 22);
  HDC mem = CreateCompatibleDC(dc_);
  HBITMAP old = SelectObject(mem, bmp);
  EXPECT_FALSE(DeleteObject(bmp));  // selected: not deletable
  // The toolbar's first button: (12, 3) sized 24 x 22 covers cells 1..3, rows 0..1.
  BitBlt(dc_, 12, 3, 24, 22, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(Row(0, 0, 5), " [K] ");
  EXPECT_EQ(Row(1, 0, 5), " \\_/ ");
  EXPECT_EQ(CellAt(2, 0).fg, display::kBlue);
  // The second button spans x 36 to 60. Both edges lie halfway between cells and round down, to 4
  // and 7, so it takes columns 4 to 6 directly beside the first one, with no gap or overlap.
  BitBlt(dc_, 36, 3, 24, 22, mem, 0, 0, MERGECOPY);
  EXPECT_EQ(Row(0, 4, 3), "[K]");
  EXPECT_EQ(CellAt(5, 0).fg, display::kDarkGray);
  // Tiling whole copies stops at the window's edge.
  for (int x = 0; x < 160; x += info.bmWidth) BitBlt(dc_, x, 64, 24, 22, mem, 0, 0, SRCCOPY);
  // Copies start at x = 0, 24, up to 144. Six of them fill columns 0 to 17, and the seventh has
  // only columns 18 and 19 left, so its closing bracket is cut off.
  EXPECT_EQ(Row(4, 0, 21), "[K][K][K][K][K][K][K ");
  // The old bitmap goes back into the memory DC first; that releases bmp, so the delete that
  // failed above now succeeds.
  SelectObject(mem, old);
  DeleteDC(mem);
  EXPECT_TRUE(DeleteObject(bmp));
  ClearResources();
}

TEST_F(GdiTest, DrawTextAlignsWrapsAndUnderlinesMnemonics) {
  struct Case {
    const char* text;
    UINT format;
    int row;
    const char* want;
  };
  // Each rectangle is 10 cells wide. "Mid" leaves 7 free cells, 3 before and 4 after; with
  // DT_VCENTER it moves to the middle row of three. "one two three" needs 13 cells, so "three"
  // wraps to row 1.
  const Case cases[] = {
      {"Left", DT_LEFT | DT_SINGLELINE, 0, "Left      "},
      {"Mid", DT_CENTER | DT_SINGLELINE, 0, "   Mid    "},
      {"End", DT_RIGHT | DT_SINGLELINE, 0, "       End"},
      {"Mid", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 1, "   Mid    "},
      {"one two three", DT_WORDBREAK, 1, "three     "},
      {"&File", DT_SINGLELINE, 0, "File      "},
      {"a&&b", DT_SINGLELINE, 0, "a&b       "},
      {"&File", DT_SINGLELINE | DT_NOPREFIX, 0, "&File     "},
  };
  for (const Case& c : cases) {
    RECT clear{0, 0, 160, 96};
    // The cases share one canvas, so it is wiped first; letters left from the case before would
    // spoil the comparison of all ten cells.
    FillRect(dc_, &clear, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT r{0, 0, 80, 48};  // 10 x 3 cells
    DrawText(dc_, c.text, -1, &r, c.format);
    EXPECT_EQ(Row(c.row, 0, 10), c.want) << c.text;
  }
  RECT r{0, 0, 80, 48};
  DrawText(dc_, "&File", -1, &r, DT_SINGLELINE);
  // Row returns characters only, so the underline has to be read from the cell. The ampersand
  // takes no cell: F sits in column 0 and carries the mark.
  EXPECT_TRUE(CellAt(0, 0).attr & display::kAttrUnderline);
  EXPECT_FALSE(CellAt(1, 0).attr & display::kAttrUnderline);
  RECT calc{0, 0, 0, 0};
  // DT_CALCRECT measures without drawing. Two lines give the returned height of 32, and the
  // longest, "lines!", gives 6 * 8 = 48 for the width.
  EXPECT_EQ(DrawText(dc_, "two\nlines!", -1, &calc, DT_CALCRECT), 32);
  EXPECT_EQ(calc, (RECT{0, 0, 48, 32}));
}

TEST_F(GdiTest, TextMetricsAndExtentsDescribeTheCellFont) {
  HDC screen = GetDC(nullptr);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(screen, &tm));
  EXPECT_EQ(tm.tmHeight + tm.tmExternalLeading, 16);
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  // The flag's name is misleading: the bit is set for fonts of variable pitch, so zero means fixed
  // pitch.
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  EXPECT_EQ(LOWORD(GetTextExtent(screen, "12345", 5)), 40);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(GetMapMode(dc_), MM_TEXT);
  POINT p[2] = {{16, 32}, {0, 0}};
  // MM_TEXT maps one unit to one pixel, and the origin has not been moved, so the points come back
  // unchanged.
  DPtoLP(dc_, p, 2);
  EXPECT_EQ(p[0], (POINT{16, 32}));
}

TEST_F(GdiTest, SaveAndRestoreKeepTheDrawingState) {
  int saved = SaveDC(dc_);
  SetTextColor(dc_, RGB(255, 0, 0));
  // Limits drawing to the first cell, so of "ab" only a appears. RestoreDC must bring back both
  // things changed since SaveDC: the clip, or b would be missing again, and the text colour, or it
  // would be red.
  IntersectClipRect(dc_, 0, 0, 8, 16);
  TextOut(dc_, 0, 0, "ab", 2);
  EXPECT_EQ(Row(0, 0, 2), "a ");
  RestoreDC(dc_, saved);
  TextOut(dc_, 0, 16, "ab", 2);
  EXPECT_EQ(Row(1, 0, 2), "ab");
  EXPECT_EQ(CellAt(1, 1).fg, display::kBlack);
}

TEST_F(PaintTest, WaitCursorShowsABusyMarkAndOwnCursorsShowAtThePointer) {
  Top("Ferrow", 0, 0, 320, 96);
  bot_.RunUntilIdle();
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  EXPECT_NE(bot_.ScreenText().find("[Busy]"), std::string::npos);
  // ShowCursor keeps a count, so the TRUE above needs this matching FALSE.
  ShowCursor(FALSE);
  SetCursor(old);
  EXPECT_EQ(bot_.ScreenText().find("[Busy]"), std::string::npos);
  Picture p;
  p.rows = {"\u2718"};
  RegisterCursorResource("DROP_NOT_OK", p);
  HCURSOR no = LoadCursor(GetModuleHandle(nullptr), "DROP_NOT_OK");
  ASSERT_TRUE(no);
  // Puts the pointer on column 7, row 3, the cell where the cursor's picture is then expected.
  display_.InjectMove(7, 3);
  bot_.RunUntilIdle();
  SetCursor(no);
  EXPECT_EQ(Row(3, 7, 1), "\u2718");
  SetCursor(nullptr);
  EXPECT_NE(Row(3, 7, 1), "\u2718");
  // The cursor is destroyed only after SetCursor(nullptr) has stopped using it.
  EXPECT_TRUE(DestroyCursor(no));
  ClearResources();
}

TEST_F(PaintTest, PeekMessageRefreshesTheScreenDuringLongOperations) {
  HWND top = Top("", 0, 0, 80, 32, WS_POPUP);
  bot_.RunUntilIdle();
  // Taken once the screen is idle, so a higher count later can only stem from the text drawn
  // below. That text goes straight through a window DC and needs no WM_PAINT.
  int before = display_.PresentCount();
  HDC dc = GetDC(top);
  TextOut(dc, 0, 0, "step", 4);
  ReleaseDC(top, dc);
  // A pump that never waits still shows what was drawn after a few milliseconds.
  MSG m;
  // Bounds the busy loop: if the screen is not shown within 50 ms, the check after it fails
  // instead of the test hanging.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (display_.PresentCount() == before && std::chrono::steady_clock::now() < until)
    PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
  EXPECT_GT(display_.PresentCount(), before);
  EXPECT_EQ(display_.Line(0).substr(0, 4), "step");
}

}  // namespace
}  // namespace wintest
