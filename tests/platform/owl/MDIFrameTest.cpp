// TMDIFrame and TMDIClient: child creation, close-all with a child that
// refuses, the Window-menu commands by their framework ids, the Window-menu
// list, the command route through the active child, and Exit.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "OwlFixture.h"
#include "owl/MDIFrame.h"
#include "win/Mdi.h"
#include "win/Menu.h"

namespace {

using namespace win;

// Drives an MDI frame on a headless display by posting command ids, then checks the child windows,
// the menus and a shared log. The fixture registers the menu, lets the application build its main
// window and settles the message queue; after that the tests act mostly through a helper that
// posts, pumps and frees closed windows in that order. Children and frame write to the same log,
// so its order shows who was asked and who answered. The menu has to be registered before the
// frame that names it is created.
void RegisterTestMenu() {
  MenuTemplate menu;
  menu.name = "OWL_MAIN";
  menu.items.push_back(MenuPopup(
      "&File", {MenuCommand("&New", owl::CM_CREATECHILD), MenuCommand("E&xit", owl::CM_EXIT)}));
  menu.items.push_back(MenuPopup("&Window", {MenuCommand("&Tile", owl::CM_TILECHILDREN),
                                             MenuCommand("&Cascade", owl::CM_CASCADECHILDREN),
                                             MenuCommand("Arrange &Icons", owl::CM_ARRANGEICONS),
                                             MenuCommand("Close &All", owl::CM_CLOSECHILDREN)}));
  RegisterMenuTemplate(menu);
}

struct ChildLog {
  std::vector<std::string> events;
  int freed = 0;
};

class Child : public owl::TWindow {
 public:
  Child(owl::TWindowsObject* parent, std::string_view title, ChildLog* log)
      : TWindow(parent, title), log_(log) {}
  // Counts destroyed objects, not closed windows, so the log must outlive every child.
  ~Child() override { ++log_->freed; }
  const char* GetClassName() override { return "OwlTestChild"; }
  // Logs before answering, so a refusal leaves a trace too.
  bool CanClose() override {
    log_->events.push_back("canclose " + Title);
    return !refuse;
  }
  bool refuse = false;

 private:
  // Command 500 is also in the frame's table; the logged prefix tells which of the two handlers
  // ran.
  void CmShared(owl::TMessage&) { log_->events.push_back("child 500 " + Title); }
  ChildLog* log_;
  OWL_RESPONSE_TABLE(Child, owl::TWindow)
};

const owl::TResponseTable<Child> Child::Responses = {
    {owl::kOnCommand, 500, &Child::CmShared},
};

class Frame : public owl::TMDIFrame {
 public:
  // ChildMenuPos is the zero-based place of the Window popup in OWL_MAIN: File is 0, Window is 1.
  // Reordering the template means changing this too.
  explicit Frame(ChildLog* log) : TMDIFrame("Frame", "OWL_MAIN"), log_(log) { ChildMenuPos = 1; }
  std::unique_ptr<owl::TWindowsObject> InitChild() override {
    // The counter is raised before use, so the first child is Doc1. It never goes down, so titles
    // are not reused after a close.
    return std::make_unique<Child>(this, "Doc" + std::to_string(++made_), log_);
  }

 private:
  void CmShared(owl::TMessage&) { log_->events.push_back("frame 500"); }
  void CmOwn(owl::TMessage&) { log_->events.push_back("frame 501"); }
  ChildLog* log_;
  int made_ = 0;
  OWL_RESPONSE_TABLE(Frame, owl::TMDIFrame)
};

// 501 is answered here and not by the child, which lets a test see a command pass the active child
// and reach the frame.
const owl::TResponseTable<Frame> Frame::Responses = {
    {owl::kOnCommand, 500, &Frame::CmShared},
    {owl::kOnCommand, 501, &Frame::CmOwn},
};

class TestApp : public owl::TApplication {
 public:
  explicit TestApp(ChildLog* log)
      : TApplication("OwlMdi", GetModuleHandle(nullptr), nullptr, "", SW_SHOWMAXIMIZED),
        log_(log) {}
  void InitMainWindow() override { MainWindow = std::make_unique<Frame>(log_); }

