// Windows: creation messages, z-order and clipping on the screen, showing,
// destroying, stale handles, relations and geometry.
#include "WinCoreFixture.h"

namespace wintest {
namespace {

using WindowTest = WinCoreTest;

TEST_F(WindowTest, CreationSendsItsMessagesInOrderWithTheCreateParam) {
  int param = 42;
  void* got = nullptr;
  handler_ = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    // The CREATESTRUCT is only good during the message, so the pointer is copied out here.
    if (m == WM_CREATE) got = reinterpret_cast<CREATESTRUCT*>(l)->lpCreateParams;
    return false;
  };
  // The style lacks WS_VISIBLE, so the window must still be hidden at the end of the test.
  HWND h = CreateWindow("Probe", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 160, 96, nullptr, nullptr,
                        nullptr, &param);
  ASSERT_TRUE(h);
  EXPECT_EQ(got, &param);
  std::vector<UINT> order;
  for (const Seen& s : seen_)
    if (s.hwnd == h) order.push_back(s.msg);
  // Stops the test if messages are missing, before the indexing below would read past the end.
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[0], WM_NCCREATE);
  EXPECT_EQ(order[1], WM_CREATE);
  EXPECT_EQ(order[2], WM_SIZE);
  EXPECT_EQ(order[3], WM_MOVE);
  // A 20 x 6 cell window with a frame: 18 x 5 cells of client area (caption on the top frame row).
  auto size = Messages(h, WM_SIZE);
  // The frame takes one cell on each side: 160/8 - 2 = 18 columns and 96/16 - 2 = 4 rows.
  EXPECT_EQ(LOWORD(size[0].lParam), 18 * 8);
  EXPECT_EQ(HIWORD(size[0].lParam), 4 * 16);
  EXPECT_FALSE(IsWindowVisible(h));
}

TEST_F(WindowTest, CreateFailsForUnknownClassAndWhenCreateRefuses) {
  EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // A result of -1 from WM_CREATE refuses the window, and CreateWindow then returns null.
  handler_ = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_CREATE) return false;
    *r = -1;
    return true;
  };
  HWND h = CreateWindow("Probe", "", 0, 0, 0, 80, 32, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(h, nullptr);
  // The refused window went through destruction.
  bool destroyed = false;
  // The test never gets the handle of the refused window, so it looks for WM_NCDESTROY from
  // whichever window sent it.
  for (const Seen& s : seen_) destroyed = destroyed || s.msg == WM_NCDESTROY;
  EXPECT_TRUE(destroyed);
}

TEST_F(WindowTest, StaleHandlesAreSafelyInvalid) {
  HWND a = Top("A", 0, 0, 80, 48);
  ASSERT_TRUE(DestroyWindow(a));
  HWND b = Top("B", 0, 0, 80, 48);  // may reuse the slot
  EXPECT_FALSE(IsWindow(a));
  EXPECT_TRUE(IsWindow(b));
  // Even if both windows used the same slot, the handles must differ; otherwise the calls below on
  // a would act on B. The title read at the end shows that SetWindowText through the old handle
  // did not touch B.
  EXPECT_NE(a, b);
  EXPECT_FALSE(SetWindowText(a, "x"));
  EXPECT_EQ(SendMessage(a, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(a));
  EXPECT_EQ(GetWindowTextString(b), "B");
}

TEST_F(WindowTest, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  HWND top = Top("T", 0, 0, 160, 96);
  HWND kid = Child(top, 1, 0, 0, 40, 32);
  HWND grandkid = Child(kid, 2, 0, 0, 8, 16);
  seen_.clear();
  DestroyWindow(top);
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen& s : seen_)
    if (s.msg == WM_DESTROY || s.msg == WM_NCDESTROY) order.push_back({s.hwnd, s.msg});
  // Two passes over the tree: WM_DESTROY goes down from the top while all children still exist,
  // then WM_NCDESTROY comes back up, so a window gets its last message after those below it.
  std::vector<std::pair<HWND, UINT>> want = {{top, WM_DESTROY},      {kid, WM_DESTROY},
                                             {grandkid, WM_DESTROY}, {grandkid, WM_NCDESTROY},
                                             {kid, WM_NCDESTROY},    {top, WM_NCDESTROY}};
  EXPECT_EQ(order, want);
  EXPECT_FALSE(IsWindow(kid));
  EXPECT_FALSE(IsWindow(grandkid));
}

