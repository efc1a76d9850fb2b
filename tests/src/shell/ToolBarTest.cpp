// The toolbar on a headless screen: real presses, moves and releases on its
// cells, what each button shows while the mouse is held, and the commands
// that reach the frame as posted WM_COMMAND messages.
//
// Screen geometry of the program's buttons (one cell is 8 pixels wide, the
// mouse reports the centre of a cell, x = 8 * column + 4):
//   Keyword Search  x 12..35 -> columns 1-3 (columns 1, 2, 3 at x 12, 20, 28)
//   Wildcard Search x 36..59 -> columns 4-6 (column 4 at x 36, the left edge)
//   gap             x 60..71 -> columns 7-8 (x 60 and 68)
//   Log Disk(s)     x 72..95 -> columns 9-11
// Rows 0 and 1 (y 8 and 24) are both inside the buttons (y 3..24).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/HeadlessDisplay.h"
#include "owl/Application.h"
#include "owl/MDIFrame.h"
#include "owl/Window.h"
#include "shell/ToolBar.h"
#include "shell/ToolItem.h"
#include "win/Automation.h"
#include "win/Windows.h"

namespace {

using namespace win;
using shell::TToolBar;
using shell::TToolItem;

// The headless display, the default frame width and the expected strip width all use this: 80
// columns of 8 pixels make 640.
constexpr int kScreenColumns = 80;
// Must differ from 104, 105 and 111, because CmButton looks an item up by its command alone.
constexpr int kLatchCommand = 120;

// One face per button picture: upper case up, lower case down.
void RegisterFaces() {
  // The art is three letters because a 24-pixel picture covers three cells of 8 pixels, one letter
  // per cell.
  struct Face {
    const char* name;
    const char* art;
  };
  const Face faces[] = {
      {"KEY_SEARCH_UP", "KKK"},      {"KEY_SEARCH_DN", "kkk"}, {"WILDCARD_SEARCH_UP", "WWW"},
      {"WILDCARD_SEARCH_DN", "www"}, {"LOG_DISK_UP", "LLL"},   {"LOG_DISK_DN", "lll"},
      {"LATCH_UP", "TTT"},           {"LATCH_DN", "ttt"},
  };
  // Each picture has the 24 by 22 size of the buttons. Its art is a single row, which is why the
  // tests look for the letters on row 0.
  for (const Face& face : faces) {
    Picture picture;
    picture.pixelWidth = 24;
    picture.pixelHeight = 22;
    picture.rows = {face.art};
    picture.fg = display::kBlack;
    picture.bg = display::kLightGray;
    RegisterBitmapResource(face.name, picture);
  }
}

// Stands in for the main frame: a top-level window that answers the
// toolbar's commands and notes how each one arrived.
class Frame : public owl::TWindow {
 public:
  // The receiver is kept because a command handled by the frame can still be addressed to the
  // toolbar. pressedWhenHandled is the item's state at the moment of handling, or -1 if no item
  // has that command.
  struct Arrival {
    int command;
    HWND receiver;
    LPARAM lParam;
    int16_t pressedWhenHandled;
  };

  // A borderless popup at 0,0 makes the frame's client coordinates equal the screen's, so the cell
  // table at the top holds without conversion. At 10 rows it reaches well below the 29-pixel
  // strip, which leaves room to drag off the toolbar, for example to row 5.
  explicit Frame(int columns) : TWindow(nullptr, "Frame") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.X = Attr.Y = 0;
    Attr.W = columns * kCellWidth;
    Attr.H = 10 * kCellHeight;
  }
  const char* GetClassName() override { return "ToolBarTestFrame"; }

  // Has to be set before any command arrives, since CmButton dereferences it. MakeBar does this
  // right after creating the bar.
  TToolBar* toolbar = nullptr;
  std::vector<Arrival> arrivals;
  std::vector<int> Commands() const {
    std::vector<int> ids;
    for (const Arrival& a : arrivals) ids.push_back(a.command);
    return ids;
  }

 protected:
  // One handler serves every button. It reads Pressed while the command is being handled, so a
  // test can tell whether the button had already come up by then.
  void CmButton(owl::TMessage& msg) {
    int16_t pressed = -1;
    for (const auto& item : toolbar->Items) {
      if (item->Command == msg.Id()) pressed = item->Pressed;
    }
    arrivals.push_back({msg.Id(), msg.Receiver, msg.LParam, pressed});
  }

