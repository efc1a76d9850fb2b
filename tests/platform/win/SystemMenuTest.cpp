// The system menu: what it offers and greys for each kind and state of
// window, and how it is opened (a press on the close mark, Alt+Space,
// Alt+-, a minimised window's icon), chosen from and closed; a double-click
// on the mark closes the window; Move and Size by the keyboard.
#include <gtest/gtest.h>

#include <string>

#include "MenuMdiFixture.h"
#include "win/SystemMenu.h"

namespace win::testing {
namespace {

class SystemMenuTest : public MenuMdiFixture {
 protected:
  // The items of hwnd's system menu, each "label" or "(label)" when greyed.
  std::string Items(HWND hwnd) {
    HMENU menu = MakeSystemMenu(hwnd);
    std::string items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
      if (state & MF_SEPARATOR) {
        items += "| ";
        continue;
      }
      char text[64];
      GetMenuString(menu, i, text, sizeof text, MF_BYPOSITION);
      std::string label = text;
      label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
      label = label.substr(0, label.find('\t'));
      items += (state & MF_GRAYED) ? "(" + label + ") " : label + " ";
    }
    DestroyMenu(menu);
    return items;
  }
  // The screen cell of the close mark of a window's caption.
  POINT CloseMark(HWND hwnd) {
    RECT box = auto_.CellBox(hwnd);
    const int at = ColumnOf(box.top, U"[\u25A0]");
    EXPECT_GE(at, 0) << auto_.ScreenText();
    return POINT{at + 1, box.top};
  }
  RECT Cells(HWND hwnd) { return auto_.CellBox(hwnd); }
  // Alt+- as the terminal gives it.
  void AltMinus() {
    display_.InjectKey(0xBD /* VK_OEM_MINUS */, '-', display::kModAlt);
    auto_.RunUntilIdle();
  }
  HWND NewDialogLike() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "TestBox";
    RegisterClass(&wc);
    HWND box = CreateWindow("TestBox", "Box", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME, 160,
                            96, 320, 160, frame_, nullptr, nullptr, nullptr);
    ShowWindow(box, SW_SHOW);
    SetActiveWindow(box);
    auto_.RunUntilIdle();
    return box;
  }
};

TEST_F(SystemMenuTest, ItemsThatDoNotApplyAreGreyed) {
  HWND child = NewChild("Doc");
  HWND box = NewDialogLike();
  struct Case {
    const char* name;
    HWND window;
    WPARAM state;  // SC_MINIMIZE, SC_MAXIMIZE or SC_RESTORE before looking
    const char* items;
  };
  const Case cases[] = {
      {"frame", frame_, SC_RESTORE, "(Restore) Move Size Minimize Maximize | Close "},
      {"frame maximised", frame_, SC_MAXIMIZE,
       "Restore (Move) (Size) Minimize (Maximize) | Close "},
      {"frame minimised", frame_, SC_MINIMIZE, "Restore Move (Size) (Minimize) Maximize | Close "},
      {"document", child, SC_RESTORE, "(Restore) Move Size Minimize Maximize | Close | Next "},
      {"document minimised", child, SC_MINIMIZE,
       "Restore Move (Size) (Minimize) Maximize | Close | Next "},
      {"dialog", box, SC_RESTORE, "(Restore) Move (Size) (Minimize) (Maximize) | Close "},
  };
  for (const Case& c : cases) {
    SendMessage(c.window, WM_SYSCOMMAND, c.state, 0);
    auto_.RunUntilIdle();
    EXPECT_EQ(Items(c.window), c.items) << c.name;
    SendMessage(c.window, WM_SYSCOMMAND, SC_RESTORE, 0);
    auto_.RunUntilIdle();
  }
}

TEST_F(SystemMenuTest, ThePressOnTheCloseMarkOpensItAndADoubleClickCloses) {
  HWND box = NewDialogLike();
  const POINT mark = CloseMark(box);
  auto_.ClickCell(mark.x, mark.y);
  ASSERT_TRUE(MenuOpen());
  // The menu hangs below the mark.
  const int row = RowOf("Restore");
  EXPECT_EQ(row, mark.y + 2) << auto_.ScreenText();
  EXPECT_GE(RowOf("Close     Alt+F4"), 0) << auto_.ScreenText();
  EXPECT_TRUE(IsWindow(box));
  // A press elsewhere closes the menu only.
  auto_.ClickCell(mark.x + 20, mark.y + 5);
  EXPECT_FALSE(MenuOpen());
  EXPECT_TRUE(IsWindow(box));
  // A second press on the mark after the double-click time closes the menu.
  auto_.ClickCell(mark.x, mark.y);
  ASSERT_TRUE(MenuOpen());
  auto_.ClickCell(mark.x, mark.y);
  EXPECT_FALSE(MenuOpen());
  EXPECT_TRUE(IsWindow(box));

  auto_.DoubleClickCell(mark.x, mark.y);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_FALSE(MenuOpen());
}

