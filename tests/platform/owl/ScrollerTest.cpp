// TScroller on a real window: ranges, page sizes from the client area, the
// SB_ codes arriving as scroll messages, thumb tracking and the origin.
#include <memory>
#include <string>

#include "OwlFixture.h"
#include "owl/Scroller.h"
#include "owl/Window.h"

namespace {

using namespace win;

// Draws "LINE n" on row n of its own numbering: at the scrolled position
// when the scroller moves the origin, else always from the top.
class Lines : public owl::TWindow {
 public:
  // Sizes are in pixels of 8 by 16 cells, so 30 * 8 is 30 columns.
  Lines() : TWindow(nullptr, "Lines") {
    Attr.Style = WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL;
    Attr.X = Attr.Y = 0;
    Attr.W = 30 * 8;
    Attr.H = 11 * 16;  // 10 rows above the horizontal bar
    // Units of 8 by 16 pixels, with ranges of 20 across and 10 down. Built in the constructor so
    // that it already exists when the size response dereferences it.
    Scroller = std::make_unique<owl::TScroller>(this, 8, 16, 20, 10);
  }
  const char* GetClassName() override { return "OwlTestLines"; }
  void Paint(HDC dc, PAINTSTRUCT&) override {
    for (int i = 0; i < 20; ++i) TextOut(dc, 0, i * 16, "LINE " + std::to_string(i));
  }
  // What the page size was when this window's own size response ran.
  int pageSeen = -1;