  OWL_RESPONSE_TABLE(Frame, owl::TWindow)
};

// A command reaches CmButton only through an entry here, so a test that clicks an item with a new
// number needs a new line. Items 130 and 131 of the border test have none because they are never
// clicked.
const owl::TResponseTable<Frame> Frame::Responses = {
    {owl::kOnCommand, 104, &Frame::CmButton},
    {owl::kOnCommand, 105, &Frame::CmButton},
    {owl::kOnCommand, 111, &Frame::CmButton},
    {owl::kOnCommand, kLatchCommand, &Frame::CmButton},
};

class ToolBarTest : public ::testing::Test {
 protected:
  // The pictures are registered before any item exists, because an item looks its bitmaps up in
  // its constructor and keeps null for a name that isn't found.
  ToolBarTest() { RegisterFaces(); }

  // The frame with the toolbar and the program's three buttons, made the
  // way the frame's setup makes them.
  void MakeBar(int frameColumns = kScreenColumns) {
    // The frame comes first: it is the parent passed to the toolbar, and Button() hands it to
    // every item.
    frame = app.MakeWindow(std::make_unique<Frame>(frameColumns));
    ASSERT_NE(frame, nullptr);
    bar = app.MakeWindow(std::make_unique<TToolBar>(frame, 29));
    ASSERT_NE(bar, nullptr);
    frame->toolbar = bar;
    // The order of these calls fixes the indexes the tests use: Items[0] is 105, Items[1] is 111
    // and Items[2] is 104. The first two touch, as 12 + 24 = 36, while the second ends at 60 and
    // leaves a gap up to 72.
    bar->Add(Button(105, 12, "KEY_SEARCH_UP", "KEY_SEARCH_DN"));
    bar->Add(Button(111, 36, "WILDCARD_SEARCH_UP", "WILDCARD_SEARCH_DN"));
    bar->Add(Button(104, 72, "LOG_DISK_UP", "LOG_DISK_DN"));
    // Lets creation and the first painting finish, so that a test starts from a drawn, quiet
    // screen.
    automation.RunUntilIdle();
  }
  std::unique_ptr<TToolItem> Button(int16_t command, int16_t x, const char* up, const char* down,
                                    const char* kind = "Button") {
    // With y 3 and height 22 the rectangle ends at 25, exclusive. The two closing "N" switch off
    // bevel and border.
    return std::make_unique<TToolItem>(frame, kind, command, x, 3, 24, 22, up, down, "N", "N");
  }

  const display::Cell& CellAt(int x, int y) {
    // Refreshing first brings finished drawing onto the shown screen; without it a test could read
    // the previous picture.
    system.Refresh();
    return display.Shown().At(x, y);
  }
  // The first cell of each button picture on row 0, left to right.
  std::string Faces(std::vector<int> columns = {1, 4, 9}) {
    // One cell per button is enough, as each picture repeats a single letter. "KwL" means that
    // only the middle button is down.
    std::string faces;
    for (int x : columns) faces += static_cast<char>(CellAt(x, 0).ch);
    return faces;
  }

  // Members are built in this order and destroyed in reverse, so the application goes before the
  // window system and the display it runs on. The window pointers below only observe: ownership
  // went into MakeWindow.
  display::HeadlessDisplay display{kScreenColumns, 12};
  WindowSystem system{display};
  Automation automation{system, display};
  owl::TApplication app{"ToolBarTest", GetModuleHandle(nullptr), nullptr, "", SW_SHOW};
  Frame* frame = nullptr;
  TToolBar* bar = nullptr;
};

