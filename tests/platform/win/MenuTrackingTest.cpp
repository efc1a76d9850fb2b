// Working a frame's menu with the keyboard and the mouse: which command
// arrives, which items are refused, what the screen shows, where the focus
// goes afterwards.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MenuMdiFixture.h"

namespace win::testing {
namespace {

class MenuTrackingTest : public MenuMdiFixture {
 protected:
  // A child of the frame holding the focus, as a document window would.
  HWND FocusedChild() {
    HWND h = CreateWindow("TestPlain", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 32, frame_, nullptr,
                          nullptr, nullptr);
    SetFocus(h);
    auto_.RunUntilIdle();
    return h;
  }

  // One step of a keyboard script: "alt:f", "key:down", "type:x".
  void Step(const std::string& step) {
    std::string what = step.substr(step.find(':') + 1);
    if (step.rfind("alt:", 0) == 0) {
      auto_.AltKey(what[0]);
    } else if (step.rfind("type:", 0) == 0) {
      auto_.Type(what);
    } else if (what == "down") {
      auto_.Key(VK_DOWN);
    } else if (what == "up") {
      auto_.Key(VK_UP);
    } else if (what == "left") {
      auto_.Key(VK_LEFT);
    } else if (what == "right") {
      auto_.Key(VK_RIGHT);
    } else if (what == "enter") {
      auto_.Key(VK_RETURN);
    } else if (what == "esc") {
      auto_.Key(VK_ESCAPE);
    } else if (what == "f10") {
      auto_.Key(VK_F10);
    } else if (what == "home") {
      auto_.Key(VK_HOME);
    } else if (what == "end") {
      auto_.Key(VK_END);
    } else {
      ADD_FAILURE() << "unknown step " << step;
    }
  }

