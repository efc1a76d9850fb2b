// Menu objects: building from templates, reading and changing items, and
// who frees what.
#include <gtest/gtest.h>

#include <string>

#include "MenuMdiFixture.h"
#include "win/MenuTable.h"
#include "win/MenuText.h"

namespace win::testing {
namespace {

// Returns the text exactly as stored, with its & marks and the tab before the key text, so callers
// compare against the template's own strings. The flags decide whether item is a position or a
// command id. The buffer holds 79 characters and the ending null; the texts read in this file are
// well below that.
std::string ItemText(HMENU menu, UINT item, UINT flags) {
  char buffer[80];
  GetMenuString(menu, item, buffer, sizeof buffer, flags);
  return buffer;
}

TEST(MenuTextTest, SplitsLabelMnemonicAndKeyText) {
  struct Case {
    const char* text;
    const char* label;
    int mnemonicAt;
    char mnemonic;
    const char* keyText;
  };
  // mnemonicAt counts in the finished label, after the marks are taken out. In "Fish && &Chips"
  // the C is at index 9 of the source, but the doubled mark shrinks to one and the single mark
  // disappears, which leaves it at 7. The mnemonic is stored in upper case, and -1 with 0 stands
  // for none.
  constexpr Case kCases[] = {
      {"&File", "File", 0, 'F', ""},
      {"E&xit\tAlt+F4", "Exit", 1, 'X', "Alt+F4"},
      {"&Keyword Search...\tCtrl+K", "Keyword Search...", 0, 'K', "Ctrl+K"},
      {"Fish && &Chips", "Fish & Chips", 7, 'C', ""},
      {"&& only", "& only", -1, 0, ""},
      {"Plain", "Plain", -1, 0, ""},
      {"Two &a&b", "Two ab", 4, 'A', ""},  // the first mark counts
      {"Ends with &", "Ends with ", -1, 0, ""},
      {"&\xe9t\xe9", "\xe9t\xe9", 0, '\xc9', ""},  // code page 1252 small e acute
  };
  for (const Case& c : kCases) {
    MenuText t = MenuText::Parse(c.text);
    EXPECT_EQ(t.label, c.label) << c.text;
    EXPECT_EQ(t.mnemonicAt, c.mnemonicAt) << c.text;
    EXPECT_EQ(t.mnemonic, c.mnemonic) << c.text;
    EXPECT_EQ(t.keyText, c.keyText) << c.text;
  }
  // Matches ignores case on the typed side too. It tests the marked letter, not the first one, so
  // 'e' fails for "E&xit", and a label without a mark matches no letter here.
  EXPECT_TRUE(MenuText::Parse("E&xit").Matches('x'));
  EXPECT_TRUE(MenuText::Parse("E&xit").Matches('X'));
  EXPECT_FALSE(MenuText::Parse("E&xit").Matches('e'));
  EXPECT_FALSE(MenuText::Parse("Plain").Matches('p'));
}

TEST(MenuObjectTest, LoadMenuBuildsTheTemplate) {
  RegisterMenuTemplate(TestMenuTemplate());
  // The name "#7" is the string form of the integer id 7, which lets LoadMenu find this template
  // through MAKEINTRESOURCE(7) further down.
  RegisterMenuTemplate(MenuTemplate{"#7", {MenuCommand("Seven", 7)}});
  HMENU menu = LoadMenu(nullptr, "testmenu");  // names match without regard to case
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_EQ(ItemText(menu, kFilePopup, MF_BYPOSITION), "&File");
  EXPECT_EQ(GetMenuItemID(menu, kFilePopup), 0xFFFFFFFFu);  // a popup has no id
  EXPECT_EQ(GetMenuItemID(menu, 3), kCmdHelp);
  // Help sits on the bar as a plain command: it has an id and no submenu, the reverse of the File
  // popup.
  EXPECT_EQ(GetSubMenu(menu, 3), nullptr);

  HMENU file = GetSubMenu(menu, kFilePopup);
  ASSERT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(ItemText(file, 0, MF_BYPOSITION), "&Open\tCtrl+O");
  EXPECT_EQ(GetMenuItemID(file, 1), kCmdSave);
  // The states are compared whole rather than masked, so an extra flag on an item makes these
  // checks fail.
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_GRAYED);
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(menu, kFilePopup, MF_BYPOSITION), MF_POPUP);
  // By command the popups are searched.
  EXPECT_EQ(ItemText(menu, kCmdExit, MF_BYCOMMAND), "E&xit\tAlt+F4");
  EXPECT_EQ(GetMenuState(menu, kCmdPaste, MF_BYCOMMAND), MF_GRAYED);
  // A missing item gives all bits set, because 0 is already the state of an ordinary enabled,
  // unchecked item.
  EXPECT_EQ(GetMenuState(menu, 999, MF_BYCOMMAND), 0xFFFFFFFFu);

