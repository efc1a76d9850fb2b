// The menu, accelerators, string table, pictures and help text the program
// registers, read back through the window system as the program reads
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ResourceFixture.h"
#include "resources/Ids.h"
#include "win/Accelerator.h"
#include "win/DialogTemplate.h"
#include "win/Help.h"
#include "win/HelpText.h"
#include "win/Menu.h"

namespace resources::testing {
namespace {

using win::HMENU;
using win::HWND;

// ---- Registration ----------------------------------------------------------------

TEST(RegisterResourcesTest, WorksBeforeAnyWindowSystemAndAgain) {
  // Needs a moment without any window system, which is why this is a plain TEST: the ResourceTest
  // fixture would already have built one.
  ASSERT_EQ(win::WindowSystem::Current(), nullptr);
  RegisterResources();
  RegisterResources();
  // Asked for in small letters on purpose: the lookup must not depend on case.
  EXPECT_NE(win::FindDialogTemplate("about"), nullptr);
  EXPECT_NE(win::FindMenuTemplate("MAIN"), nullptr);
  EXPECT_NE(win::FindBitmapResource("BACKGROUND"), nullptr);
  ASSERT_NE(win::FindDialogTemplate("FILE_SPECS"), nullptr);
  // Registering again replaces, never adds to, what was there.
  EXPECT_EQ(win::FindDialogTemplate("FILE_SPECS")->items.size(), 41u);
  EXPECT_EQ(win::FindMenuTemplate("MAIN")->items.size(), 6u);
}

// ---- Menu ---------------------------------------------------------------------------

struct MenuCase {
  int popup;
  // Counted from 0 within the popup, separators included, as MF_BYPOSITION counts.
  int position;
  const char* text;  // nullptr: a separator
  // Left at 0 for a separator, where it is not compared.
  unsigned id;
};

// Indexed by MenuCase::popup, so the order here is the order of the menu bar.
constexpr const char* kPopups[] = {"&File",        "&Config", "&Search",
                                   "&Maintenance", "&Window", "&Help"};

// Lists each popup in full, separators too, because the expected item counts are taken from these
// rows. The key named after a tab is just text; what the key does is decided by the accelerator
// table, tested further down.
constexpr MenuCase kMenu[] = {
    {0, 0, "&Check Indexes", 107},
    {0, 1, "&Rebuild Indexes", 108},
    {0, 2, nullptr, 0},
    {0, 3, "&Delete All Data...", 110},
    {0, 4, nullptr, 0},
    {0, 5, "E&xit\tAlt+F4", 24340},
    {1, 0, "&General Setup...", 101},
    {1, 1, "&Auto Scan File Specs...", 102},
    {1, 2, "&No Scan File Specs...", 103},
    {2, 0, "&Keyword Search...\tCtrl+K", 105},
    {2, 1, "&Wildcard Search...\tCtrl+W", 111},
    {2, 2, nullptr, 0},
    {2, 3, "&All Files", 112},
    {2, 4, "A&uto Scan Files", 113},
    {2, 5, "&No Scan Files", 114},
    {2, 6, "&Files Without Keywords", 115},
    {3, 0, "&Log Disk(s)...\tCtrl+L", 104},
    {3, 1, nullptr, 0},
    {3, 2, "&Purge Old Data...\tCtrl+P", 106},
    {4, 0, "&Tile", 24336},
    {4, 1, "&Cascade", 24337},
    {4, 2, "Arrange &Icons", 24335},
    {4, 3, "Close &All", 24338},
    {5, 0, "&Contents\tF1", 116},
    {5, 1, "&Reference", 117},
    {5, 2, "&Using Help", 119},
    {5, 3, nullptr, 0},
    {5, 4, "&About...", 121},
};

class MenuTest : public ResourceTest {};

// Compares the loaded menu with kMenu both ways: each row must be there, and the counts catch
// items the table does not know.
TEST_F(MenuTest, MainMenuHasEveryItemWithItsTextAndCommand) {
  HMENU menu = win::LoadMenu(nullptr, "MAIN");
  ASSERT_TRUE(menu);
  ASSERT_EQ(win::GetMenuItemCount(menu), 6);
  char text[64];
  for (int p = 0; p < 6; ++p) {
    // Popups are asked for by position, since they have no command id of their own.
    win::GetMenuString(menu, static_cast<win::UINT>(p), text, sizeof text, win::MF_BYPOSITION);
    EXPECT_STREQ(text, kPopups[p]);
  }
  int expectedCounts[6] = {};
  // Counts the rows of each popup: File comes to 6, Search to 7, the 28 rows in all spread over
  // six popups.
  for (const MenuCase& c : kMenu) ++expectedCounts[c.popup];
  for (int p = 0; p < 6; ++p) {
    EXPECT_EQ(win::GetMenuItemCount(win::GetSubMenu(menu, p)), expectedCounts[p]) << kPopups[p];
  }

  for (const MenuCase& c : kMenu) {
    SCOPED_TRACE(std::string(kPopups[c.popup]) + " item " + std::to_string(c.position));
    HMENU popup = win::GetSubMenu(menu, c.popup);
    ASSERT_TRUE(popup);
    const win::UINT state =
        win::GetMenuState(popup, static_cast<win::UINT>(c.position), win::MF_BYPOSITION);
    if (!c.text) {
      EXPECT_TRUE(state & win::MF_SEPARATOR);
      continue;
    }
    // The state is that of the menu as loaded, before a program could grey anything: each command
    // must be available.
    EXPECT_EQ(state & (win::MF_SEPARATOR | win::MF_GRAYED | win::MF_DISABLED), 0u);
    win::GetMenuString(popup, static_cast<win::UINT>(c.position), text, sizeof text,
                       win::MF_BYPOSITION);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(win::GetMenuItemID(popup, c.position), c.id);
  }
  // The menu belongs to no window that would destroy it, so the test does; its popups go with it.
  win::DestroyMenu(menu);
}

// The numbers are written out again here, so changing a constant fails the test even if the menu
// follows the change.
TEST_F(MenuTest, CommandIdsNameTheMenuCommands) {
  // The named constants the handlers use are the menu's numbers.
  const std::pair<int, unsigned> kNamed[] = {
      {kCmGeneralSetup, 101},   {kCmAutoScanSpecs, 102},
      {kCmNoScanSpecs, 103},    {kCmLogDisks, 104},
      {kCmKeywordSearch, 105},  {kCmPurgeOldData, 106},
      {kCmCheckIndexes, 107},   {kCmRebuildIndexes, 108},
      {kCmDeleteAllData, 110},  {kCmWildcardSearch, 111},
      {kCmAllFiles, 112},       {kCmAutoScanFiles, 113},
      {kCmNoScanFiles, 114},    {kCmFilesWithoutKeywords, 115},
      {kCmHelpContents, 116},   {kCmHelpReference, 117},
      {kCmUsingHelp, 119},      {kCmAbout, 121},
      {kCmArrangeIcons, 24335}, {kCmTile, 24336},
      {kCmCascade, 24337},      {kCmCloseAll, 24338},
      {kCmExit, 24340},
  };
  HMENU menu = win::LoadMenu(nullptr, "MAIN");
  ASSERT_TRUE(menu);
  char text[64];
  // The 23 pairs match the 23 rows of kMenu that are not separators.
  for (const auto& [named, number] : kNamed) {
    EXPECT_EQ(static_cast<unsigned>(named), number);
    // Every one of them is an item of the menu, found by command.
    EXPECT_GT(win::GetMenuString(menu, number, text, sizeof text, win::MF_BYCOMMAND), 0) << number;
  }
  win::DestroyMenu(menu);
}

// ---- Accelerators --------------------------------------------------------------------

struct KeyCase {
  const char* what;
  // Virtual key code, which for a letter is its capital, whatever the modifiers.
  uint16_t vk;
  // The character the terminal would deliver along with the key, 0 for function keys.
  uint8_t ch;
  uint8_t mods;
  int command;  // 0: the key is not an accelerator
};

// With Ctrl a letter arrives as its code's low five bits: 'L' is 76, and 76 - 64 = 12. Most rows
// without a command share their key with a real accelerator and differ in the modifiers, so a
// match by key alone would fail.
constexpr KeyCase kKeys[] = {
    {"Ctrl+L", 'L', 12, display::kModCtrl, 104},
    {"F1", win::VK_F1, 0, display::kModNone, 116},
    {"Ctrl+K", 'K', 11, display::kModCtrl, 105},
    {"Ctrl+P", 'P', 16, display::kModCtrl, 106},
    {"Ctrl+W", 'W', 23, display::kModCtrl, 111},
    {"plain l", 'L', 'l', display::kModNone, 0},
    {"plain K", 'K', 'K', display::kModShift, 0},
    {"Shift+F1", win::VK_F1, 0, display::kModShift, 0},
    {"Ctrl+F1", win::VK_F1, 0, display::kModCtrl, 0},
    {"F2", win::VK_F1 + 1, 0, display::kModNone, 0},
};

// A window procedure is a plain function without an object, so the running test lends its list
// through this pointer. It is null while no AcceleratorTest exists.
std::vector<int>* gCommands = nullptr;

// Notes the command id, which is the low word of wParam, and reports the message as handled. Other
// messages get the default treatment.
win::LRESULT RecordCommands(HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  if (msg == win::WM_COMMAND && gCommands) {
    gCommands->push_back(win::LOWORD(wParam));
    return 0;
  }
  return win::DefWindowProc(hwnd, msg, wParam, lParam);
}

// A probe window stands in for the program's main window, so that the commands the accelerators
// produce can be counted.
class AcceleratorTest : public ResourceTest {
 protected:
  AcceleratorTest() {
    // Set before the window exists, so that no command can reach the procedure without a list to
    // go to.
    gCommands = &commands_;
    win::WNDCLASS wc{};
    wc.lpfnWndProc = RecordCommands;
    wc.lpszClassName = "AccelProbe";
    win::RegisterClass(&wc);
    window_ = win::CreateWindow("AccelProbe", "Probe", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE,
                                0, 0, 40 * win::kCellWidth, 10 * win::kCellHeight, nullptr, nullptr,
                                nullptr, nullptr);
    // Typed keys are delivered to the window with the focus; without one the probe would get none.
    win::SetFocus(window_);
  }
  ~AcceleratorTest() override {
    win::DestroyWindow(window_);
    // Cleared before commands_ is destroyed, which happens after this body, so no pointer to a
    // dead list stays behind.
    gCommands = nullptr;
  }