TEST_F(ToolBarTest, WindowSitsAtTheTopAsWideAsTheScreenEvenInANarrowFrame) {
  // The frame is 320 pixels wide here, half of what the toolbar is expected to take.
  MakeBar(40);
  HWND hwnd = bar->HWindow;
  char name[32];
  GetClassName(hwnd, name, sizeof name);
  EXPECT_STREQ(name, "TToolBar");
  EXPECT_EQ(GetClassLong(hwnd, GCL_HBRBACKGROUND),
            reinterpret_cast<LONG_PTR>(GetStockObject(LTGRAY_BRUSH)));
  EXPECT_EQ(GetParent(hwnd), frame->HWindow);
  const LONG_PTR style = GetWindowLong(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_TRUE(style & WS_CLIPSIBLINGS);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r, (RECT{0, 0, kScreenColumns * kCellWidth, 29}));
  EXPECT_EQ(bar->Height, 29);

  // White line along the top row, black along the bottom one, buttons up;
  // the frame's edge cuts the strip off.
  EXPECT_EQ(Faces(), "KWL");
  // Column 20 starts at x 160, past the last button's end at 96 and still inside the frame, so
  // only the strip's own lines show there.
  EXPECT_EQ(CellAt(20, 0).fg, display::kWhite);
  EXPECT_NE(CellAt(20, 0).ch, U' ');
  EXPECT_EQ(CellAt(20, 1).fg, display::kBlack);
  EXPECT_NE(CellAt(20, 1).ch, U' ');
  // Column 50 starts at x 400. The toolbar window extends that far, but its parent ends at 320 and
  // clips it.
  EXPECT_NE(CellAt(50, 0).fg, display::kWhite) << automation.ScreenText();
  // Showing the toolbar must not take the keyboard focus.
  EXPECT_NE(GetFocus(), hwnd);
}

// The main frame is an MDI frame, whose children are MDI children unless
// they say otherwise: the toolbar must stay a plain child of the frame.
class MdiFrame : public owl::TMDIFrame {
 public:
  MdiFrame() : TMDIFrame("Ferrow", nullptr) {}
  std::vector<int> commands;

 protected:
  void CmKeywordSearch(owl::TMessage& msg) { commands.push_back(msg.Id()); }

  OWL_RESPONSE_TABLE(MdiFrame, owl::TMDIFrame)
};

const owl::TResponseTable<MdiFrame> MdiFrame::Responses = {
    {owl::kOnCommand, 105, &MdiFrame::CmKeywordSearch},
};

TEST_F(ToolBarTest, InAnMdiFrameTheToolbarIsAPlainChildAndItsCommandsReachTheFrame) {
  MdiFrame* mdi = app.MakeWindow(std::make_unique<MdiFrame>());
  ASSERT_NE(mdi, nullptr);
  mdi->Show(SW_SHOW);
  TToolBar* strip = app.MakeWindow(std::make_unique<TToolBar>(mdi, 29));
  ASSERT_NE(strip, nullptr);
  strip->Add(std::make_unique<TToolItem>(mdi, "Button", 105, 12, 3, 24, 22, "KEY_SEARCH_UP",
                                         "KEY_SEARCH_DN", "N", "N"));
  // The frame's layout: the MDI client below the toolbar.
  RECT client;
  GetClientRect(mdi->HWindow, &client);
  // Starting at y 29 and losing 29 pixels of height keeps the client off the strip, so the click
  // below lands on the toolbar.
  MoveWindow(mdi->ClientWnd->HWindow, 0, 29, client.right, client.bottom - 29, TRUE);
  automation.RunUntilIdle();
  EXPECT_EQ(GetParent(strip->HWindow), mdi->HWindow);
  EXPECT_FALSE(strip->IsMDIChildWindow());

  POINT origin{0, 0};
  ClientToScreen(strip->HWindow, &origin);
  // The MDI frame's client area need not start at the screen's corner, so the cell is counted from
  // the strip's origin. Two columns in is x 20 and one row down is y 24, both inside the button.
  automation.ClickCell(origin.x / kCellWidth + 2, origin.y / kCellHeight + 1);
  EXPECT_EQ(mdi->commands, std::vector<int>{105});
}