 private:
  ChildLog* log_;
};

class MDIFrameTest : public ::testing::Test {
 protected:
  MDIFrameTest() {
    RegisterTestMenu();
    app.InitInstance();
    // The cast holds because InitMainWindow creates a Frame. The application keeps ownership; this
    // pointer only borrows.
    frame = static_cast<Frame*>(app.MainWindow.get());
    automation.RunUntilIdle();
  }
  ~MDIFrameTest() override { ClearMenuTemplates(); }

  // Posts with lParam 0, the form a menu command has. Closed windows are freed only after the
  // queue is idle, so the freed count is current when this returns, and Child pointers fetched
  // earlier may dangle if the command closed them.
  void Command(UINT id) {
    PostMessage(frame->HWindow, WM_COMMAND, id, 0);
    automation.RunUntilIdle();
    app.FreeClosedWindows();
  }
  std::vector<Child*> Children() {
    std::vector<Child*> out;
    for (owl::TWindowsObject* c : frame->MDIChildren()) out.push_back(static_cast<Child*>(c));
    return out;
  }
  // Turns a window's screen rectangle into coordinates of the MDI client, so it can be compared
  // with GetClientRect. With the client origin at (8, 48), a child whose screen corner is (48, 64)
  // comes out at (40, 16).
  RECT RectIn(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT origin{0, 0};
    ClientToScreen(frame->ClientWnd->HWindow, &origin);
    OffsetRect(&r, -origin.x, -origin.y);
    return r;
  }

  // Declared first so that it is destroyed last: children that die with the application still
  // increment its freed count. The application in turn goes before the window system it uses.
  ChildLog log;
  display::HeadlessDisplay display{100, 30};
  WindowSystem system{display};
  Automation automation{system, display};
  TestApp app{&log};
  Frame* frame = nullptr;
};

TEST_F(MDIFrameTest, CreateChildMakesMDIChildrenListedInTheWindowMenu) {
  ASSERT_NE(frame->ClientWnd, nullptr);
  Command(owl::CM_CREATECHILD);
  Command(owl::CM_CREATECHILD);
  std::vector<Child*> children = Children();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(GetParent(children[0]->HWindow), frame->ClientWnd->HWindow);

  // Position 1 is the same popup that ChildMenuPos names.
  HMENU windowMenu = GetSubMenu(GetMenu(frame->HWindow), 1);
  std::vector<std::string> texts;
  for (int i = 0; i < GetMenuItemCount(windowMenu); ++i) {
    char text[64] = {};
    GetMenuString(windowMenu, i, text, sizeof text, MF_BYPOSITION);
    texts.emplace_back(text);
  }
  // Searches all the texts instead of a fixed position, because the child list shares the popup
  // with the four commands of the template.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "&1 Doc1"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "&2 Doc2"), texts.end());
}

TEST_F(MDIFrameTest, CloseAllClosesNothingWhenOneChildRefuses) {
  for (int i = 0; i < 3; ++i) Command(owl::CM_CREATECHILD);
  // The refusing child is the middle one, so a frame that closed children while still asking would
  // already have lost one.
  Children()[1]->refuse = true;

  Command(owl::CM_CLOSECHILDREN);
  EXPECT_EQ(Children().size(), 3u);
  EXPECT_EQ(log.freed, 0);

  Children()[1]->refuse = false;
  // Drops what the refused round logged; the comparison below expects exactly one question per
  // child.
  log.events.clear();
  Command(owl::CM_CLOSECHILDREN);
  EXPECT_TRUE(Children().empty());
  EXPECT_EQ(log.freed, 3);
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"canclose Doc1", "canclose Doc2", "canclose Doc3"}));

  // With no child open it does nothing.
  Command(owl::CM_CLOSECHILDREN);
  EXPECT_EQ(log.freed, 3);
}