  // The application's loop as the framework runs it: accelerators first,
  // then translation (keys to characters) and dispatch.
  void Pump(win::HACCEL table) {
    win::MSG msg;
    // PeekMessage ends the loop once the queue is empty, where GetMessage would wait for more.
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      // A key taken as an accelerator stops here; passed on, it would also reach the window as a
      // character. TranslateAccelerator sends the command directly, so commands_ is filled when
      // Pump returns.
      if (win::TranslateAccelerator(window_, table, &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }

  std::vector<int> commands_;
  HWND window_ = nullptr;
};

TEST_F(AcceleratorTest, KeysTypedAtTheTerminalBecomeTheirCommands) {
  win::HACCEL table = win::LoadAccelerators(nullptr, "FERROW");
  ASSERT_TRUE(table);
  for (const KeyCase& k : kKeys) {
    SCOPED_TRACE(k.what);
    // All keys go through the same window, so what the previous one recorded has to go first.
    commands_.clear();
    display_.InjectKey(k.vk, k.ch, k.mods);
    Pump(table);
    if (k.command) {
      // The whole list is compared: a command sent twice for one key fails as well as a wrong one.
      EXPECT_EQ(commands_, std::vector<int>{k.command});
    } else {
      EXPECT_TRUE(commands_.empty());
    }
  }
}

// FNOINVERT keeps the menu bar from flashing the popup that holds the command when its key is
// pressed.
TEST_F(AcceleratorTest, NoEntryHighlightsAMenu) {
  const std::vector<win::ACCEL> entries =
      win::GetAcceleratorEntries(win::LoadAccelerators(nullptr, "FERROW"));
  // The five entries are the five rows of kKeys that have a command.
  ASSERT_EQ(entries.size(), 5u);
  for (const win::ACCEL& a : entries) EXPECT_TRUE(a.fVirt & win::FNOINVERT) << a.cmd;
}

// ---- Strings --------------------------------------------------------------------------

constexpr const char* kStrings[] = {
    "Are You Sure?",
    "All Files",
    "Auto Scan Files",
    "No Scan Files",
    "Files Without Keywords",
    "Delete All Data",
    "Ferrow Already Running!",
    "System Error",
    "Minimum Keyword Length Out Of Range",
    "Input Error",
    "Scanning Directories...",
    "Adding File",
    "Completed Scan",
    "Keyword Search: ",
    "Searching For Keyword: ",
    "Wildcard Search: ",
    "Searching For Wildcard Matches",
    "Erasing Files...",
    "Erasing XREFs...",
    "Erasing Keywords...",
    "Counting Records In Data Files",
    "records",
    "Checking FILEINFO Index",
    "Indexes Corrupt - Rebuild!",
    "Indexes OK",
    "Checking XREF Index",
    "Index Corrupt - Rebuild!",
    "Index OK",
    "Checking KEYWORD Index",
    "Complete",
};

class StringTableTest : public ResourceTest {};

// Ids start at 1 and the array at 0, so id 30 is kStrings[29], "Complete".
TEST_F(StringTableTest, TextsOneToThirtyLoadExactly) {
  char buffer[100];
  for (int id = 1; id <= 30; ++id) {
    SCOPED_TRACE(id);
    // The limit of 79 includes the closing null. The longest text here has 35 characters, so
    // nothing is cut.
    const int n = win::LoadString(nullptr, static_cast<win::UINT>(id), buffer, 79);
    EXPECT_STREQ(buffer, kStrings[id - 1]);
    // LoadString returns the length without the null, which must agree with the text.
    EXPECT_EQ(n, static_cast<int>(std::string(kStrings[id - 1]).size()));
  }
  // Nothing beyond them and nothing at 0.
  EXPECT_EQ(win::LoadString(nullptr, 0, buffer, 79), 0);
  // The first id after the table, which would return a length if a text were added without a row
  // in kStrings.
  EXPECT_EQ(win::LoadString(nullptr, 31, buffer, 79), 0);
}

// ---- Pictures ---------------------------------------------------------------------------

struct PictureCase {
  const char* name;
  char kind;                    // 'b' bitmap, 'i' icon, 'c' cursor
  int pixelWidth, pixelHeight;  // 0: not checked
};

// The button faces have a fixed size of 24 x 22 pixels; the other rows leave it open with 0.
constexpr PictureCase kPictures[] = {
    {"BACKGROUND", 'b', 0, 0},
    {"KEY_SEARCH_UP", 'b', 24, 22},
    {"KEY_SEARCH_DN", 'b', 24, 22},
    {"WILDCARD_SEARCH_UP", 'b', 24, 22},
    {"WILDCARD_SEARCH_DN", 'b', 24, 22},
    {"LOG_DISK_UP", 'b', 24, 22},
    {"LOG_DISK_DN", 'b', 24, 22},
    {"MINIMIZE", 'i', 0, 0},
    {"MIN_KEY", 'i', 0, 0},
    {"MIN_WCARD", 'i', 0, 0},
    {"MIN_LIST", 'i', 0, 0},
    {"DROP_OK", 'c', 0, 0},
    {"DROP_NOT_OK", 'c', 0, 0},
};

class PictureTest : public ResourceTest {};

// The kind picks the loader, since bitmaps, icons and cursors each have their own. Every handle
// loaded is released in its own case.
TEST_F(PictureTest, EveryPictureLoadsByName) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.name);
    switch (c.kind) {
      case 'b': {
        win::HBITMAP bitmap = win::LoadBitmap(nullptr, c.name);
        ASSERT_TRUE(bitmap);
        win::BITMAP info{};
        // GetObject returns the number of bytes it filled in, 0 on failure, so the fields are read
        // only after this check.
        ASSERT_GT(win::GetObject(bitmap, sizeof info, &info), 0);
        EXPECT_GT(info.bmWidth, 0);
        EXPECT_GT(info.bmHeight, 0);
        // A width of 0 in the table skips the size checks; BACKGROUND merely has to be larger than
        // nothing.
        if (c.pixelWidth) {
          EXPECT_EQ(info.bmWidth, c.pixelWidth);
          EXPECT_EQ(info.bmHeight, c.pixelHeight);
          // Drawn on the three cells of a toolbar button, one row.
          const win::Picture* art = win::FindBitmapResource(c.name);
          ASSERT_NE(art, nullptr);
          EXPECT_EQ(art->Columns(), 3);
          EXPECT_EQ(art->Rows(), 1);
        }
        win::DeleteObject(bitmap);
        break;
      }
      case 'i': {
        win::HICON icon = win::LoadIcon(nullptr, c.name);
        ASSERT_TRUE(icon);
        // Taken from the handle, not by name, so it is the loaded icon itself that is measured.
        const win::Picture* art = win::GetIconPicture(icon);
        ASSERT_NE(art, nullptr);
        // The size of an icon on this screen.
        EXPECT_EQ(art->Columns() * win::kCellWidth, win::GetSystemMetrics(win::SM_CXICON));
        EXPECT_EQ(art->Rows() * win::kCellHeight, win::GetSystemMetrics(win::SM_CYICON));
        win::DestroyIcon(icon);
        break;
      }
      case 'c': {
        win::HCURSOR cursor = win::LoadCursor(nullptr, c.name);
        ASSERT_TRUE(cursor);
        const win::Picture* art = win::FindCursorResource(c.name);
        ASSERT_NE(art, nullptr);
        // The hot spot is a cell of the picture counted from 0: with three columns it may be 0, 1
        // or 2. Outside the picture the pointer would act on a cell it does not cover.
        EXPECT_GE(art->hotX, 0);
        EXPECT_LT(art->hotX, art->Columns());
        EXPECT_GE(art->hotY, 0);
        EXPECT_LT(art->hotY, art->Rows());
        win::DestroyCursor(cursor);
        break;
      }
    }
  }
}

TEST_F(PictureTest, PicturesThatMeanDifferentThingsLookDifferent) {
  // Up and down faces of a button, the three result icons, the two cursors.
  const std::vector<std::vector<const char*>> kGroups = {
      {"KEY_SEARCH_UP", "KEY_SEARCH_DN"},
      {"WILDCARD_SEARCH_UP", "WILDCARD_SEARCH_DN"},
      {"LOG_DISK_UP", "LOG_DISK_DN"},
      {"KEY_SEARCH_UP", "WILDCARD_SEARCH_UP", "LOG_DISK_UP"},
      {"MIN_KEY", "MIN_WCARD", "MIN_LIST", "MINIMIZE"},
      {"DROP_OK", "DROP_NOT_OK"},
  };
  // Tries the three kinds in turn, so the groups need names only. A name no kind knows ends as
  // null, which the assertion below catches.
  auto find = [](const char* name) {
    if (const win::Picture* p = win::FindBitmapResource(name)) return p;
    if (const win::Picture* p = win::FindIconResource(name)) return p;
    return win::FindCursorResource(name);
  };
  // Compares characters and colours, so two faces drawn alike in different colours count as
  // different. The hot spot is left out, because it cannot be seen.
  auto same = [](const win::Picture& a, const win::Picture& b) {
    return a.rows == b.rows && a.cellFg == b.cellFg && a.cellBg == b.cellBg && a.rowFg == b.rowFg &&
           a.rowBg == b.rowBg && a.fg == b.fg && a.bg == b.bg;
  };
  for (const auto& group : kGroups) {
    for (size_t i = 0; i < group.size(); ++i) {
      // Each picture is compared with all later ones of its group: the four icons make six pairs.
      for (size_t j = i + 1; j < group.size(); ++j) {
        const win::Picture* a = find(group[i]);
        const win::Picture* b = find(group[j]);
        ASSERT_TRUE(a && b);
        EXPECT_FALSE(same(*a, *b)) << group[i] << " and " << group[j];
      }
    }
  }
}

// ---- Help text ------------------------------------------------------------------------

TEST(HelpFileTest, ShippedTextHoldsEveryTopicTheProgramAsksFor) {
  const std::string path = HelpFilePath();
  // Checked before loading, so that a missing file is told apart from one that cannot be read as
  // help.
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
  const std::optional<win::HelpText> help = win::HelpText::Load(path);
  ASSERT_TRUE(help.has_value()) << path;
  EXPECT_TRUE(help->Index().isIndex);
  EXPECT_FALSE(help->Index().lines.empty());
  // The contexts are the constants the program passes to the help, so a topic dropped or
  // renumbered in the text shows up here.
  for (int context : {kHelpReference, kHelpGeneralSetup, kHelpAutoScanSpecs, kHelpNoScanSpecs,
                      kHelpKeywordSearch, kHelpWildcardSearch}) {
    const win::HelpTopic* topic = help->FindContext(static_cast<uint32_t>(context));
    ASSERT_NE(topic, nullptr) << "context " << context;
    EXPECT_FALSE(topic->lines.empty()) << "context " << context;
  }
}

// Every line of every topic can be read whole in the help window of an
// 80-column terminal (the viewer cuts what does not fit; it does not wrap).
TEST(HelpFileTest, EveryTopicLineFitsTheHelpWindowOnAnEightyColumnScreen) {
  // Built by hand instead of through the fixture, whose 120 columns would hide a line too long for
  // 80. The order matters: the window system uses the display and the automation uses both, and
  // they are destroyed in reverse.
  display::HeadlessDisplay display(80, 25);
  win::WindowSystem system(display);
  win::Automation automation(system, display);
  RegisterResources();
  // Ties the name used by WinHelp to the real path. The file is loaded once more below to have the
  // topics' lines for comparison.
  win::SetHelpFile("FERROW.HLP", HelpFilePath());
  const std::optional<win::HelpText> help = win::HelpText::Load(HelpFilePath());
  ASSERT_TRUE(help.has_value());

  struct Topic {
    win::UINT command;
    int context;
    const win::HelpTopic* text;
  };
  // The text pointers lead into help, which therefore has to outlive this list.
  std::vector<Topic> topics = {{win::HELP_INDEX, 0, &help->Index()}};
  for (int context : {kHelpReference, kHelpGeneralSetup, kHelpAutoScanSpecs, kHelpNoScanSpecs,
                      kHelpKeywordSearch, kHelpWildcardSearch}) {
    topics.push_back(
        {win::HELP_CONTEXT, context, help->FindContext(static_cast<uint32_t>(context))});
  }
  for (const Topic& topic : topics) {
    SCOPED_TRACE(::testing::Message() << "context " << topic.context);
    // A context without a topic was stored as null above and is reported here, under its own
    // trace.
    ASSERT_NE(topic.text, nullptr);
    ASSERT_TRUE(win::WinHelp(nullptr, "FERROW.HLP", topic.command, topic.context));
    automation.RunUntilIdle();
    // Every row the window shows while it is scrolled from top to bottom.
    std::string seen;
    // Reads the screen once before scrolling and once after every Down key but the last: a topic
    // of three lines gives four screens, enough to bring its end into view one line at a time.
    for (size_t step = 0; step <= topic.text->lines.size(); ++step) {
      seen += automation.ScreenText();
      automation.Key(win::VK_DOWN);
      automation.RunUntilIdle();
    }
    for (const std::string& line : topic.text->lines) {
      // Trailing blanks cannot be seen and are cut off. For a blank line find_last_not_of gives
      // npos, and npos + 1 wraps to 0, so the text is empty and skipped.
      const std::string text = line.substr(0, line.find_last_not_of(' ') + 1);
      if (text.empty()) continue;
      // The line must appear in one piece; one cut at the window's edge is not found.
      EXPECT_NE(seen.find(text), std::string::npos) << "cut: " << text;
    }
    // Closes the help before the next topic, so that its lines and scroll position are not carried
    // over into the next round.
    win::WinHelp(nullptr, "FERROW.HLP", win::HELP_QUIT, 0);
    automation.RunUntilIdle();
  }
}

// Looks at the path alone: its last part must be the file name and the folder above it bin,
// wherever the build tree lies.
TEST(HelpFileTest, BuiltCopyBesideTheBinariesIsPreferred) {
  const std::string path = HelpFilePath();
  // Tests run from the build tree, whose bin folder holds the copy.
  EXPECT_EQ(std::filesystem::path(path).filename(), "ferrow_help.txt");
  EXPECT_EQ(std::filesystem::path(path).parent_path().filename(), "bin") << path;
}

}  // namespace
}  // namespace resources::testing
