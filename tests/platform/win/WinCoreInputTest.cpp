// Input: keys to the focus window, mouse routing, capture, double-clicks,
// disabled windows, activation, and what clicks on non-client parts send.
#include <cstring>

#include "WinCoreFixture.h"
#include "win/MenuBarHandler.h"

namespace wintest {
namespace {

using InputTest = WinCoreTest;
using display::MouseButton;

// Injects keys and mouse actions and checks which messages reach which window, in what order and
// with what parameters. Pointer positions are screen cells while windows are placed in pixels, a
// cell being 8 by 16 pixels. Input put straight into display_ is handled only when
// bot_.RunUntilIdle() runs, whereas the results of bot_'s own key and click calls are checked at
// once. Some tests set handler_ to play a window's part, such as taking the capture; otherwise the
// default procedure answers.
TEST_F(InputTest, KeysGoToTheFocusWindowAndTranslateToCharacters) {
  HWND top = Top("T", 0, 0, 160, 96);
  HWND edit = Child(top, 1, 0, 0, 80, 16);
  SetFocus(edit);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetActiveWindow(), top);
  seen_.clear();
  bot_.Type("aB");
  auto downs = Messages(edit, WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>('A'));
  auto chars = Messages(edit, WM_CHAR);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('a'));
  EXPECT_EQ(chars[1].wParam, static_cast<WPARAM>('B'));
  EXPECT_EQ(Count(edit, WM_KEYUP), 2u);
  // Key down, its character, key up: in that order.
  std::vector<UINT> order;
  for (const Seen& s : seen_)
    if (s.hwnd == edit && (s.msg == WM_KEYDOWN || s.msg == WM_CHAR || s.msg == WM_KEYUP))
      order.push_back(s.msg);
  EXPECT_EQ(order,
            (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  EXPECT_EQ(Count(top, WM_KEYDOWN), 0u);
}

TEST_F(InputTest, KeysThatTypeNothingMakeNoCharacterAndCtrlLettersGiveControlCodes) {
  HWND top = Top("T", 0, 0, 160, 96);
  SetFocus(top);
  seen_.clear();
  bot_.Key(display::kVkDown);
  bot_.Key('L', display::kModCtrl);
  auto chars = Messages(top, WM_CHAR);
  ASSERT_EQ(chars.size(), 1u);
  // The Down key adds no character, so the only one is Ctrl+L: L is the 12th letter and gives code
  // 12.
  EXPECT_EQ(chars[0].wParam, 12u);
  EXPECT_EQ(Messages(top, WM_KEYDOWN)[0].wParam, static_cast<WPARAM>(VK_DOWN));
}

TEST_F(InputTest, FocusChangesTellBothWindows) {
  HWND top = Top("T", 0, 0, 160, 96);
  HWND a = Child(top, 1, 0, 0, 80, 16);
  HWND b = Child(top, 2, 0, 16, 80, 16);
  SetFocus(a);
  seen_.clear();
  EXPECT_EQ(SetFocus(b), a);
  auto kill = Messages(a, WM_KILLFOCUS);
  auto set = Messages(b, WM_SETFOCUS);
  ASSERT_EQ(kill.size(), 1u);
  ASSERT_EQ(set.size(), 1u);
  // Each message names the other window in wParam: the loser learns who gets the focus, the winner
  // who had it.
  EXPECT_EQ(reinterpret_cast<HWND>(kill[0].wParam), b);
  EXPECT_EQ(reinterpret_cast<HWND>(set[0].wParam), a);
  // Disabling the focus window takes the focus away; destroying it too.
  EnableWindow(b, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  // The focus goes back to a first, as destroying a window without it would prove nothing.
  SetFocus(a);
  DestroyWindow(a);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(InputTest, AltKeysAreSystemKeysAndReachTheMenuThroughTheHook) {
  // A menu bar that only keeps notes. Mouse presses go into the same list as keys, as 0xFFFF, so
  // one vector shows both.
  struct Recorder : MenuBarHandler {
    std::vector<UINT> keys;
    int paints = 0;
    void Paint(HWND, HMENU, HDC dc, const RECT& bar) override {
      ++paints;
      TextOut(dc, bar.left, bar.top, "File", 4);
    }
    void OnMouseDown(HWND, HMENU, POINT) override { keys.push_back(0xFFFF); }
    void OnSysKey(HWND, HMENU, UINT key) override { keys.push_back(key); }
  } menu;
  system_.SetMenuBarHandler(&menu);
  // A made-up handle is enough to give the frame a menu bar, because Recorder never looks into the
  // menu it is handed.
  HMENU fake = reinterpret_cast<HMENU>(uintptr_t{0x777000});
  HWND top = CreateWindow("Probe", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 160,
                          nullptr, fake, nullptr, nullptr);
  HWND kid = Child(top, 1, 0, 0, 80, 32);
  SetFocus(kid);
  bot_.RunUntilIdle();
  EXPECT_EQ(Row(1, 1, 4), "File");  // the menu-bar row under the caption
  EXPECT_GE(menu.paints, 1);
  seen_.clear();
  bot_.AltKey('f');
  // The messages go to the focused child, not the frame that owns the menu; handler_ is unset, so
  // they pass on to DefWindowProc.
  EXPECT_EQ(Count(kid, WM_SYSKEYDOWN), 1u);
  EXPECT_EQ(Count(kid, WM_SYSCHAR), 1u);
  bot_.Key(display::kVkF10);
  // Alt+F reaches the hook as the character 'f', and F10 alone as 0.
  EXPECT_EQ(menu.keys, (std::vector<UINT>{'f', 0}));
  bot_.ClickCell(2, 1);  // on the menu bar
  EXPECT_EQ(menu.keys.back(), 0xFFFFu);
  // Alt+F4 closes the top-level window.
  bot_.Key(display::kVkF4, display::kModAlt);
  EXPECT_FALSE(IsWindow(top));
  // menu is a local object and system_ outlives it, so the pointer must be taken back before the
  // test returns.
  system_.SetMenuBarHandler(nullptr);
}

TEST_F(InputTest, MouseGoesToTheWindowUnderThePointerInClientPixels) {
  HWND top = Top("T", 0, 0, 320, 160);       // client from cell (1, 1)
  HWND kid = Child(top, 1, 16, 16, 80, 32);  // screen cells (3, 2) to (13, 4)
  seen_.clear();
  bot_.ClickCell(5, 3);
  auto downs = Messages(kid, WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  // The child starts at screen cell (3, 2), so cell (5, 3) is two columns and one row inside it.
  // The pointer stands for the middle of its cell, which adds 4 and 8 pixels: (20, 24).
  EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 2 * 8 + 4);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 1 * 16 + 8);
  EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
  auto ups = Messages(kid, WM_LBUTTONUP);
  ASSERT_EQ(ups.size(), 1u);
  // The flags on a release show the buttons still held, so the left one is already gone.
  EXPECT_EQ(ups[0].wParam & MK_LBUTTON, 0u);
  EXPECT_EQ(Count(top, WM_LBUTTONDOWN), 0u);
  bot_.ClickCell(1, 1, MouseButton::kRight);
  EXPECT_EQ(Count(top, WM_RBUTTONDOWN), 1u);
  EXPECT_EQ(Count(top, WM_RBUTTONUP), 1u);
}

TEST_F(InputTest, CaptureTakesEveryMouseMessageEvenOutside) {
  HWND top = Top("T", 0, 0, 320, 160);
  HWND kid = Child(top, 1, 16, 16, 80, 32);
  // The handler returns false throughout: it only adds the capture calls and leaves the answer to
  // the default procedure.
  handler_ = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h == kid && m == WM_LBUTTONDOWN) SetCapture(kid);
    if (h == kid && m == WM_LBUTTONUP) ReleaseCapture();
    return false;
  };
  seen_.clear();
  bot_.DragCells(5, 3, 0, 0);  // ends on the frame corner, outside the child
  auto moves = Messages(kid, WM_MOUSEMOVE);
  ASSERT_FALSE(moves.empty());
  auto ups = Messages(kid, WM_LBUTTONUP);
  ASSERT_EQ(ups.size(), 1u);
  // The release is in the middle of cell (0, 0), pixel (4, 8), and the child's client area starts
  // at pixel (24, 32), which gives (-20, -24). Captured coordinates can be negative, so they must
  // be read with the signed macros.
  EXPECT_EQ(GET_X_LPARAM(ups[0].lParam), 4 - 3 * 8);
  EXPECT_EQ(GET_Y_LPARAM(ups[0].lParam), 8 - 2 * 16);
  EXPECT_EQ(GetCapture(), nullptr);
  // Both kinds are counted because the drag ends on the frame, where an uncaptured move would be a
  // non-client one.
  EXPECT_EQ(Count(top, WM_MOUSEMOVE) + Count(top, WM_NCMOUSEMOVE), 0u);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTheSameCellAndLittleTime) {
  // A popup without border or caption has its client area at cell (0, 0), so the first child
  // covers columns 0 to 9 and the second 10 to 19.
  HWND top = Top("", 0, 0, 320, 160, WS_POPUP);
  HWND dbl = Child(top, 1, 0, 0, 80, 32);
  HWND plain = Child(top, 2, 80, 0, 80, 32, 0, "PlainProbe");
  struct Case {
    const char* what;
    HWND target;
    int x2;          // column of the second press
    uint32_t gapMs;  // between the two presses
    bool doubleClick;
  };
  const Case cases[] = {
      {"quick, same cell", dbl, 1, 50, true},
      {"at the limit", dbl, 1, 400, true},
      {"too slow", dbl, 1, 401, false},
      {"another cell", dbl, 2, 50, false},
      {"class without double-clicks", plain, 11, 50, false},
  };
  for (const Case& c : cases) {
    seen_.clear();
    int x1 = c.target == dbl ? 1 : 11;
    // A full second keeps the first press from pairing with the last press of the case before.
    display_.AdvanceClock(1000);
    display_.InjectPress(x1, 0);
    display_.InjectRelease(x1, 0);
    display_.AdvanceClock(c.gapMs);
    display_.InjectPress(c.x2, 0);
    display_.InjectRelease(c.x2, 0);
    bot_.RunUntilIdle();
    EXPECT_EQ(Count(c.target, WM_LBUTTONDBLCLK), c.doubleClick ? 1u : 0u) << c.what;
    // A double-click message takes the place of the second WM_LBUTTONDOWN, so the pair gives one
    // of each; two separate clicks give two downs.
    EXPECT_EQ(Count(c.target, WM_LBUTTONDOWN), c.doubleClick ? 1u : 2u) << c.what;
  }
  // A third quick press starts a new click, not another double-click.
  seen_.clear();
  display_.AdvanceClock(1000);
  for (int i = 0; i < 3; ++i) {
    display_.InjectPress(1, 0);
    display_.InjectRelease(1, 0);
    display_.AdvanceClock(20);
  }
  bot_.RunUntilIdle();
  EXPECT_EQ(Count(dbl, WM_LBUTTONDBLCLK), 1u);
  // Presses 20 ms apart arrive as down, double-click, down.
  EXPECT_EQ(Count(dbl, WM_LBUTTONDOWN), 2u);
}

TEST_F(InputTest, DisabledWindowsAndWindowsOfADisabledOwnerGetNoInputButPaint) {
  HWND owner = Top("Owner", 0, 0, 320, 160);
  HWND kid = Child(owner, 1, 0, 0, 80, 32);
  HWND dialog = CreateWindow("Probe", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 160, 96, 120,
                             48, owner, nullptr, nullptr, nullptr);
  EnableWindow(owner, FALSE);  // as a modal dialog does
  // The dialog holds the focus before the refused click, so the typing further down also shows
  // that the click did not take it away.
  SetFocus(dialog);
  bot_.RunUntilIdle();
  seen_.clear();
  bot_.ClickCell(2, 2);
  // The child is enabled itself; it is the disabled window above it that keeps the click away. The
  // refusal is heard as a single beep.
  EXPECT_EQ(Count(kid, WM_LBUTTONDOWN), 0u);
  EXPECT_EQ(display_.BeepCount(), 1);
  EXPECT_EQ(GetActiveWindow(), dialog);
  // Being disabled stops input only, so an invalidated child must still get its WM_PAINT.
  InvalidateRect(kid, nullptr, TRUE);
  bot_.RunUntilIdle();
  EXPECT_EQ(Count(kid, WM_PAINT), 1u);
  bot_.Type("x");
  EXPECT_EQ(Count(dialog, WM_CHAR), 1u);
  EnableWindow(owner, TRUE);
  bot_.ClickCell(2, 2);
  EXPECT_EQ(Count(kid, WM_LBUTTONDOWN), 1u);
}

TEST_F(InputTest, ClickingATopLevelWindowActivatesAndRaisesIt) {
  HWND a = Top("A", 0, 0, 160, 64);
  HWND b = Top("B", 80, 32, 160, 64);
  EXPECT_EQ(GetActiveWindow(), b);
  seen_.clear();
  // Window a covers columns 0 to 19 and rows 0 to 3, and b starts at cell (10, 2), so this cell
  // belongs to a alone.
  bot_.ClickCell(2, 2);  // a's client, not covered by b
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetTopWindow(nullptr), a);
  auto act = Messages(a, WM_ACTIVATE);
  ASSERT_EQ(act.size(), 1u);
  EXPECT_NE(LOWORD(act[0].wParam), WA_INACTIVE);
  ASSERT_EQ(Messages(b, WM_ACTIVATE).size(), 1u);
  EXPECT_EQ(LOWORD(Messages(b, WM_ACTIVATE)[0].wParam), WA_INACTIVE);
  EXPECT_EQ(GetFocus(), a);  // the default answer to activation
  // A child answering MA_NOACTIVATEANDEAT keeps its window inactive and eats the click.
  HWND kid = Child(b, 1, 0, 0, 80, 32);
  handler_ = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (h != kid || m != WM_MOUSEACTIVATE) return false;
    *r = MA_NOACTIVATEANDEAT;
    return true;
  };
  seen_.clear();
  bot_.ClickCell(11, 3);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(Count(kid, WM_LBUTTONDOWN), 0u);
}