 private:
  // The entry for WM_SIZE replaces the base one, so the base response is called explicitly before
  // the page size is noted.
  void WMSize(owl::TMessage& msg) {
    TWindow::WMSize(msg);
    pageSeen = Scroller->YPage;
  }
  OWL_RESPONSE_TABLE(Lines, owl::TWindow)
};

const owl::TResponseTable<Lines> Lines::Responses = {
    {owl::kOnMessage, WM_SIZE, &Lines::WMSize},
};

class ScrollerTest : public OwlTest {
 protected:
  void SetUp() override {
    // The application owns the window and the window owns its scroller; both members only borrow.
    window = app.MakeWindow(std::make_unique<Lines>());
    ASSERT_NE(window, nullptr);
    scroller = window->Scroller.get();
    automation.RunUntilIdle();
  }
  int ClientRows() {
    RECT r;
    GetClientRect(window->HWindow, &r);
    // The division drops a partly visible row.
    return r.bottom / 16;
  }
  Lines* window = nullptr;
  owl::TScroller* scroller = nullptr;
};

TEST_F(ScrollerTest, PageSizesFollowTheClientAreaBeforeTheWindowsOwnSizeResponse) {
  const int rows = ClientRows();
  ASSERT_GT(rows, 2);
  // A page is one line less than the visible rows: 10 rows give 9.
  EXPECT_EQ(scroller->YPage, rows - 1);
  EXPECT_EQ(window->pageSeen, rows - 1);

  // Seven rows less the horizontal bar leave 6, so the page becomes 5. Nothing is pumped before
  // the checks, so the size message must arrive within MoveWindow.
  MoveWindow(window->HWindow, 0, 0, 30 * 8, 7 * 16, TRUE);
  EXPECT_EQ(scroller->YPage, ClientRows() - 1);
  EXPECT_EQ(window->pageSeen, ClientRows() - 1);
  EXPECT_LT(ClientRows(), rows);
}

TEST_F(ScrollerTest, ScrollCodesMoveWithinTheRange) {
  // Expected values are computed from the page, so they follow the client height. With a page of
  // 9, page down from 1 gives min(10, 10), and page up from 9 gives max(0, 0).
  const long page = scroller->YPage;
  struct Case {
    const char* name;
    long from;
    WORD code;
    int thumb;
    bool track;
    long expected;
  };
  const Case cases[] = {
      {"line down", 0, SB_LINEDOWN, 0, true, 1},
      {"line up at the top stays", 0, SB_LINEUP, 0, true, 0},
      {"line down at the end stays", 10, SB_LINEDOWN, 0, true, 10},
      {"page down", 1, SB_PAGEDOWN, 0, true, std::min(10L, 1 + page)},
      {"page down near the end stops at the range", 9, SB_PAGEDOWN, 0, true, 10},
      {"page up", 9, SB_PAGEUP, 0, true, std::max(0L, 9 - page)},
      {"top", 6, SB_TOP, 0, true, 0},
      {"bottom", 2, SB_BOTTOM, 0, true, 10},
      {"thumb let go", 2, SB_THUMBPOSITION, 7, false, 7},
      {"thumb past the range", 2, SB_THUMBPOSITION, 50, false, 10},
      {"thumb dragged, not tracking", 2, SB_THUMBTRACK, 7, false, 2},
      {"thumb dragged, tracking", 2, SB_THUMBTRACK, 7, true, 7},
      {"end of scroll changes nothing", 4, SB_ENDSCROLL, 0, true, 4},
  };
  for (const Case& c : cases) {
    // All cases share one scroller, so each sets its own start and track mode first.
    scroller->ScrollTo(0, c.from);
    scroller->TrackMode = c.track;
    // The code travels in the low word and the thumb position in the high word.
    SendMessage(window->HWindow, WM_VSCROLL, MAKEWPARAM(c.code, static_cast<WORD>(c.thumb)), 0);
    EXPECT_EQ(scroller->YPos, c.expected) << c.name;
    EXPECT_EQ(GetScrollPos(window->HWindow, SB_VERT), c.expected) << c.name;
    EXPECT_EQ(scroller->XPos, 0) << c.name;
  }
}

TEST_F(ScrollerTest, HorizontalCodesUseTheirOwnRangeAndLeaveTheVerticalPosition) {
  // A nonzero vertical position makes it visible if a horizontal code moves the wrong axis.
  scroller->ScrollTo(0, 3);
  SendMessage(window->HWindow, WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  EXPECT_EQ(scroller->XPos, 20);
  SendMessage(window->HWindow, WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0), 0);
  EXPECT_EQ(scroller->XPos, 19);
  SendMessage(window->HWindow, WM_HSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  EXPECT_EQ(scroller->XPos, 0);
  EXPECT_EQ(scroller->YPos, 3);
  EXPECT_EQ(GetScrollPos(window->HWindow, SB_HORZ), 0);
}

TEST_F(ScrollerTest, ShrinkingTheRangePullsThePositionIn) {
  scroller->ScrollTo(15, 8);
  scroller->SetRange(4, 5);
  EXPECT_EQ(scroller->XPos, 4);
  EXPECT_EQ(scroller->YPos, 5);
  // Starts at -1 so that a call that writes nothing cannot pass for a range of 5.
  int lo = -1, hi = -1;
  GetScrollRange(window->HWindow, SB_VERT, &lo, &hi);
  EXPECT_EQ(hi, 5);
  EXPECT_EQ(GetScrollPos(window->HWindow, SB_VERT), 5);
  // A negative range means nothing to scroll.
  scroller->SetRange(-3, -1);
  EXPECT_EQ(scroller->XRange, 0);
  EXPECT_EQ(scroller->YPos, 0);
}

TEST_F(ScrollerTest, WithoutAutoOriginTheWindowDrawsFromTheTopItself) {
  // Line takes a screen row, so the window's top row is looked up first.
  const int top = automation.CellBox(window->HWindow).top;
  scroller->ScrollTo(0, 2);
  automation.RunUntilIdle();
  // The origin followed the position: line 2 is on the first row.
  EXPECT_NE(automation.Line(top).find("LINE 2"), std::string::npos) << automation.ScreenText();

  scroller->AutoOrg = false;
  scroller->ScrollTo(0, 3);
  InvalidateRect(window->HWindow, nullptr, TRUE);
  automation.RunUntilIdle();
  EXPECT_NE(automation.Line(top).find("LINE 0"), std::string::npos) << automation.ScreenText();
}

}  // namespace