TEST_F(ToolBarTest, PushButtonsFollowThePointerAndSendOnlyOnAReleaseOverThePressedButton) {
  MakeBar();
  enum Act { kPress, kMove, kRelease };
  // The faces are those expected once this step has been fully processed.
  struct Step {
    Act act;
    int x, y;  // screen cell
    const char* faces;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> commands;
  };
  // Column 3 reports x 28 and column 4 reports x 36, so one cell separates the first button from
  // the second. Column 7 reports x 60, exactly the second button's exclusive right edge, and so
  // belongs to the gap.
  const Case cases[] = {
      {"click each button",
       {{kPress, 2, 1, "kWL"},
        {kRelease, 2, 1, "KWL"},
        {kPress, 5, 0, "KwL"},
        {kRelease, 5, 0, "KWL"},
        {kPress, 10, 1, "KWl"},
        {kRelease, 10, 1, "KWL"}},
       {105, 111, 104}},
      {"move off the toolbar and release there",
       {{kPress, 2, 1, "kWL"}, {kMove, 2, 5, "KWL"}, {kRelease, 2, 5, "KWL"}},
       {}},
      {"move off and back, release over it",
       {{kPress, 2, 0, "kWL"}, {kMove, 2, 5, "KWL"}, {kMove, 3, 1, "kWL"}, {kRelease, 3, 1, "KWL"}},
       {105}},
      {"slide onto the neighbour and release there",
       {{kPress, 3, 0, "kWL"}, {kMove, 5, 0, "KWL"}, {kRelease, 5, 0, "KWL"}},
       {}},
      {"press on the gap's first pixel, release on a button",
       {{kPress, 7, 0, "KWL"}, {kMove, 10, 0, "KWL"}, {kRelease, 10, 0, "KWL"}},
       {}},
      {"press in the gap, release on the first button",
       {{kPress, 8, 1, "KWL"}, {kMove, 2, 1, "KWL"}, {kRelease, 2, 1, "KWL"}},
       {}},
      {"the first button's right edge is the second button",
       {{kPress, 4, 0, "KwL"}, {kRelease, 4, 0, "KWL"}},
       {111}},
  };
  for (const Case& c : cases) {
    // All cases share one toolbar, so the record is emptied here, and each case has to end with
    // the mouse released and every button up.
    frame->arrivals.clear();
    for (const Step& s : c.steps) {
      switch (s.act) {
        case kPress:
          display.InjectPress(s.x, s.y);
          break;
        case kMove:
          display.InjectMove(s.x, s.y);
          break;
        case kRelease:
          display.InjectRelease(s.x, s.y);
          break;
      }
      // Handles the input, the repaint and any posted command before the checks, so each step is
      // judged on its own.
      automation.RunUntilIdle();
      EXPECT_EQ(Faces(), s.faces) << c.name << ", step at " << s.x << "," << s.y;
      // The mouse stays with the toolbar from the press to the release.
      EXPECT_EQ(GetCapture(), s.act == kRelease ? nullptr : bar->HWindow) << c.name;
      // Tracking and capture begin with a press in the gap too, where no button goes down. That is
      // why sliding from the gap onto a button neither presses it nor sends anything.
      EXPECT_EQ(bar->Tracking, s.act == kRelease ? 0 : 1) << c.name;
    }
    EXPECT_EQ(frame->Commands(), c.commands) << c.name;
    for (const auto& item : bar->Items) EXPECT_EQ(item->Pressed, 0) << c.name;
  }
}

TEST_F(ToolBarTest, CommandIsPostedToTheToolbarAndHandledAfterTheButtonIsUp) {
  MakeBar();
  std::vector<MSG> taken;
  // Returning false lets the message continue to its window, so the same click is seen both here
  // and in the frame's arrivals.
  system.SetMessageFilter([&](MSG& msg) {
    if (msg.message == WM_COMMAND) taken.push_back(msg);
    return false;
  });
  automation.ClickCell(10, 0);
  // The filter refers to the local vector, so it is removed before that goes out of scope.
  system.SetMessageFilter(nullptr);

  // Taken from the queue, so posted and not sent.
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].hwnd, bar->HWindow);
  EXPECT_EQ(taken[0].wParam, 104u);
  EXPECT_EQ(taken[0].lParam, 0);
  ASSERT_EQ(frame->arrivals.size(), 1u);
  EXPECT_EQ(frame->arrivals[0].command, 104);
  EXPECT_EQ(frame->arrivals[0].receiver, bar->HWindow);
  EXPECT_EQ(frame->arrivals[0].lParam, 0);
  // Zero, not -1: the item was found, and it was already up.
  EXPECT_EQ(frame->arrivals[0].pressedWhenHandled, 0);
}