TEST_F(WindowTest, OwnedPopupsDieWithTheirOwnerAndStayAboveIt) {
  HWND owner = Top("Owner", 0, 0, 160, 96);
  // With WS_POPUP instead of WS_CHILD, the window argument names an owner, not a parent: the popup
  // keeps screen coordinates, and GetParent reports the owner.
  HWND popup = CreateWindow("Probe", "Pop", WS_POPUP | WS_BORDER | WS_VISIBLE, 8, 16, 80, 48, owner,
                            nullptr, nullptr, nullptr);
  EXPECT_EQ(GetParent(popup), owner);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  // Raising the owner must carry its popup along, so the popup is still the topmost window.
  BringWindowToTop(owner);
  EXPECT_EQ(GetTopWindow(nullptr), popup);
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(popup));
}

TEST_F(WindowTest, ChildrenComeInCreationOrderAndOverlapAsTheZOrderSays) {
  HWND top = Top("", 0, 0, 320, 192, WS_POPUP);
  handler_ = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_PAINT || h == top) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    // Each child fills itself with the digit of its id, so a row of the screen shows which child
    // owns each cell. The text is longer than the child and relies on clipping.
    std::string fill(40, static_cast<char>('0' + GetDlgCtrlID(h)));
    for (int y = 0; y < 192; y += 16) TextOut(dc, 0, y, fill.c_str(), 40);
    EndPaint(h, &ps);
    return true;
  };
  HWND first = Child(top, 1, 0, 0, 40, 32);
  // The first child covers columns 0 to 4, the second 2 to 6. They share columns 2 to 4, and these
  // change from 1 to 2 when the second is raised.
  HWND second = Child(top, 2, 16, 0, 40, 32);
  EXPECT_EQ(GetWindow(top, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  bot_.RunUntilIdle();
  // The first child is on top: it covers the second where they overlap.
  EXPECT_EQ(Row(0, 0, 7), "1111122");
  BringWindowToTop(second);
  bot_.RunUntilIdle();
  EXPECT_EQ(Row(0, 0, 7), "1122222");
  EXPECT_EQ(GetWindow(top, GW_CHILD), second);
}

TEST_F(WindowTest, ChildrenAreClippedToTheirParentsClientArea) {
  HWND top = Top("Box", 0, 0, 80, 64, WS_POPUP | WS_BORDER);
  handler_ = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_PAINT || h == top) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    for (int y = 0; y < 160; y += 16) TextOut(dc, 0, y, "XXXXXXXXXXXXXXXXXXXX", 20);
    EndPaint(h, &ps);
    return true;
  };
  // The child is 20 x 10 cells inside a client area of 8 x 2, so it reaches past the right and
  // bottom edges, and its own paint does nothing to stay inside.
  Child(top, 1, 0, 0, 160, 160);
  bot_.RunUntilIdle();
  // A 10 x 4 cell box with a frame (double lines: it is the active window): the
  // child shows on the 8 x 2 inner cells only.
  EXPECT_EQ(Row(0, 0, 10), "╔════════╗");
  EXPECT_EQ(Row(1, 0, 11), "║XXXXXXXX║ ");
  EXPECT_EQ(Row(2, 0, 11), "║XXXXXXXX║ ");
  EXPECT_EQ(Row(3, 0, 3), "╚══");
}