  HMENU seven = LoadMenu(nullptr, MAKEINTRESOURCE(7));
  EXPECT_EQ(GetMenuItemID(seven, 0), 7u);
  EXPECT_EQ(LoadMenu(nullptr, "NO_SUCH_MENU"), nullptr);
  // These menus belong to no window, so the test has to free them itself. The File popup goes with
  // its bar and must not be destroyed separately.
  DestroyMenu(menu);
  DestroyMenu(seven);
}

TEST(MenuObjectTest, EnableAndCheckReportThePreviousState) {
  HMENU menu = CreateMenu();
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 5, "Five");
  AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "Pop");

  // Each expected value is the state left by the call before it, so the order of these lines
  // matters. The item goes from enabled to grayed to disabled and back to enabled. Graying and
  // disabling replace one another: the third call gets MF_DISABLED alone, not a mix with
  // MF_GRAYED.
  EXPECT_EQ(EnableMenuItem(menu, 5, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(menu, 5, MF_BYCOMMAND | MF_DISABLED), MF_GRAYED);
  // Position 0 of the popup is the same item that the bar finds as command 5, so both ways of
  // addressing it must share one state.
  EXPECT_EQ(EnableMenuItem(popup, 0, MF_BYPOSITION | MF_ENABLED), MF_DISABLED);
  EXPECT_EQ(GetMenuState(menu, 5, MF_BYCOMMAND), 0u);
  EXPECT_EQ(CheckMenuItem(menu, 5, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 5, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  // Neither item exists: no menu holds command 6, and the popup has one item, so position 3 is
  // past its end. Both calls answer with all bits set instead of a former state.
  EXPECT_EQ(EnableMenuItem(menu, 6, MF_BYCOMMAND | MF_GRAYED), 0xFFFFFFFFu);
  EXPECT_EQ(CheckMenuItem(popup, 3, MF_BYPOSITION | MF_CHECKED), 0xFFFFFFFFu);
  DestroyMenu(menu);
}

TEST(MenuObjectTest, InsertModifyDeleteKeepTheOrder) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, "One");
  AppendMenu(menu, MF_STRING, 3, "Three");
  InsertMenu(menu, 3, MF_BYCOMMAND | MF_STRING, 2, "Two");              // before the item with id 3
  InsertMenu(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);        // at the front
  InsertMenu(menu, 0xFFFFFFFFu, MF_BYPOSITION | MF_STRING, 4, "Four");  // -1 appends
  ModifyMenu(menu, 3, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 33, "Thirty-three");

  // Writes the menu as one string, so a single comparison covers order, texts and ids. A separator
  // becomes "-|", another item "text:id|".
  auto dump = [&] {
    std::string s;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      if (GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR) {
        s += "-|";
      } else {
        s += ItemText(menu, i, MF_BYPOSITION) + ":" + std::to_string(GetMenuItemID(menu, i)) + "|";
      }
    }
    return s;
  };
  // One, Three becomes One, Two, Three; the separator goes in front and Four at the end. Modifying
  // id 3 then changes text, id and check mark in place, without moving the item.
  EXPECT_EQ(dump(), "-|One:1|Two:2|Thirty-three:33|Four:4|");
  EXPECT_EQ(GetMenuState(menu, 33, MF_BYCOMMAND), MF_CHECKED);

  EXPECT_TRUE(DeleteMenu(menu, 0, MF_BYPOSITION));
  EXPECT_TRUE(DeleteMenu(menu, 2, MF_BYCOMMAND));
  // The id went with the item, so the same deletion fails the second time. Position 9 fails as
  // well, since three items are left.
  EXPECT_FALSE(DeleteMenu(menu, 2, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(menu, 9, MF_BYPOSITION));
  // A menu must not become its own popup: any walk down through the popups, such as a search by
  // command, would then never end.
  EXPECT_FALSE(
      InsertMenu(menu, 9, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "Itself"));
  EXPECT_EQ(dump(), "One:1|Thirty-three:33|Four:4|");
  DestroyMenu(menu);
}