TEST_F(ToolBarTest, DisabledItemIsDrawnGreyedAndIgnoresTheMouse) {
  MakeBar();
  bar->Items[0]->Enabled = 0;
  // Enabled is a plain field and setting it draws nothing, so the repaint is asked for here.
  InvalidateRect(bar->HWindow, nullptr, TRUE);
  automation.RunUntilIdle();
  EXPECT_EQ(Faces(), "KWL");
  // Greying changes the colour and leaves the letter alone, so Faces() can't show it and the
  // foreground is checked instead.
  EXPECT_EQ(CellAt(1, 0).fg, display::kDarkGray);
  EXPECT_EQ(CellAt(4, 0).fg, display::kBlack);

  automation.ClickCell(2, 1);
  // A press that starts on the disabled button must not arm the enabled neighbour it slides onto.
  display.InjectPress(2, 0);
  display.InjectMove(5, 0);
  display.InjectRelease(5, 0);
  automation.RunUntilIdle();
  EXPECT_TRUE(frame->arrivals.empty());
  EXPECT_EQ(bar->Items[0]->Pressed, 0);
  EXPECT_EQ(bar->PressedItem, nullptr);
  EXPECT_EQ(Faces(), "KWL");
  EXPECT_EQ(CellAt(1, 0).fg, display::kDarkGray);
}