  // Clicks cell (x, y) with a real press and release.
  void ClickAt(int x, int y) { auto_.ClickCell(x, y); }
};

TEST_F(MenuTrackingTest, KeyboardScriptsChooseTheRightCommand) {
  struct Case {
    std::vector<std::string> steps;
    std::optional<UINT> command;  // nothing: no command
    bool stillOpen;
  };
  const Case kCases[] = {
      {{"alt:f", "key:enter"}, kCmdOpen, false},
      {{"alt:F", "key:enter"}, kCmdOpen, false},                          // either case
      {{"alt:f", "key:down", "key:down", "key:enter"}, kCmdExit, false},  // over the separator
      {{"alt:f", "key:up", "key:enter"}, kCmdExit, false},                // wraps to the last
      {{"alt:f", "key:end", "key:home", "key:enter"}, kCmdOpen, false},
      {{"alt:f", "type:x"}, kCmdExit, false},  // mnemonic chooses
      {{"alt:f", "type:X"}, kCmdExit, false},
      {{"alt:f", "key:right", "key:enter"}, kCmdUndo, false},             // next popup, first item
      {{"alt:f", "key:left", "key:left", "key:enter"}, kCmdTile, false},  // on over Help
      {{"alt:e", "type:t"}, kCmdCut, false},
      {{"alt:w", "type:i"}, kCmdArrange, false},
      {{"key:f10", "key:right", "key:down", "key:enter"}, kCmdUndo, false},
      {{"key:f10", "type:e", "type:c"}, kCmdCopy, false},  // bar mnemonic, then item
      {{"key:f10", "key:enter", "key:enter"}, kCmdOpen, false},
      {{"key:f10", "key:left", "key:enter"}, kCmdHelp, false},  // a command on the bar
      {{"alt:h"}, kCmdHelp, false},
      // Refused and closed without a command.
      {{"alt:f", "key:down", "key:enter"}, std::nullopt, true},  // Save is grayed
      {{"alt:f", "type:s"}, std::nullopt, true},
      {{"alt:e", "key:up", "key:enter"}, std::nullopt, true},   // Paste is grayed
      {{"alt:f", "type:q"}, std::nullopt, true},                // no such letter
      {{"alt:f", "key:esc"}, std::nullopt, true},               // one level: the bar
      {{"alt:f", "key:esc", "key:enter"}, std::nullopt, true},  // reopens the popup
      {{"alt:f", "key:esc", "key:esc"}, std::nullopt, false},
      {{"key:f10", "key:f10"}, std::nullopt, false},
      {{"alt:q"}, std::nullopt, false},  // names no title
  };
  for (const Case& c : kCases) {
    std::string name;
    for (const std::string& s : c.steps) name += s + " ";
    SCOPED_TRACE(name);
    HWND doc = FocusedChild();
    commands_.clear();
    childKeys_.clear();
    for (const std::string& s : c.steps) Step(s);
    if (c.command) {
      EXPECT_EQ(commands_, (std::vector<Command>{{*c.command, 0}}));
    } else {
      EXPECT_TRUE(commands_.empty());
    }
    EXPECT_EQ(MenuOpen(), c.stillOpen);
    // Keys given to the menu never reach the document.
    for (const KeySeen& k : childKeys_) {
      EXPECT_TRUE(k.msg != WM_KEYDOWN && k.msg != WM_CHAR)
          << "message " << k.msg << " key " << k.wParam;
    }
    EndMenu();
    auto_.RunUntilIdle();
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(GetFocus(), doc);  // the focus comes back where it was
    DestroyWindow(doc);
  }
}

TEST_F(MenuTrackingTest, PopupDropsUnderItsTitleAndGoesAwayAgain) {
  int editColumn = TitleColumn("Edit");
  int belowBar = BarRow() + 1;
  auto_.AltKey('e');
  ASSERT_TRUE(MenuOpen());
  // The box starts on the row under the bar, at the title's left blank.
  int undoRow = RowOf("Undo");
  EXPECT_EQ(undoRow, belowBar + 1);
  std::vector<std::string> lines = auto_.ScreenLines();
  EXPECT_EQ(ColumnOf(belowBar, U"\u250C"), editColumn - 1) << lines[belowBar];
  EXPECT_EQ(ColumnOf(undoRow, U"Undo"), editColumn + 1);
  EXPECT_EQ(RowOf("Paste"), belowBar + 4);
  // The highlighted title and item are drawn in the highlight colours.
  display::Cell title = system_.Screen().At(editColumn, BarRow());
  display::Cell plainTitle = system_.Screen().At(TitleColumn("File"), BarRow());
  EXPECT_NE(title.bg, plainTitle.bg);
  display::Cell undo = system_.Screen().At(editColumn + 1, undoRow);
  display::Cell cut = system_.Screen().At(editColumn + 1, undoRow + 1);
  EXPECT_NE(undo.bg, cut.bg);

  auto_.Key(VK_ESCAPE);
  EXPECT_EQ(RowOf("Undo"), -1);
  EXPECT_TRUE(MenuOpen());
  auto_.Key(VK_ESCAPE);
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(system_.Screen().At(editColumn, BarRow()).bg, plainTitle.bg);
}

TEST_F(MenuTrackingTest, PopupIsDrawnOverOtherWindowsWithoutTakingActivation) {
  // A modeless dialog of the frame right where the popup drops down.
  HWND dialog = CreateWindow("TestPlain", "Progress", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 32, 400,
                             160, frame_, nullptr, nullptr, nullptr);
  SetActiveWindow(frame_);
  auto_.RunUntilIdle();
  ASSERT_EQ(RowOf("Open"), -1);
  auto_.AltKey('f');
  EXPECT_GT(RowOf("Open"), 0);
  EXPECT_GT(RowOf("Exit"), 0);
  EXPECT_EQ(GetActiveWindow(), frame_);
  auto_.Key(VK_ESCAPE);
  auto_.Key(VK_ESCAPE);
  EXPECT_EQ(RowOf("Open"), -1);  // the dialog shows again where the popup was
  EXPECT_TRUE(IsWindowVisible(dialog));
}

TEST_F(MenuTrackingTest, KeyTextsStandAtTheRightAndSeparatorsSpanTheBox) {
  auto_.AltKey('f');
  int open = RowOf("Open");
  ASSERT_GT(open, 0);
  std::string line = auto_.Line(open);
  EXPECT_NE(line.find("Open"), std::string::npos);
  EXPECT_NE(line.find("Ctrl+O"), std::string::npos);
  int separator = RowOf("Exit") - 1;
  int left = TitleColumn("File") - 1;
  EXPECT_EQ(ColumnOf(separator, U"\u2502\u2500"), left) << auto_.Line(separator);
  EXPECT_EQ(ColumnOf(open, U"\u2502 Open"), left) << line;
  // The key text ends one blank before the right edge, the widest label sets the width.
  EXPECT_EQ(ColumnOf(open, U"Ctrl+O \u2502"), left + 2 + 4 + 2) << line;
}

TEST_F(MenuTrackingTest, MouseOpensAndChooses) {
  int bar = BarRow();
  int edit = TitleColumn("Edit");
  int file = TitleColumn("File");

  // A click on a title opens its popup and leaves it open.
  ClickAt(edit, bar);
  ASSERT_TRUE(MenuOpen());
  int copy = RowOf("Copy");
  ASSERT_GT(copy, bar);
  // A click on an item chooses it.
  ClickAt(edit + 1, copy);
  EXPECT_EQ(commands_, (std::vector<Command>{{kCmdCopy, 0}}));
  EXPECT_FALSE(MenuOpen());

  // Press on a title, drag down the popup, let go on an item.
  commands_.clear();
  auto_.DragCells(file, bar, file + 1, bar + 5);  // Exit, under Open, Save and the separator
  EXPECT_EQ(commands_, (std::vector<Command>{{kCmdExit, 0}}));

  // Grayed items refuse the click and the popup stays.
  commands_.clear();
  ClickAt(file, bar);
  ClickAt(file + 1, RowOf("Save"));
  EXPECT_TRUE(commands_.empty());
  EXPECT_TRUE(MenuOpen());
  // Moving to another title while a popup is open switches popups.
  display_.InjectMove(edit, bar);
  auto_.RunUntilIdle();
  EXPECT_GT(RowOf("Undo"), 0);
  EXPECT_EQ(RowOf("Save"), -1);
  // A second click on the open title closes it.
  ClickAt(edit, bar);
  EXPECT_FALSE(MenuOpen());
  EXPECT_TRUE(commands_.empty());
}

TEST_F(MenuTrackingTest, ClickOutsideClosesWithoutACommand) {
  HWND doc = FocusedChild();
  ClickAt(TitleColumn("File"), BarRow());
  ASSERT_TRUE(MenuOpen());
  ClickAt(kScreenColumns - 5, kScreenRows - 5);
  EXPECT_FALSE(MenuOpen());
  EXPECT_TRUE(commands_.empty());
  EXPECT_EQ(RowOf("Open"), -1);
  EXPECT_EQ(GetFocus(), doc);

  // Pressing the bar where there is no title opens nothing.
  ClickAt(kScreenColumns - 10, BarRow());
  EXPECT_FALSE(MenuOpen());
}

TEST_F(MenuTrackingTest, ModalDialogShutsTheMenuOut) {
  // A modal dialog disables its owner: the frame's menu takes neither keys nor clicks.
  HWND dialog = CreateWindow("TestPlain", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 80, 80, 320,
                             160, frame_, nullptr, nullptr, nullptr);
  EnableWindow(frame_, FALSE);
  SetFocus(dialog);
  auto_.RunUntilIdle();
  auto_.AltKey('f');
  EXPECT_FALSE(MenuOpen());
  auto_.Key(VK_F10);
  EXPECT_FALSE(MenuOpen());
  ClickAt(TitleColumn("File"), BarRow());
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(RowOf("Open"), -1);
  EXPECT_TRUE(commands_.empty());

  EnableWindow(frame_, TRUE);
  DestroyWindow(dialog);
  SetFocus(frame_);
  auto_.AltKey('f');
  EXPECT_TRUE(MenuOpen());
}

TEST_F(MenuTrackingTest, MenuChangesAndFrameDestructionWhileOpenAreSafe) {
  HWND alpha = CreateMDIWindow("TestChild", "Alpha", 0, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, client_,
                               nullptr, 0);
  HWND beta = CreateMDIWindow("TestChild", "Beta", 0, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, client_,
                              nullptr, 0);
  auto_.RunUntilIdle();
  auto_.AltKey('w');
  auto_.Key(VK_END);  // "&2 Beta", the last item
  // The list shrinks under the open popup (a long operation closed a window).
  SendMessage(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(beta), 0);
  auto_.Key(VK_RETURN);
  auto_.Key(VK_UP);
  auto_.Key(VK_DOWN);
  auto_.RunUntilIdle();
  for (const Command& c : commands_) EXPECT_NE(c.id, kFirstChildId + 1);
  EndMenu();
  commands_.clear();

  auto_.AltKey('f');
  ASSERT_TRUE(MenuOpen());
  DestroyWindow(frame_);
  auto_.RunUntilIdle();
  EXPECT_FALSE(MenuOpen());
  EXPECT_FALSE(IsWindow(alpha));
  auto_.AltKey('f');
  auto_.Key(VK_RETURN);
  EXPECT_TRUE(commands_.empty());
}

TEST_F(MenuTrackingTest, ProgramCanGrayItemsWhenThePopupOpens) {
  // WM_INITMENUPOPUP comes before the popup is shown; what the program changes there counts.
  onInitPopup_ = [this](HMENU popup) {
    if (popup == GetSubMenu(menu_, kFilePopup)) {
      EnableMenuItem(popup, kCmdOpen, MF_BYCOMMAND | MF_GRAYED);
    }
  };
  auto_.AltKey('f');
  auto_.Key(VK_RETURN);  // Open is highlighted but grayed
  EXPECT_TRUE(commands_.empty());
  EXPECT_TRUE(MenuOpen());
  EndMenu();

  onInitPopup_ = [this](HMENU popup) {
    EnableMenuItem(popup, kCmdOpen, MF_BYCOMMAND | MF_ENABLED);
  };
  auto_.AltKey('f');
  auto_.Key(VK_RETURN);
  EXPECT_EQ(commands_, (std::vector<Command>{{kCmdOpen, 0}}));
}

}  // namespace
}  // namespace win::testing