TEST(MenuObjectTest, PopupsLiveAndDieWithTheirMenu) {
  MenuTable& table = MenuTable::Instance();
  // The table is shared by the whole process, so the test compares with the count at the start and
  // does not expect zero.
  size_t before = table.LiveCount();
  HMENU bar = CreateMenu();
  HMENU kept = CreatePopupMenu();
  HMENU dropped = CreatePopupMenu();
  HMENU nested = CreatePopupMenu();
  AppendMenu(dropped, MF_POPUP, reinterpret_cast<UINT_PTR>(nested), "Nested");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(kept), "Kept");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(dropped), "Dropped");

  // RemoveMenu hands the popup back; DeleteMenu frees it with its own popups.
  EXPECT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(kept));
  // Position 0 again, because removing Kept moved Dropped up from position 1.
  EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(dropped));
  EXPECT_FALSE(IsMenu(nested));

  // A popup that was handed back can be attached again. From here the bar owns it once more, and
  // destroying the bar frees it.
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(kept), "Kept again");
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(kept));
  // Four menus were made and four are gone: dropped and nested through DeleteMenu, bar and kept
  // through DestroyMenu.
  EXPECT_EQ(table.LiveCount(), before);

  // Stale handles are refused everywhere, even after their slots are reused.
  HMENU reused = CreateMenu();
  // Each call reports the stale handle with its own failure value: FALSE, -1, null or all bits
  // set. The new menu must come through these calls untouched.
  EXPECT_FALSE(DestroyMenu(bar));
  EXPECT_EQ(GetMenuItemCount(kept), -1);
  EXPECT_FALSE(AppendMenu(dropped, MF_STRING, 1, "x"));
  EXPECT_EQ(GetSubMenu(bar, 0), nullptr);
  EXPECT_EQ(EnableMenuItem(nested, 0, MF_BYPOSITION), 0xFFFFFFFFu);
  EXPECT_TRUE(IsMenu(reused));
  DestroyMenu(reused);
}

class MenuWindowTest : public MenuMdiFixture {};

TEST_F(MenuWindowTest, DestroyingTheWindowFreesItsMenu) {
  HMENU menu = LoadMenu(nullptr, "TESTMENU");
  HMENU file = GetSubMenu(menu, kFilePopup);
  // Passing the menu here gives it to the window, which is why the test never calls DestroyMenu.
  HWND other = CreateWindow("TestPlain", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200,
                            nullptr, menu, nullptr, nullptr);
  ASSERT_EQ(GetMenu(other), menu);
  DestroyWindow(other);
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_FALSE(IsMenu(file));
}

TEST_F(MenuWindowTest, BarShowsTheTitlesWithGrayedOnesDimmed) {
  std::string bar = auto_.Line(BarRow());
  // A title is drawn with a blank on both sides, hence two blanks between neighbours.
  EXPECT_NE(bar.find(" File  Edit  Window  Help "), std::string::npos) << bar;
  // The mnemonic letter is underlined, the rest not.
  int file = TitleColumn("File");
  EXPECT_TRUE(system_.Screen().At(file, BarRow()).attr & display::kAttrUnderline);
  EXPECT_FALSE(system_.Screen().At(file + 1, BarRow()).attr & display::kAttrUnderline);

  // A title grayed after the bar was drawn shows so once the bar is redrawn.
  int help = TitleColumn("Help");
  // Read before graying, as the reference for the last check. That check asks for a different
  // colour and not a particular one, so the palette can change freely.
  uint8_t normal = system_.Screen().At(help, BarRow()).fg;
  EnableMenuItem(menu_, 3, MF_BYPOSITION | MF_GRAYED);
  DrawMenuBar(frame_);
  auto_.RunUntilIdle();
  auto_.ScreenText();
  EXPECT_NE(system_.Screen().At(help, BarRow()).fg, normal);
}

}  // namespace
}  // namespace win::testing