TEST_F(ToolBarTest, LatchingButtonSendsOnEachPressAndKeepsItsStateOnTheRelease) {
  MakeBar();
  // x 100..123: columns 12-14.
  bar->Add(std::make_unique<TToolItem>(frame, "Latch", kLatchCommand, 100, 3, 24, 22, "LATCH_UP",
                                       "LATCH_DN", "N", "N"));
  InvalidateRect(bar->HWindow, nullptr, TRUE);
  automation.RunUntilIdle();
  const std::vector<int> columns = {1, 12};

  display.InjectPress(13, 0);
  automation.RunUntilIdle();
  // The button is down and its command has arrived while the mouse is still held: a latch acts on
  // the press.
  EXPECT_EQ(Faces(columns), "Kt");
  EXPECT_EQ(frame->Commands(), std::vector<int>{kLatchCommand});
  // Moving away and releasing there changes nothing.
  display.InjectMove(2, 0);
  // Column 2 lies over Keyword Search, yet that button sends nothing, as the press didn't begin on
  // it.
  display.InjectRelease(2, 0);
  automation.RunUntilIdle();
  EXPECT_EQ(Faces(columns), "Kt");
  EXPECT_EQ(bar->Items[3]->Pressed, 1);

  // The second press flips the latch from 1 back to 0 and sends again, so both directions give a
  // command.
  automation.ClickCell(13, 1);
  EXPECT_EQ(Faces(columns), "KT");
  EXPECT_EQ(frame->Commands(), (std::vector<int>{kLatchCommand, kLatchCommand}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ToolBarTest, SetItemStateChangesTheFirstMatchingItemWithoutRepainting) {
  MakeBar();
  bar->SetItemState(111, 1);
  // No item has this number, and the checks below show that nothing changed because of it.
  bar->SetItemState(999, 1);
  EXPECT_EQ(bar->Items[1]->Pressed, 1);
  EXPECT_EQ(bar->Items[0]->Pressed + bar->Items[2]->Pressed, 0);
  automation.RunUntilIdle();
  // The state is already 1, but the old picture stays until something invalidates the window.
  EXPECT_EQ(Faces(), "KWL");
  InvalidateRect(bar->HWindow, nullptr, TRUE);
  automation.RunUntilIdle();
  EXPECT_EQ(Faces(), "KwL");

  // The press flips the button up, so the release over it sends nothing.
  display.InjectPress(5, 1);
  automation.RunUntilIdle();
  EXPECT_EQ(Faces(), "KWL");
  display.InjectRelease(5, 1);
  automation.RunUntilIdle();
  EXPECT_TRUE(frame->arrivals.empty());
  EXPECT_EQ(Faces(), "KWL");
}

TEST_F(ToolBarTest, ItemTakesItsOptionsAndRectangleFromTheConstructor) {
  MakeBar();
  struct Case {
    const char* kind;
    const char* bevel;
    const char* border;
    int16_t isButton, hasBevel, hasBorder;
  };
  // The kind must match "Button" exactly: "button" and "Buttons" both give 0. For bevel and border
  // only a leading capital Y counts, so "YN" and "Yes" give 1, while "y", an empty string and null
  // give 0.
  const Case cases[] = {
      {"Button", "N", "N", 1, 0, 0},     {"Latch", "Y", "Yes", 0, 1, 1},
      {"button", "y", "", 0, 0, 0},      {"Buttons", "YN", "N", 0, 1, 0},
      {"Button", nullptr, "Y", 1, 0, 1},
  };
  for (const Case& c : cases) {
    TToolItem item(frame, c.kind, 7, 12, 3, 24, 22, "KEY_SEARCH_UP", nullptr, c.bevel, c.border);
    EXPECT_EQ(item.IsButton, c.isButton) << c.kind;
    EXPECT_EQ(item.Bevel, c.hasBevel) << c.kind << " " << (c.bevel ? c.bevel : "null");
    EXPECT_EQ(item.Border, c.hasBorder) << c.kind << " " << c.border;
    EXPECT_EQ(item.Pressed, 0);
    EXPECT_EQ(item.Enabled, 1);
    // Position and size become exclusive edges: 12 + 24 = 36 and 3 + 22 = 25.
    EXPECT_EQ(item.Rect, (RECT{12, 3, 36, 25}));
    EXPECT_NE(item.UpBitmap, nullptr);
    EXPECT_EQ(item.DownBitmap, nullptr);
  }
  TToolItem unknown(frame, "Button", 7, 0, 0, 8, 8, "NO_SUCH_BITMAP", "NO_SUCH_BITMAP", "N", "N");
  EXPECT_EQ(unknown.UpBitmap, nullptr);
  // Equality goes by the command number: kind, place and options differ here and the items are
  // still equal, while the next line changes just 7 to 8 and they are not.
  EXPECT_TRUE(unknown == TToolItem(frame, "Latch", 7, 40, 0, 8, 8, nullptr, nullptr, "Y", "Y"));
  EXPECT_FALSE(unknown == TToolItem(frame, "Button", 8, 0, 0, 8, 8, nullptr, nullptr, "N", "N"));
}

TEST_F(ToolBarTest, HitTestTakesLeftAndTopEdgesOnlyAndNothingWhenDisabled) {
  MakeBar();
  // A reference to the live item, so the change to Enabled further down is visible through it.
  const TToolItem& first = *bar->Items[0];  // 12, 3 .. 36, 25
  struct Case {
    POINT p;
    bool hit;
  };
  // The last pixel inside is 35, 24. Because x 36 is already outside, the pixel shared by the
  // touching buttons' edges belongs to the second one alone.
  const Case cases[] = {
      {{12, 3}, true},   {{35, 24}, true},  {{20, 10}, true}, {{36, 10}, false},
      {{20, 25}, false}, {{11, 10}, false}, {{20, 2}, false}, {{36, 25}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first.HitTest(c.p), c.hit) << c.p.x << "," << c.p.y;
  }
  bar->Items[0]->Enabled = 0;
  EXPECT_FALSE(first.HitTest({20, 10}));
}

TEST_F(ToolBarTest, BorderedItemDrawsItsOutline) {
  MakeBar();
  // x 160..199, y 0..31: columns 20-24, rows 0-1.
  bar->Add(std::make_unique<TToolItem>(frame, "Button", 130, 160, 0, 40, 32, nullptr, nullptr, "N",
                                       "Y"));
  // The same item without a border, at columns 30-34, for comparison.
  bar->Add(std::make_unique<TToolItem>(frame, "Button", 131, 240, 0, 40, 32, nullptr, nullptr, "N",
                                       "N"));
  InvalidateRect(bar->HWindow, nullptr, TRUE);
  automation.RunUntilIdle();
  // The outline covers the corners; a plain item is only filled.
  EXPECT_NE(CellAt(20, 0).ch, U' ');
  EXPECT_NE(CellAt(24, 1).ch, U' ');
  // The strip's white top line would show in this row; a blank cell means the item's fill has
  // covered it.
  EXPECT_EQ(CellAt(30, 0).ch, U' ');
  EXPECT_EQ(CellAt(30, 0).bg, display::kLightGray);
}

}  // namespace
