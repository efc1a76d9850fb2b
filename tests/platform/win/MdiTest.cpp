// The MDI client and its children: creation, activation, the Window-menu
// list, tiling, cascading, icons, maximising, closing and the MDI keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuMdiFixture.h"
#include "win/MdiLayout.h"

namespace win::testing {
namespace {

using List = std::vector<std::string>;

// Puts a rectangle into text so that one comparison covers the four edges and a failure shows them
// in full, for example (0,0,240,80).
std::string Str(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// Adds caption reading to the fixture. Both helpers work in screen cells, not pixels, and read the
// top row of the window's cell box, so the caption must not be covered by another window when they
// are called.
class MdiTest : public MenuMdiFixture {
 protected:
  // The screen cell of a caption mark of a window ("[■]" close, "[▼]" minimise ...).
  POINT MarkCell(HWND hwnd, const std::u32string& mark) {
    RECT box = auto_.CellBox(hwnd);
    std::u32string row;
    // One character is taken per cell, so an index into the row is also a column offset from
    // box.left. The right edge is exclusive.
    for (int x = box.left; x < box.right; ++x) row.push_back(system_.Screen().At(x, box.top).ch);
    size_t at = row.find(mark);
    EXPECT_NE(at, std::u32string::npos) << "no mark on the caption";
    // The mark is three cells wide and the added 1 lands on its middle. Found at index 2 in a box
    // that starts at column 10, it gives column 13.
    return POINT{box.left + static_cast<LONG>(at) + 1, box.top};
  }
  uint8_t CaptionBackground(HWND hwnd) {
    auto_.ScreenText();
    RECT box = auto_.CellBox(hwnd);
    // The middle cell may hold a letter of the title. That does no harm, as the background alone
    // is compared.
    return system_.Screen().At((box.left + box.right) / 2, box.top).bg;
  }
};

TEST_F(MdiTest, WindowMenuListFollowsCreationActivationAndClosing) {
  HWND a = NewChild("Alpha");
  HWND b = NewChild("Beta & Co");
  HWND c = CreateMDIWindow("TestChild", "Gamma", 0, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, client_,
                           nullptr, 0);
  auto_.RunUntilIdle();
  EXPECT_EQ(GetDlgCtrlID(a), static_cast<int>(kFirstChildId));
  EXPECT_EQ(GetDlgCtrlID(c), static_cast<int>(kFirstChildId + 2));
  EXPECT_EQ(Active(), c);
  // WindowList skips the menu's own three items. The star stands for the check mark of the active
  // child, and the number after = is the command id less kFirstChildId, so it runs one behind the
  // digit in the title. The ampersand in "Beta & Co" is doubled, or the menu would take it for a
  // mnemonic.
  EXPECT_EQ(WindowList(), (List{"-", "&1 Alpha =0", "&2 Beta && Co =1", "&3 Gamma * =2"}));

  SendMessage(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_EQ(Active(), a);
  // Activation moves the check mark but not the titles: the list keeps the order of creation while
  // the z-order becomes a, c, b.
  EXPECT_EQ(WindowList(), (List{"-", "&1 Alpha * =0", "&2 Beta && Co =1", "&3 Gamma =2"}));

  SetWindowText(c, "Gamma Two");
  // Index 3 is the third child, because the separator takes index 0.
  EXPECT_EQ(WindowList()[3], "&3 Gamma Two =2");

  // Closing renumbers the rest; the next window in z-order takes over.
  SendMessage(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
  auto_.RunUntilIdle();
  EXPECT_FALSE(IsWindow(a));
  // With a gone from the z-order a, c, b, the child below it is c, although b was created earlier.
  EXPECT_EQ(Active(), c);
  // The control id is also the menu command id. It drops from kFirstChildId + 1 to kFirstChildId,
  // so that ids stay consecutive from the first one.
  EXPECT_EQ(GetDlgCtrlID(b), static_cast<int>(kFirstChildId));
  EXPECT_EQ(WindowList(), (List{"-", "&1 Beta && Co =0", "&2 Gamma Two * =1"}));

  // A child destroyed behind the client's back leaves the list too.
  DestroyWindow(c);
  auto_.RunUntilIdle();
  EXPECT_EQ(Active(), b);
  EXPECT_EQ(WindowList(), (List{"-", "&1 Beta && Co * =0"}));

  SendMessage(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_EQ(Active(), nullptr);
  EXPECT_EQ(WindowList(), List{});  // the separator goes with the last title
}

TEST_F(MdiTest, ClosingTheFrameActivatesNoChildOnTheWayOut) {
  HWND a = NewChild("Alpha");
  NewChild("Beta");
  NewChild("Gamma");
  // Creating the three children has already recorded activations. They are dropped so that the
  // check below sees the teardown alone.
  activations_.clear();
  // The children go down with the frame, one after the other. Handing the activation to the next
  // sibling each time would send messages to windows about to die, and ChildProc would record them
  // here.
  DestroyWindow(frame_);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_TRUE(activations_.empty());
}

TEST_F(MdiTest, ActivationTellsBothChildrenAndMovesCaptionFocusAndZOrder) {
  HWND a = NewChild("Alpha");
  HWND b = NewChild("Beta");
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(GetTopWindow(client_), b);
  SendMessage(client_, WM_MDITILE, MDITILE_VERTICAL, 0);  // side by side: both captions in sight
  uint8_t activeBg = CaptionBackground(b);
  uint8_t inactiveBg = CaptionBackground(a);
  EXPECT_NE(activeBg, inactiveBg);

  activations_.clear();
  SendMessage(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  auto_.RunUntilIdle();
  // Each entry holds the receiver, the child losing and the child gaining. The loser b hears
  // first, then a, and both get the same pair of handles.
  EXPECT_EQ(activations_, (std::vector<Activation>{{b, b, a}, {a, b, a}}));
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(GetTopWindow(client_), a);
  EXPECT_EQ(CaptionBackground(a), activeBg);
  EXPECT_EQ(CaptionBackground(b), inactiveBg);

  // A click into an inactive child activates it.
  activations_.clear();
  // The click can reach b although a is on top, since the tiling above left them side by side.
  auto_.ClickClient(b, 8, 8);
  EXPECT_EQ(Active(), b);
  EXPECT_EQ(activations_, (std::vector<Activation>{{a, a, b}, {b, a, b}}));

  // Activating the active child again says nothing.
  activations_.clear();
  SendMessage(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_TRUE(activations_.empty());
}

TEST_F(MdiTest, ChoosingATitleInTheWindowMenuActivatesAndRestoresIt) {
  HWND a = NewChild("Alpha");
  NewChild("Beta");
  auto_.AltKey('w');
  // Alt+W opens the Window menu and the digit is the mnemonic of "&1 Alpha".
  auto_.Type("1");
  EXPECT_EQ(Active(), a);
  // FrameProc records the command and then passes it on to DefFrameProc, which does the
  // activating. Code 0 marks a menu choice, 1 would be an accelerator.
  EXPECT_EQ(commands_.back(), (Command{kFirstChildId, 0}));

  SendMessage(a, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  auto_.RunUntilIdle();
  // Must hold before going on, or the restore checked below would prove nothing.
  ASSERT_TRUE(IsIconic(a));
  auto_.AltKey('w');
  auto_.Type("1");
  EXPECT_FALSE(IsIconic(a));
  EXPECT_EQ(Active(), a);
}

TEST_F(MdiTest, TileSharesTheClientArea) {
  RECT area = ClientArea();
  const int w = area.right;  // pixels, whole cells
  const int h = area.bottom;
  const int cw = w / kCellWidth;
  const int ch = h / kCellHeight;
  // The division is done in cells and only then turned into pixels, so a share ends on a cell
  // border. With 25 rows, y(1, 2) is 12 rows and the lower child gets the remaining 13.
  auto x = [&](int num, int den) { return cw * num / den * kCellWidth; };
  auto y = [&](int num, int den) { return ch * num / den * kCellHeight; };
  struct Case {
    int children;
    WPARAM flags;
    std::vector<RECT> expected;  // in order of z (the active child first)
  };
  // An uneven number leaves the larger share to the later column or row: three children tiled
  // vertically give one on the left and two stacked on the right.
  const Case kCases[] = {
      {1, MDITILE_VERTICAL, {{0, 0, w, h}}},
      {2, MDITILE_VERTICAL, {{0, 0, x(1, 2), h}, {x(1, 2), 0, w, h}}},
      {3,
       MDITILE_VERTICAL,
       {{0, 0, x(1, 2), h}, {x(1, 2), 0, w, y(1, 2)}, {x(1, 2), y(1, 2), w, h}}},
      {4,
       MDITILE_VERTICAL,
       {{0, 0, x(1, 2), y(1, 2)},
        {0, y(1, 2), x(1, 2), h},
        {x(1, 2), 0, w, y(1, 2)},
        {x(1, 2), y(1, 2), w, h}}},
      {2, MDITILE_HORIZONTAL, {{0, 0, w, y(1, 2)}, {0, y(1, 2), w, h}}},
      {3,
       MDITILE_HORIZONTAL,
       {{0, 0, w, y(1, 2)}, {0, y(1, 2), x(1, 2), h}, {x(1, 2), y(1, 2), w, h}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.children) + (c.flags ? " horizontal" : " vertical"));
    std::vector<HWND> kids;
    // A new child becomes the top one, so inserting at the front keeps kids in z-order, matching
    // the order of expected.
    for (int i = 0; i < c.children; ++i) kids.insert(kids.begin(), NewChild("Doc"));
    SendMessage(client_, WM_MDITILE, c.flags, 0);
    auto_.RunUntilIdle();
    for (size_t i = 0; i < kids.size(); ++i) {
      EXPECT_EQ(Str(ChildRect(kids[i])), Str(c.expected[i])) << "child " << i;
    }
    // The window system lives through the whole loop. Children left over from one case would take
    // a share of the area in the next.
    for (HWND kid : kids) SendMessage(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(kid), 0);
  }
}

TEST_F(MdiTest, TileAndCascadeLeaveTheIconRowFreeAndSkipIcons) {
  HWND icon = NewChild("Icon");
  HWND a = NewChild("Alpha");
  HWND b = NewChild("Beta");
  SendMessage(icon, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  RECT iconRect = ChildRect(icon);
  RECT area = ClientArea();
  // An icon takes up one icon spacing at the bottom of the client area. While there is one, the
  // arranged children must end at this line.
  const int top = area.bottom - GetSystemMetrics(SM_CYICONSPACING);

  SendMessage(client_, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  EXPECT_EQ(ChildRect(b).top, 0);
  EXPECT_EQ(ChildRect(a).bottom, top);
  // Both arrangements must leave the icon's own rectangle as it was.
  EXPECT_EQ(Str(ChildRect(icon)), Str(iconRect));

  SendMessage(client_, WM_MDICASCADE, 0, 0);
  // Two children make one step. Both are shortened by it, so a ends one step above the icon row
  // and b, moved down by one step, ends exactly on it.
  EXPECT_EQ(ChildRect(a).bottom, top - kCascadeStepY);
  EXPECT_EQ(ChildRect(b).bottom, top);
  EXPECT_EQ(Str(ChildRect(icon)), Str(iconRect));
}

TEST_F(MdiTest, CascadeStepsDownWithTheActiveChildOnTopAndDeepest) {
  HWND a = NewChild("Alpha");
  HWND b = NewChild("Beta");
  HWND c = NewChild("Gamma");
  SendMessage(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  SendMessage(client_, WM_MDICASCADE, 0, 0);
  auto_.RunUntilIdle();
  RECT area = ClientArea();
  // Three children need two steps. Taking both off the size lets the deepest child end exactly at
  // the right and bottom edges.
  const int w = area.right - 2 * kCascadeStepX;
  const int h = area.bottom - 2 * kCascadeStepY;
  // z-order before: a, c, b (top first); the bottom one goes to the top left.
  EXPECT_EQ(Str(ChildRect(b)), Str(RECT{0, 0, w, h}));
  EXPECT_EQ(Str(ChildRect(c)), Str(RECT{16, 16, 16 + w, 16 + h}));
  EXPECT_EQ(Str(ChildRect(a)), Str(RECT{32, 32, 32 + w, 32 + h}));
  // The cascade must not disturb the z-order or the activation while it moves the windows.
  EXPECT_EQ(GetTopWindow(client_), a);
  EXPECT_EQ(Active(), a);
  // Every caption stays in sight.
  std::string screen = auto_.ScreenText();
  for (const char* title : {"Alpha", "Beta", "Gamma"}) {
    EXPECT_NE(screen.find(title), std::string::npos) << title;
  }
}

TEST(MdiLayoutTest, CascadeStartsOverBeforeChildrenGetTooSmall) {
  // CascadeRects works on plain rectangles, so no window system is needed here. The area is 320 by
  // 160 pixels.
  RECT area{0, 0, 40 * kCellWidth, 10 * kCellHeight};
  std::vector<RECT> rects = CascadeRects(area, 9);
  // Half of 10 rows allows five steps of one row; the sixth child starts over.
  ASSERT_EQ(rects.size(), 9u);
  // Five steps of 16 pixels give the offset of 80. The size is the area less those steps, 320 - 80
  // = 240 by 160 - 80 = 80, and index 6 is back at the corner with the same size.
  EXPECT_EQ(Str(rects[5]), Str(RECT{80, 80, 80 + 240, 80 + 80}));
  EXPECT_EQ(Str(rects[6]), Str(rects[0]));
  EXPECT_EQ(Str(rects[0]), Str(RECT{0, 0, 240, 80}));
}

TEST_F(MdiTest, DefaultPlacementCascadesNewChildren) {
  HWND a = NewChild("Alpha");
  HWND b = NewChild("Beta");
  RECT area = ClientArea();
  RECT ra = ChildRect(a);
  RECT rb = ChildRect(b);
  EXPECT_EQ(ra.left, 0);
  EXPECT_EQ(ra.top, 0);
  EXPECT_EQ(rb.left, kCascadeStepX);
  EXPECT_EQ(rb.top, kCascadeStepY);
  // Three quarters of the area, rounded down to whole cells: 98 columns would give 73, not 73.5.
  // The order of the operations matters, as the arithmetic is on integers.
  EXPECT_EQ(ra.right - ra.left, area.right / kCellWidth * 3 / 4 * kCellWidth);
  EXPECT_EQ(ra.bottom - ra.top, area.bottom / kCellHeight * 3 / 4 * kCellHeight);
  HWND placed = NewChild("Placed", 0, 40, 32, 160, 96);
  // An explicit position takes no part in the cascade. The right edge is 40 + 160 = 200 and the
  // bottom 32 + 96 = 128.
  EXPECT_EQ(Str(ChildRect(placed)), Str(RECT{40, 32, 200, 128}));
}

TEST_F(MdiTest, MinimisedChildShowsItsIconAndTitleAtTheBottom) {
  HWND a = NewChild("Alpha");
  HWND b = NewChild("Beta");
  // The minimise mark on the caption, clicked as a user would.
  POINT mark = MarkCell(b, U"[\u25BC]");
  auto_.ClickCell(mark.x, mark.y);
  ASSERT_TRUE(IsIconic(b));
  RECT area = ClientArea();
  RECT icon = ChildRect(b);
  EXPECT_EQ(icon.left, 0);
  EXPECT_EQ(icon.bottom, area.bottom);
  EXPECT_EQ(icon.bottom - icon.top, GetSystemMetrics(SM_CYICONSPACING));
  // The picture and the title under it.
  RECT box = auto_.CellBox(b);
  std::vector<std::string> lines = auto_.ScreenLines();
  std::string art;
  // The line break after each row keeps a match from running over from one row into the next.
  for (int y = box.top; y < box.bottom; ++y) art += lines[y] + "\n";
  // This is a row of the TESTICON picture that SetUp registers and gives to the TestChild class.
  EXPECT_NE(art.find("<##>"), std::string::npos) << art;
  EXPECT_NE(art.find("Beta"), std::string::npos) << art;
  // The other child takes over.
  EXPECT_EQ(Active(), a);

  // A second icon goes beside the first; arranging closes the gap.
  SendMessage(a, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(ChildRect(a).left, GetSystemMetrics(SM_CXICONSPACING));
  SendMessage(client_, WM_MDIRESTORE, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_FALSE(IsIconic(b));
  // Restoring b empties the first place, but a stays where it is until WM_MDIICONARRANGE asks for
  // a new order.
  EXPECT_EQ(ChildRect(a).left, GetSystemMetrics(SM_CXICONSPACING));
  SendMessage(client_, WM_MDIICONARRANGE, 0, 0);
  EXPECT_EQ(ChildRect(a).left, 0);
  EXPECT_EQ(ChildRect(a).bottom, area.bottom);
}

TEST_F(MdiTest, MaximiseFillsTheClientAndCarriesOverToTheNextChild) {
  HWND a = NewChild("Alpha");
  HWND b = NewChild("Beta");
  // Kept from before the maximising, to check later that b returns to exactly this rectangle.
  RECT normal = ChildRect(b);
  SendMessage(client_, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  auto_.RunUntilIdle();
  BOOL maximized = FALSE;
  EXPECT_EQ(Active(&maximized), b);
  EXPECT_TRUE(maximized);
  EXPECT_EQ(Str(ChildRect(b)), Str(ClientArea()));

  // Another child becomes the maximised one; the old is restored under it.
  SendMessage(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  // The maximised state belongs to whichever child is active, so it passes from b to a together
  // with the activation.
  EXPECT_TRUE(IsZoomed(a));
  EXPECT_FALSE(IsZoomed(b));
  EXPECT_EQ(Str(ChildRect(b)), Str(normal));
  // So does a new one.
  HWND c = NewChild("Gamma");
  EXPECT_TRUE(IsZoomed(c));
  EXPECT_FALSE(IsZoomed(a));
  // Closing the maximised child leaves the next one maximised.
  SendMessage(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(c), 0);
  EXPECT_EQ(Active(&maximized), a);
  EXPECT_TRUE(maximized);

  // An explicit restore ends the carrying over, so b comes up at its normal size when it is
  // activated below.
  SendMessage(client_, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_FALSE(IsZoomed(a));
  EXPECT_EQ(Active(&maximized), a);
  EXPECT_FALSE(maximized);
  SendMessage(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_FALSE(IsZoomed(b));
}

// A press on the close mark opens the child's system menu; a double-click
// closes the child, unless it refuses.
TEST_F(MdiTest, CloseMarkDoubleClickClosesUnlessTheChildRefuses) {
  HWND a = NewChild("Alpha");
  HWND b = NewChild("Beta");
  // Taken once and used for the three clicks below, which works as long as b stays in place.
  POINT mark = MarkCell(b, U"[\u25A0]");
  auto_.ClickCell(mark.x, mark.y);
  EXPECT_TRUE(MenuOpen());
  // Finding the "Next" item on the screen shows that the open menu is the child's system menu.
  EXPECT_GE(RowOf("Next"), 0) << auto_.ScreenText();
  auto_.Key(VK_ESCAPE);
  EXPECT_FALSE(MenuOpen());
  EXPECT_TRUE(IsWindow(b));
  // ChildProc now answers WM_CLOSE for b with 0 and does not pass it to DefMDIChildProc, so the
  // window survives.
  refuseClose_ = b;
  auto_.DoubleClickCell(mark.x, mark.y);
  // The first press of a double-click is also a press on the mark. The menu it may open must be
  // gone afterwards, even when the close is refused.
  EXPECT_FALSE(MenuOpen());
  EXPECT_TRUE(IsWindow(b));
  refuseClose_ = nullptr;
  auto_.DoubleClickCell(mark.x, mark.y);
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(Active(), a);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(WindowList(), (List{"-", "&1 Alpha * =0"}));
}

TEST_F(MdiTest, ControlF4ClosesAndControlF6VisitsEveryChild) {
  HWND a = NewChild("Alpha");
  HWND b = NewChild("Beta");
  HWND c = NewChild("Gamma");
  std::vector<HWND> visited;
  for (int i = 0; i < 3; ++i) {
    auto_.Key(VK_F6, display::kModCtrl);
    visited.push_back(Active());
  }
  // From the z-order c, b, a, each press puts the top child at the bottom: b, a, c, then a, c, b,
  // then c, b, a again. Picking merely the second window without moving the first down would swing
  // between two children.
  EXPECT_EQ(visited, (std::vector<HWND>{b, a, c}));
  // Shift goes the other way and brings the bottom child a to the top. Ctrl+Tab then moves forward
  // like Ctrl+F6, back to c.
  auto_.Key(VK_F6, display::kModCtrl | display::kModShift);
  EXPECT_EQ(Active(), a);
  auto_.Key(VK_TAB, display::kModCtrl);
  EXPECT_EQ(Active(), c);
  // The keys never reach the child itself.
  for (const KeySeen& k : childKeys_) EXPECT_NE(k.wParam, static_cast<WPARAM>(VK_F6));

  auto_.Key(VK_F4, display::kModCtrl);
  EXPECT_FALSE(IsWindow(c));
  ASSERT_NE(Active(), nullptr);
  auto_.Key(VK_F4, display::kModCtrl);
  // Two presses for the two children left, whichever of them is active first.
  auto_.Key(VK_F4, display::kModCtrl);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(Active(), nullptr);
  // Without children, Ctrl+F4 is left to the focused window.
  MSG msg;
  msg.hwnd = client_;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_F4;
  // The message filter takes a true result as handled and stops there, so false is what lets the
  // key travel on.
  EXPECT_FALSE(TranslateMDISysAccel(client_, &msg));
}

TEST_F(MdiTest, AltF4InAChildClosesTheFrameNotTheChild) {
  HWND a = NewChild("Alpha");
  // The key has to arrive at the child for this test to mean something.
  ASSERT_EQ(GetFocus(), a);
  // No accelerator table is set here, so the Alt+F4 text in the File menu plays no part. The MDI
  // keys must let the combination pass, and the default handling then closes the frame.
  auto_.Key(VK_F4, display::kModAlt);
  EXPECT_FALSE(IsWindow(frame_));
}

TEST_F(MdiTest, MdiKeysWaitWhileAModalDialogRuns) {
  NewChild("Alpha");
  HWND b = NewChild("Beta");
  // A modal dialog disables its owner and has the keyboard.
  HWND dialog = CreateWindow("TestPlain", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 80, 80, 320,
                             160, frame_, nullptr, nullptr, nullptr);
  // The message filter still offers keys to TranslateMDISysAccel during this time. The disabled
  // frame is the sign that the MDI keys must be left alone.
  EnableWindow(frame_, FALSE);
  SetFocus(dialog);
  auto_.RunUntilIdle();
  childKeys_.clear();
  auto_.Key(VK_F6, display::kModCtrl);
  auto_.Key(VK_F4, display::kModCtrl);
  EXPECT_EQ(Active(), b);
  EXPECT_TRUE(IsWindow(b));
  // PlainProc records the dialog's keys in the same list as the children's. The size has to be
  // right before the list is indexed.
  ASSERT_EQ(childKeys_.size(), 2u);  // the dialog got both keys
  EXPECT_EQ(childKeys_[0].hwnd, dialog);
}

TEST_F(MdiTest, FrameSizeFillsItsClientAreaWithTheMdiClient) {
  MoveWindow(frame_, 0, 0, 60 * kCellWidth, 20 * kCellHeight, TRUE);
  RECT frameClient;
  GetClientRect(frame_, &frameClient);
  // SetUp made the client to fit the larger frame, so equal sizes here mean that it followed the
  // move.
  EXPECT_EQ(Str(ClientArea()), Str(frameClient));
  // A maximised child follows the client.
  HWND a = NewChild("Alpha", WS_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(a));
  MoveWindow(frame_, 0, 0, 80 * kCellWidth, 24 * kCellHeight, TRUE);
  // The child was maximised at the smaller size and must grow with the client when the frame does.
  EXPECT_EQ(Str(ChildRect(a)), Str(ClientArea()));
}

}  // namespace
}  // namespace win::testing