TEST_F(MDIFrameTest, TileAndCascadeThroughTheFrameworkCommandIds) {
  for (int i = 0; i < 2; ++i) Command(owl::CM_CREATECHILD);
  std::vector<Child*> children = Children();

  Command(owl::CM_TILECHILDREN);
  RECT a = RectIn(children[0]->HWindow);
  RECT b = RectIn(children[1]->HWindow);
  RECT client;
  GetClientRect(frame->ClientWnd->HWindow, &client);
  // Side by side, filling the client area, not overlapping.
  EXPECT_EQ(a.top, b.top);
  // GetClientRect puts left and top at 0, so bottom is the full height.
  EXPECT_EQ(a.bottom - a.top, client.bottom);
  RECT overlap;
  // The right and bottom edges of a RECT are exclusive, so tiles that merely share an edge, such
  // as 0 to 400 and 400 to 800, do not intersect.
  EXPECT_FALSE(IntersectRect(&overlap, &a, &b));

  Command(owl::CM_CASCADECHILDREN);
  a = RectIn(children[0]->HWindow);
  b = RectIn(children[1]->HWindow);
  // Each one down and to the right of the one before, the same size.
  EXPECT_NE(a.left, b.left);
  EXPECT_NE(a.top, b.top);
  EXPECT_EQ(a.right - a.left, b.right - b.left);
}

TEST_F(MDIFrameTest, ArrangeIconsLinesUpMinimisedChildrenAtTheBottom) {
  for (int i = 0; i < 2; ++i) Command(owl::CM_CREATECHILD);
  std::vector<Child*> children = Children();
  for (Child* c : children) ShowWindow(c->HWindow, SW_MINIMIZE);
  // Moves one icon away from the bottom first; otherwise the check could pass without the
  // arranging having done anything.
  MoveWindow(children[0]->HWindow, 40, 16, 64, 32, TRUE);
  automation.RunUntilIdle();

  Command(owl::CM_ARRANGEICONS);
  RECT client;
  GetClientRect(frame->ClientWnd->HWindow, &client);
  RECT a = RectIn(children[0]->HWindow);
  RECT b = RectIn(children[1]->HWindow);
  EXPECT_TRUE(IsIconic(children[0]->HWindow));
  EXPECT_EQ(a.bottom, client.bottom);
  EXPECT_EQ(b.bottom, client.bottom);
}

TEST_F(MDIFrameTest, MenuCommandsReachTheActiveChildFirstThenTheFrame) {
  Command(owl::CM_CREATECHILD);
  Command(owl::CM_CREATECHILD);
  log.events.clear();
  // Doc2 was created last and is the active child, so it gets 500 ahead of the frame.
  Command(500);
  Command(501);
  EXPECT_EQ(log.events, (std::vector<std::string>{"child 500 Doc2", "frame 501"}));

  Command(owl::CM_CLOSECHILDREN);
  log.events.clear();
  // With no child left, the same id falls to the frame's own handler.
  Command(500);
  EXPECT_EQ(log.events, (std::vector<std::string>{"frame 500"}));
}

TEST_F(MDIFrameTest, ExitClosesTheMainWindowUnlessAChildRefuses) {
  Command(owl::CM_CREATECHILD);
  Children()[0]->refuse = true;
  Command(owl::CM_EXIT);
  EXPECT_TRUE(IsWindow(frame->HWindow));
  EXPECT_FALSE(automation.QuitSeen());

  Children()[0]->refuse = false;
  Command(owl::CM_EXIT);
  // The Frame object is still read here after its window is gone, so it must outlive the window.
  EXPECT_EQ(frame->HWindow, nullptr);
  EXPECT_TRUE(automation.QuitSeen());
}

TEST_F(MDIFrameTest, AChildsCloseBoxAsksItFirst) {
  Command(owl::CM_CREATECHILD);
  Child* child = Children()[0];
  child->refuse = true;
  // Goes to the child's own window, not the frame, so it bypasses Command and the test has to pump
  // and free by itself.
  PostMessage(child->HWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
  automation.RunUntilIdle();
  EXPECT_EQ(Children().size(), 1u);

  child->refuse = false;
  PostMessage(child->HWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
  automation.RunUntilIdle();
  app.FreeClosedWindows();
  EXPECT_TRUE(Children().empty());
  EXPECT_EQ(log.freed, 1);
}

}  // namespace