TEST_F(WindowTest, HiddenWindowsAndTheirChildrenLeaveTheScreen) {
  HWND top = Top("Hide me", 0, 0, 240, 64);
  bot_.RunUntilIdle();
  EXPECT_NE(bot_.ScreenText().find("Hide me"), std::string::npos);
  // ShowWindow returns whether the window was visible before the call, not whether it succeeded:
  // TRUE when hiding here, FALSE when showing again.
  EXPECT_TRUE(ShowWindow(top, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(top));
  EXPECT_EQ(bot_.ScreenText().find("Hide me"), std::string::npos);
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_NE(bot_.ScreenText().find("Hide me"), std::string::npos);
}

TEST_F(WindowTest, GeometryConvertsBetweenClientAndScreen) {
  HWND top = Top("G", 16, 32, 160, 96);  // cell (2, 2), frame of one cell
  HWND kid = Child(top, 7, 8, 16, 40, 32);
  RECT r;
  GetClientRect(top, &r);
  EXPECT_EQ(r, (RECT{0, 0, 18 * 8, 4 * 16}));
  POINT p{0, 0};
  ClientToScreen(kid, &p);
  // For each axis the sum is the window's cell, one frame cell and the child's offset of one cell:
  // 4 * 8 = 32 and 4 * 16 = 64. Seen from the client area of top, only the child's offset (8, 16)
  // remains.
  EXPECT_EQ(p, (POINT{(2 + 1 + 1) * 8, (2 + 1 + 1) * 16}));
  ScreenToClient(top, &p);
  EXPECT_EQ(p, (POINT{8, 16}));
  GetWindowRect(kid, &r);
  EXPECT_EQ(r, (RECT{32, 64, 72, 96}));
  EXPECT_EQ(GetDlgItem(top, 7), kid);
  EXPECT_EQ(GetDlgCtrlID(kid), 7);
  EXPECT_EQ(GetParent(kid), top);
  EXPECT_TRUE(IsChild(top, kid));
  MoveWindow(kid, 0, 0, 80, 16, TRUE);
  GetClientRect(kid, &r);
  EXPECT_EQ(r, (RECT{0, 0, 80, 16}));
  // One WM_SIZE came from the creation and one from MoveWindow.
  EXPECT_EQ(Count(kid, WM_SIZE), 2u);
}

TEST_F(WindowTest, EdgesRoundToTheNearestCellAndPointsAreCellCentres) {
  struct Case {
    int pixels, cellX, cellY;
  };
  // An edge exactly halfway goes to the lower cell: 4/8 = 0.5 gives 0, 12/8 = 1.5 gives 1, and
  // -4/8 = -0.5 gives -1. Just past the half, 5/8 gives 1. Rows divide by 16, so 12 gives 1 and -5
  // gives 0.
  const Case cases[] = {{0, 0, 0},  {3, 0, 0},  {4, 0, 0},   {5, 1, 0},  {12, 1, 1},
                        {29, 4, 2}, {36, 4, 2}, {-4, -1, 0}, {-5, -1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CellFromPixelX(c.pixels), c.cellX) << c.pixels;
    EXPECT_EQ(CellFromPixelY(c.pixels), c.cellY) << c.pixels;
  }
  // A window from x = 12 to 36 covers cells 1..3; the point of cell 4 (36) lies outside it.
  HWND top = Top("", 0, 0, 320, 192, WS_POPUP);
  HWND kid = Child(top, 1, 12, 3, 24, 22);
  // 28 is the centre of column 3, the last one the child covers.
  EXPECT_EQ(WindowFromPoint(POINT{3 * 8 + 4, 8}), kid);
  EXPECT_EQ(WindowFromPoint(POINT{4 * 8 + 4, 8}), top);
  RECT box = bot_.CellBox(kid);
  // Cell boxes exclude their right and bottom: x 12 and 36 round to 1 and 4, y 3 and 25 to 0 and
  // 2.
  EXPECT_EQ(box, (RECT{1, 0, 4, 2}));
}

TEST_F(WindowTest, WindowFromPointSkipsHiddenAndDisabledChildren) {
  HWND top = Top("", 0, 0, 240, 96, WS_POPUP);
  HWND hidden = Child(top, 1, 0, 0, 80, 32);
  HWND disabled = Child(top, 2, 80, 0, 80, 32);
  ShowWindow(hidden, SW_HIDE);
  EnableWindow(disabled, FALSE);
  // A hidden or disabled child is passed over, and the point goes to the parent behind it.
  EXPECT_EQ(WindowFromPoint(POINT{4, 8}), top);
  EXPECT_EQ(WindowFromPoint(POINT{84, 8}), top);
  // ChildWindowFromPoint differs from the call above: it returns hidden children as well.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{4, 8}), hidden);
  EXPECT_EQ(WindowFromPoint(POINT{39 * 8 + 4, 11 * 16 + 8}), nullptr);  // the desktop
}

TEST_F(WindowTest, FindWindowByClassAndTitleAndThroughTheForeignHook) {
  HWND a = Top("Alpha", 0, 0, 80, 32);
  Top("Beta", 0, 0, 80, 32);
  // Class names are compared without regard to case, as the class is registered as "Probe". A null
  // class, as in the next check, matches any.
  EXPECT_EQ(FindWindow("probe", "Alpha"), a);
  EXPECT_EQ(FindWindow(nullptr, "Alpha"), a);
  EXPECT_EQ(FindWindow("Probe", "Gamma"), nullptr);
  HWND foreign = Top("Elsewhere", 0, 0, 8, 16, WS_POPUP);
  // The hook answers for a class that is not registered here, which lets FindWindow return a
  // window standing in for another program.
  system_.SetForeignWindowFinder([&](LPCSTR cls, LPCSTR) {
    return cls && std::string(cls) == "OTHERAPP" ? foreign : nullptr;
  });
  EXPECT_EQ(FindWindow("OTHERAPP", nullptr), foreign);
}

TEST_F(WindowTest, WindowLongSlotsAndSubclassing) {
  HWND h = Top("W", 0, 0, 80, 32);
  int object = 0;
  SetWindowLong(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLong(h, GWL_USERDATA)), &object);
  EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_VISIBLE);
  SetWindowLong(h, GWL_EXSTYLE, WS_EX_ACCEPTFILES);
  EXPECT_EQ(GetWindowLong(h, GWL_EXSTYLE), static_cast<LONG_PTR>(WS_EX_ACCEPTFILES));
  // Static because a lambda converts to a plain WNDPROC only if it captures nothing, and statics
  // can be used without a capture. The counter is reset by hand, since it outlives a single run of
  // the test.
  static WNDPROC previous = nullptr;
  static int intercepted = 0;
  intercepted = 0;
  WNDPROC sub = [](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER + 5) {
      ++intercepted;
      return 7;
    }
    return CallWindowProc(previous, hw, m, w, l);
  };
  // SetWindowLong returns the procedure it replaces. It must be kept, because sub hands on through
  // it every message it does not answer itself.
  previous =
      reinterpret_cast<WNDPROC>(SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(sub)));
  EXPECT_EQ(previous, &WinCoreTest::Proc);
  EXPECT_EQ(SendMessage(h, WM_USER + 5, 0, 0), 7);
  EXPECT_EQ(intercepted, 1);
  EXPECT_EQ(GetWindowTextString(h), "W");  // everything else still reaches the class procedure
  // The value is only stored and compared, so it need not be a real handle.
  SetProp(h, "Tag", reinterpret_cast<HANDLE>(uintptr_t{9}));
  EXPECT_EQ(GetProp(h, "Tag"), reinterpret_cast<HANDLE>(uintptr_t{9}));
  SetWindowResourceName(h, "GENERAL_SETUP");
  EXPECT_EQ(bot_.FindByResourceName("general_setup"), h);
}