// The whole road of a file drag: capture on the press, WindowFromPoint and
// the accept-files style while moving, a hit test and a posted drop block on
// the release; the receiver reads it with DragQueryFile.
TEST_F(InputTest, DraggingOntoAFileAcceptingWindowDropsTheBlock) {
  HWND source = Top("List", 0, 0, 160, 96);
  HWND target =
      CreateWindowEx(WS_EX_ACCEPTFILES, "Probe", "Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 160, 0,
                     160, 96, nullptr, nullptr, nullptr, nullptr);
  HWND over = nullptr;
  POINT dropPoint{};
  std::string received;
  POINT receivedAt{};
  BOOL inClient = FALSE;
  handler_ = [&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT*) {
    if (h == source && m == WM_LBUTTONDOWN) SetCapture(source);
    if (h == source && m == WM_MOUSEMOVE && GetCapture() == source) {
      POINT p = MAKEPOINT(l);
      // Mouse messages carry client pixels, while WindowFromPoint wants screen pixels.
      ClientToScreen(source, &p);
      dropPoint = p;
      HWND at = WindowFromPoint(p);
      // Worked out afresh on each move, so the release uses the window under the last position; it
      // is null over a window without the accept-files style.
      over = IsWindow(at) && (GetWindowLong(at, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) ? at : nullptr;
    }
    if (h == source && m == WM_LBUTTONUP) {
      ReleaseCapture();
      if (!over) return true;
      // The zero fill matters: the 13 bytes copied below are the path without its terminator, and
      // the high bytes of the header fields are never written.
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 264);
      auto* b = static_cast<uint8_t*>(GlobalLock(block));
      POINT c = dropPoint;
      ScreenToClient(over, &c);
      LRESULT hit = SendMessage(over, WM_NCHITTEST, 0, MAKELPARAM(dropPoint.x, dropPoint.y));
      // The header holds the offset of the path (8), the client x and y, and a flag for a drop
      // outside the client area, at bytes 0, 2, 4 and 6. Only low bytes are stored, so a
      // coordinate must stay below 256; here they are 36 and 40.
      b[0] = 8;
      b[2] = static_cast<uint8_t>(c.x);
      b[4] = static_cast<uint8_t>(c.y);
      b[6] = hit == HTCLIENT ? 0 : 1;
      std::memcpy(b + 8, "C:\\README.TXT", 13);
      GlobalUnlock(block);
      // From here the block belongs to the receiver, which frees it with DragFinish; the sender
      // must not touch it again.
      PostMessage(over, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
      return true;
    }
    if (h == target && m == WM_DROPFILES) {
      HDROP drop = reinterpret_cast<HDROP>(w);
      char name[80];
      DragQueryFile(drop, 0, name, sizeof name);
      received = name;
      inClient = DragQueryPoint(drop, &receivedAt);
      DragFinish(drop);
    }
    return false;
  };
  size_t blocks = GlobalBlockCount();
  bot_.DragCells(3, 2, 25, 3);  // from the list's client into the editor's
  EXPECT_EQ(received, "C:\\README.TXT");
  EXPECT_TRUE(inClient);
  // The editor starts at column 20 and its frame takes one cell, so its client area starts at cell
  // (21, 1) and the point is (36, 40).
  EXPECT_EQ(receivedAt, (POINT{(25 - 21) * 8 + 4, (3 - 1) * 16 + 8}));
  EXPECT_EQ(GlobalBlockCount(), blocks);  // the receiver freed it
  // Released over the source itself: no drop.
  received.clear();
  // The source lacks the accept-files style, so over is null at the release and the handler leaves
  // before it allocates a block.
  bot_.DragCells(3, 2, 5, 3);
  EXPECT_TRUE(received.empty());
}

TEST_F(InputTest, CaptionMarksSendSystemCommands) {
  HWND top = Top("Marks", 0, 0, 240, 96);  // 30 x 6 cells
  bot_.RunUntilIdle();
  // ┌─[■]──── Marks ────[▼][▲]─┐ on the top row.
  EXPECT_EQ(Row(0, 2, 3), "[\u25A0]");
  EXPECT_EQ(Row(0, 22, 6), "[\u25BC][\u25B2]");
  seen_.clear();
  // Each mark is three cells wide and is clicked on its middle cell: 26 for maximise, 23 for
  // minimise and 3 for close.
  bot_.ClickCell(26, 0);
  EXPECT_TRUE(IsZoomed(top));
  EXPECT_EQ(Messages(top, WM_SYSCOMMAND).at(0).wParam, SC_MAXIMIZE);
  // Taken from the window's present box, since maximising has moved its right edge.
  bot_.ClickCell(bot_.CellBox(top).right - 2, 0);  // the restore mark of the maximised window
  EXPECT_FALSE(IsZoomed(top));
  bot_.ClickCell(23, 0);
  EXPECT_TRUE(IsIconic(top));
  // The window must be back in its normal place before cell (3, 0) is its close mark again.
  ShowWindow(top, SW_RESTORE);
  bot_.ClickCell(3, 0);
  EXPECT_FALSE(IsWindow(top));
}

TEST_F(InputTest, DraggingTheCaptionMovesTheWindow) {
  HWND top = Top("Move", 0, 0, 160, 64);
  bot_.DragCells(10, 0, 14, 3);
  RECT r;
  GetWindowRect(top, &r);
  // Four columns and three rows make 32 and 48 pixels; the size stays 160 by 64.
  EXPECT_EQ(r, (RECT{4 * 8, 3 * 16, 4 * 8 + 160, 3 * 16 + 64}));
}

TEST_F(InputTest, ScrollBarClicksSendTheirCodes) {
  // A 12 x 8 cell box with a frame: the vertical bar on column 10, rows 1..5
  // (arrows on rows 1 and 5, a track of three cells between), the horizontal
  // bar on row 6.
  HWND top = Top("S", 0, 0, 96, 128, WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL);
  SetScrollRange(top, SB_VERT, 0, 10, FALSE);
  SetScrollPos(top, SB_VERT, 5, FALSE);
  bot_.RunUntilIdle();
  // Position 5 of 0..10 shows the thumb on the middle track cell.
  EXPECT_EQ(Row(1, 10, 1), "\u25B2");
  EXPECT_EQ(Row(2, 10, 1), "\u2591");
  EXPECT_EQ(Row(3, 10, 1), "\u25A0");
  EXPECT_EQ(Row(5, 10, 1), "\u25BC");
  struct Case {
    int row;
    WORD code;
  };
  // Rows 2 and 4 are the track above and below the thumb. The window ignores the codes, so the
  // thumb stays on row 3 and the cases do not disturb each other.
  const Case cases[] = {{1, SB_LINEUP}, {5, SB_LINEDOWN}, {2, SB_PAGEUP}, {4, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    seen_.clear();
    bot_.ClickCell(10, c.row);
    auto v = Messages(top, WM_VSCROLL);
    // A click gives its code and then SB_ENDSCROLL, even though it scrolls a single step.
    ASSERT_EQ(v.size(), 2u) << c.row;
    EXPECT_EQ(LOWORD(v[0].wParam), c.code) << c.row;
    EXPECT_EQ(LOWORD(v[1].wParam), SB_ENDSCROLL) << c.row;
    EXPECT_EQ(v[0].lParam, 0) << c.row;
  }
  seen_.clear();
  bot_.ClickCell(1, 6);
  ASSERT_FALSE(Messages(top, WM_HSCROLL).empty());
  EXPECT_EQ(LOWORD(Messages(top, WM_HSCROLL)[0].wParam), SB_LINELEFT);
  // Dragging the thumb: track messages while it moves, the position at release.
  seen_.clear();
  bot_.DragCells(10, 3, 10, 4);
  auto v = Messages(top, WM_VSCROLL);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(LOWORD(v[0].wParam), SB_THUMBTRACK);
  // The three track cells stand for positions 0, 5 and 10, so row 4, the last of them, gives 10.
  EXPECT_EQ(HIWORD(v[0].wParam), 10);
  EXPECT_EQ(LOWORD(v[1].wParam), SB_THUMBPOSITION);
  EXPECT_EQ(HIWORD(v[1].wParam), 10);
  EXPECT_EQ(LOWORD(v[2].wParam), SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(top, SB_VERT), 5);  // the window moves the thumb itself
}

// The thumb follows the pointer while it is dragged, even for a window that
// moves nothing before it is let go; afterwards the bar shows the window's
// own position again.
TEST_F(InputTest, ADraggedThumbIsDrawnUnderThePointerUntilLetGo) {
  // Vertical bar on column 10: arrows on rows 1 and 8, a track of six cells
  // on rows 2..7 for the positions 0..5.
  HWND top = Top("S", 0, 0, 96, 160, WS_POPUP | WS_BORDER | WS_VSCROLL);
  // Six positions on six cells: position n is drawn on row 2 + n.
  SetScrollRange(top, SB_VERT, 0, 5, FALSE);
  bot_.RunUntilIdle();
  // Gives the row of the thumb, or -1 when none is drawn, and fails the test if an old thumb was
  // left behind beside the new one.
  auto thumbRow = [&] {
    int found = -1;
    for (int row = 2; row <= 7; ++row) {
      if (Row(row, 10, 1) == "\u25A0") {
        EXPECT_EQ(found, -1) << "two thumbs";
        found = row;
      }
    }
    return found;
  };
  ASSERT_EQ(thumbRow(), 2);
  struct Step {
    const char* name;
    int row;
    int thumbRow;
  };
  // Rows beyond the track are held to its ends: 11 gives row 7 and 0 gives row 2. The drag goes on
  // all the same, as the steps after them show.
  const Step steps[] = {
      {"pressed on the thumb", 2, 2}, {"dragged down", 5, 5},
      {"past the track", 11, 7},      {"back up", 3, 3},
      {"to the top again", 0, 2},     {"down once more", 6, 6},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    if (i == 0) {
      display_.InjectPress(10, s.row);
    } else {
      // One press and then moves only, so all the steps belong to a single drag until the release
      // below.
      display_.InjectMove(10, s.row);
    }
    bot_.RunUntilIdle();
    EXPECT_EQ(thumbRow(), s.thumbRow) << s.name;
    // The drawn thumb moves but the stored position does not, as this window answers none of the
    // scroll messages.
    EXPECT_EQ(GetScrollPos(top, SB_VERT), 0) << s.name;
  }
  display_.InjectRelease(10, 6);
  bot_.RunUntilIdle();
  EXPECT_EQ(thumbRow(), 2) << "the window did not take the new position";
  SetScrollPos(top, SB_VERT, 4, TRUE);
  bot_.RunUntilIdle();
  EXPECT_EQ(thumbRow(), 6);
}

TEST_F(InputTest, AnEmptyScrollRangeHidesTheBarAndWidensTheClientArea) {
  HWND top = Top("S", 0, 0, 96, 128, WS_POPUP | WS_BORDER | WS_VSCROLL);
  RECT r;
  GetClientRect(top, &r);
  // Of the 12 columns the border takes two and the bar one, leaving 9.
  EXPECT_EQ(r.right, 9 * 8);
  seen_.clear();
  // With equal ends there is nothing to scroll: the style bit goes, the client area gains the
  // bar's column, and the window hears of it through exactly one WM_SIZE. A real range brings the
  // bar back.
  SetScrollRange(top, SB_VERT, 0, 0, TRUE);
  GetClientRect(top, &r);
  EXPECT_EQ(r.right, 10 * 8);
  EXPECT_FALSE(GetWindowLong(top, GWL_STYLE) & WS_VSCROLL);
  ASSERT_EQ(Count(top, WM_SIZE), 1u);
  EXPECT_EQ(LOWORD(Messages(top, WM_SIZE)[0].lParam), 10 * 8);
  SetScrollRange(top, SB_VERT, 0, 3, TRUE);
  GetClientRect(top, &r);
  EXPECT_EQ(r.right, 9 * 8);
}

TEST_F(InputTest, WheelScrollsTheWindowWithAVerticalBar) {
  HWND top = Top("W", 0, 0, 160, 96, WS_POPUP | WS_VSCROLL);
  HWND kid = Child(top, 1, 0, 0, 40, 32);
  seen_.clear();
  // The pointer is over the child, which has no scroll bar, so the wheel message must go to the
  // parent that has one. A negative turn scrolls down.
  display_.InjectWheel(1, 0, -1);
  bot_.RunUntilIdle();
  auto v = Messages(top, WM_VSCROLL);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(LOWORD(v[0].wParam), SB_LINEDOWN);
  EXPECT_EQ(Count(kid, WM_VSCROLL), 0u);
}

}  // namespace
}  // namespace wintest