TEST_F(SystemMenuTest, ChoicesByKeyAndByClickSendTheirCommand) {
  // Alt+Space: the frame's own menu, the first item that can be chosen lit.
  auto_.Key(VK_SPACE, display::kModAlt);
  ASSERT_TRUE(MenuOpen());
  auto_.Key(VK_RETURN);  // Move: lit first, as Restore is greyed
  auto_.Key(VK_ESCAPE);
  EXPECT_FALSE(MenuOpen());
  // A greyed item is refused: the menu stays open.
  auto_.Key(VK_SPACE, display::kModAlt);
  auto_.Type("r");
  EXPECT_TRUE(MenuOpen());
  auto_.Type("x");
  EXPECT_FALSE(MenuOpen());
  EXPECT_TRUE(IsZoomed(frame_));
  // Restore by a click on its line.
  auto_.Key(VK_SPACE, display::kModAlt);
  const int row = RowOf("Restore");
  ASSERT_GE(row, 0);
  auto_.ClickCell(ColumnOf(row, U"Restore") + 1, row);
  EXPECT_FALSE(MenuOpen());
  EXPECT_FALSE(IsZoomed(frame_));

  // Alt+- opens the active document's menu; Close closes it.
  HWND child = NewChild("Doc");
  AltMinus();
  ASSERT_TRUE(MenuOpen());
  EXPECT_GE(RowOf("Ctrl+F4"), 0) << auto_.ScreenText();
  auto_.Type("c");
  EXPECT_FALSE(IsWindow(child));
  EXPECT_TRUE(IsWindow(frame_));
}

TEST_F(SystemMenuTest, AMinimisedWindowComesBackByEnterAndOpensItsMenuByAltSpace) {
  SendMessage(frame_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  auto_.RunUntilIdle();
  ASSERT_TRUE(IsIconic(frame_));
  auto_.Key(VK_RETURN);
  EXPECT_FALSE(IsIconic(frame_));

  SendMessage(frame_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  auto_.RunUntilIdle();
  auto_.Key(VK_SPACE, display::kModAlt);
  ASSERT_TRUE(MenuOpen());
  // The icon sits at the bottom of the screen: the menu opens above it.
  const RECT icon = Cells(frame_);
  const int row = RowOf("Restore");
  EXPECT_GE(row, 0) << auto_.ScreenText();
  EXPECT_LT(row, icon.top) << auto_.ScreenText();
  auto_.Type("r");
  EXPECT_FALSE(IsIconic(frame_));
  EXPECT_FALSE(MenuOpen());
}

TEST_F(SystemMenuTest, MoveAndSizeByTheKeyboard) {
  HWND child = NewChild("Doc", 0, 80, 48, 320, 160);
  const RECT start = Cells(child);
  struct Case {
    const char* name;
    char item;
    std::vector<uint16_t> keys;
    int dLeft, dTop, dRight, dBottom;  // cells, once done
  };
  const Case cases[] = {
      {"move, Enter keeps it", 'm', {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, 2, 1, 2, 1},
      {"move, Esc puts it back", 'm', {VK_RIGHT, VK_DOWN, VK_ESCAPE}, 0, 0, 0, 0},
      {"size the right edge", 's', {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RETURN}, 0, 0, 2, 0},
      {"size the top edge", 's', {VK_UP, VK_UP, VK_RETURN}, 0, -1, 0, 0},
      {"size, Esc", 's', {VK_LEFT, VK_LEFT, VK_ESCAPE}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveWindow(child, 80, 48, 320, 160, TRUE);
    auto_.RunUntilIdle();
    AltMinus();
    ASSERT_TRUE(MenuOpen());
    auto_.Type(std::string(1, c.item));
    ASSERT_FALSE(MenuOpen());
    for (uint16_t vk : c.keys) auto_.Key(vk);
    const RECT now = Cells(child);
    EXPECT_EQ(now.left - start.left, c.dLeft);
    EXPECT_EQ(now.top - start.top, c.dTop);
    EXPECT_EQ(now.right - start.right, c.dRight);
    EXPECT_EQ(now.bottom - start.bottom, c.dBottom);
    // The keys go to the window again.
    childKeys_.clear();
    auto_.Key(VK_RIGHT);
    EXPECT_EQ(Cells(child).left, now.left);
    EXPECT_FALSE(childKeys_.empty());
  }
}

}  // namespace
}  // namespace win::testing