TEST_F(WindowTest, MaximiseMinimiseAndRestore) {
  HWND top = Top("Frame", 0, 0, 320, 192);
  HWND kid =
      Child(top, 1, 8, 16, 80, 48, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  seen_.clear();
  ShowWindow(kid, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(kid));
  auto sizes = Messages(kid, WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().wParam, SIZE_MAXIMIZED);
  RECT r;
  GetWindowRect(kid, &r);
  RECT pc;
  GetClientRect(top, &pc);
  // A maximised child fills the client area of its parent, not the screen.
  EXPECT_EQ(r.right - r.left, pc.right);
  ShowWindow(kid, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(kid));
  EXPECT_FALSE(IsZoomed(kid));
  EXPECT_EQ(Messages(kid, WM_SIZE).back().wParam, SIZE_MINIMIZED);
  GetClientRect(kid, &r);
  // A minimised window has no client area, so its client rectangle is empty.
  EXPECT_TRUE(IsRectEmpty(&r));
  // The icon sits at the bottom left of the parent's client area.
  GetRestoredRect(kid, &r);
  ShowWindow(kid, SW_RESTORE);  // back to maximised, as it was before minimising
  EXPECT_TRUE(IsZoomed(kid));
  // Minimising kept the maximised state, so it takes a second restore to reach the normal size.
  ShowWindow(kid, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(kid));
  GetWindowRect(kid, &r);
  POINT o{0, 0};
  ClientToScreen(top, &o);
  // GetWindowRect gives screen coordinates, while the child was placed relative to the client area
  // of top. Hence the origin is added: 8 + 80 = 88 and 16 + 48 = 64.
  EXPECT_EQ(r, (RECT{o.x + 8, o.y + 16, o.x + 88, o.y + 64}));
}

TEST_F(WindowTest, IconicWindowShowsItsClassIconAndTitle) {
  Picture icon;
  icon.rows = {"<K>"};
  RegisterIconResource("MIN_TEST", icon);
  WNDCLASS wc;
  // The class needs the fixture's procedure, so that its windows are handled like those of
  // "Probe".
  wc.lpfnWndProc = &WinCoreTest::Proc;
  wc.hIcon = LoadIcon(GetModuleHandle(nullptr), "MIN_TEST");
  wc.lpszClassName = "IconProbe";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND top = Top("", 0, 0, 320, 192, WS_POPUP);
  HWND kid = CreateWindow("IconProbe", "Found", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0,
                          160, 64, top, nullptr, nullptr, nullptr);
  ShowWindow(kid, SW_MINIMIZE);
  bot_.RunUntilIdle();
  // A 10 x 3 cell icon box at the bottom left of the 40 x 12 screen.
  EXPECT_EQ(Row(9).substr(0, 10), "   <K>    ");
  // Icon and title are centred in 10 cells, with the odd cell on the right: "<K>" gets 3 before
  // and 4 after, "Found" 2 and 3. The box takes rows 9 to 11 and the title its last row.
  EXPECT_EQ(Row(11).substr(0, 10), "  Found   ");
  // The point lies in column 4 of the title row, so the title belongs to the minimised window as
  // well as the icon.
  EXPECT_EQ(WindowFromPoint(POINT{4 * 8, 11 * 16}), kid);
  ClearResources();
}

TEST_F(WindowTest, ScreenResizeResizesMaximisedAndFullScreenTopLevels) {
  // With CW_USEDEFAULT for position and size the window takes the whole screen, and it must follow
  // when the screen changes.
  HWND full = CreateWindow("Probe", "Full", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, 0,
                           CW_USEDEFAULT, 0, nullptr, nullptr, nullptr, nullptr);
  HWND small = Top("Small", 0, 0, 80, 48);
  // Sizes here are in cells, while the window rectangles and screen metrics below are in pixels:
  // 60 * 8 by 20 * 16. The small window shows that an ordinary size is left alone.
  display_.InjectResize(60, 20);
  bot_.RunUntilIdle();
  RECT r;
  GetWindowRect(full, &r);
  EXPECT_EQ(r, (RECT{0, 0, 60 * 8, 20 * 16}));
  GetWindowRect(small, &r);
  EXPECT_EQ(r, (RECT{0, 0, 80, 48}));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 60 * 8);
  EXPECT_EQ(static_cast<int>(bot_.ScreenLines().size()), 20);
}

}  // namespace
}  // namespace wintest
