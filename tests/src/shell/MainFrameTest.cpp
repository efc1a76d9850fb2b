// The main frame as the user meets it: its window class, title, menu,
// toolbar and tiled background, the layout below the toolbar, the busy rule
// for the program's own commands while a long operation pumps messages, the
// close-all rule, and the commands that always work (help, About, Window).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "resources/Ids.h"
#include "win/Dialog.h"
#include "win/Menu.h"

namespace shell_test {
namespace {

using namespace win;

// A result window that may refuse to close.
class Refusing : public owl::TWindow {
 public:
  Refusing(owl::TWindowsObject* parent, bool refuse) : TWindow(parent, "Held"), refuse_(refuse) {}
  bool CanClose() override { return !refuse_; }

 private:
  bool refuse_;
};

class MainFrameTest : public ShellFixture {
 public:
  RECT ClientRectIn(HWND child, HWND parent) {
    RECT r;
    GetWindowRect(child, &r);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
  }
  // The screen cell at a point of the toolbar's client area.
  POINT ToolBarCell(int x, int y) {
    POINT pt{x, y};
    ClientToScreen(frame->ToolBarWindow->HWindow, &pt);
    return POINT{pt.x / 8, pt.y / 16};
  }
  // Every window the test can see open besides the frame's own.
  bool AnyDialogOpen() {
    for (const char* name : {"GENERAL_SETUP", "FILE_SPECS", "SEARCH_FILES", "ABOUT", "KEY_SEARCH",
                             "WILDCARD_SEARCH", "FINDING_FILES", "PLEASE_WAIT"}) {
      if (automation.FindByResourceName(name)) return true;
    }
    return automation.FindByCaption("Delete All Data") != nullptr;
  }
};

TEST_F(MainFrameTest, ShowsTitleMenuToolbarAndBackground) {
  EXPECT_EQ(FindWindow("OSGRAVEFERROW", nullptr), frame->HWindow);
  EXPECT_EQ(GetWindowTextString(frame->HWindow), "Ferrow");
  EXPECT_NE(automation.Line(0).find("Ferrow"), std::string::npos);
  EXPECT_NE(automation.Line(1).find("File  Config  Search  Maintenance  Window  Help"),
            std::string::npos)
      << automation.ScreenText();

  // The class shows the program's own icon when the frame is minimised.
  const Picture* icon =
      GetIconPicture(reinterpret_cast<HICON>(GetClassLong(frame->HWindow, GCL_HICON)));
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(FindIconResource("MINIMIZE"), nullptr);
  EXPECT_EQ(icon->rows, FindIconResource("MINIMIZE")->rows);

  // The Window popup is the fifth one and lists the result windows.
  HMENU window = GetSubMenu(GetMenu(frame->HWindow), shell::MainFrame::kWindowMenuPos);
  ASSERT_NE(window, nullptr);
  const int before = GetMenuItemCount(window);
  OpenResultWindow();
  EXPECT_GT(GetMenuItemCount(window), before);

  ASSERT_NE(frame->ToolBarWindow, nullptr);
  struct Button {
    int16_t command;
    LONG left;
  };
  const Button expected[] = {{105, 12}, {111, 36}, {104, 72}};
  ASSERT_EQ(frame->ToolBarWindow->Items.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(frame->ToolBarWindow->Items[i]->Command, expected[i].command) << i;
    EXPECT_EQ(frame->ToolBarWindow->Items[i]->Rect.left, expected[i].left) << i;
  }
}

TEST_F(MainFrameTest, ClientSitsBelowTheToolBarAtEverySize) {
  struct Case {
    int width, height;  // of the frame, pixels
  };
  // The last two leave 29 pixels or less for the client area.
  const Case cases[] = {{640, 400}, {320, 200}, {400, 96}, {400, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    MoveWindow(frame->HWindow, 0, 0, c.width, c.height, TRUE);
    Run();
    RECT client;
    GetClientRect(frame->HWindow, &client);
    const RECT r = ClientRectIn(frame->ClientWnd->HWindow, frame->HWindow);
    EXPECT_EQ(r.left, client.left);
    EXPECT_EQ(r.top, client.top + 29);
    EXPECT_EQ(r.right - r.left, client.right - client.left);
    EXPECT_EQ(r.bottom - r.top, std::max<LONG>(0, client.bottom - client.top - 29));
    // The toolbar is never moved: at the top left, as wide as the screen.
    const RECT bar = ClientRectIn(frame->ToolBarWindow->HWindow, frame->HWindow);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(bar.bottom - bar.top, 29);
    EXPECT_EQ(bar.right - bar.left, display.Width() * 8);
  }
}

// The terminal can change size while the program runs: the toolbar stays
// as wide as the screen, so a wider terminal shows it across its full width.
TEST_F(MainFrameTest, ToolBarFollowsTheScreenWhenTheTerminalIsResized) {
  struct Case {
    int columns, rows;
  };
  const Case cases[] = {{100, 30}, {60, 20}, {80, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    display.InjectResize(c.columns, c.rows);
    Run();
    const RECT bar = ClientRectIn(frame->ToolBarWindow->HWindow, frame->HWindow);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(bar.right - bar.left, c.columns * 8);
    EXPECT_EQ(bar.bottom - bar.top, 29);
    const RECT r = ClientRectIn(frame->ClientWnd->HWindow, frame->HWindow);
    EXPECT_EQ(r.top, 29);
    // The toolbar's bottom line runs to the frame's right edge.
    const std::string lastToolBarRow = automation.Line(3);
    EXPECT_NE(lastToolBarRow.find("──║"), std::string::npos) << automation.ScreenText();
  }
}

// A long operation's pump refreshes the screen on its own clock, so a
// refresh may come between the terminal's new size and the event that tells
// the windows: the frame still follows the screen.
TEST_F(MainFrameTest, FrameFollowsTheTerminalWhileALongOperationPumps) {
  struct Case {
    int columns, rows;
  };
  const Case cases[] = {{100, 30}, {60, 20}, {80, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    display.InjectResize(c.columns, c.rows);
    system.PollInput();
    system.Refresh();
    PumpAsALongOperation();
    RECT r;
    GetWindowRect(frame->HWindow, &r);
    EXPECT_EQ(r.right - r.left, c.columns * 8);
    EXPECT_EQ(r.bottom - r.top, c.rows * 16);
    // The frame's top right corner stands in the terminal's last column.
    const std::vector<std::string> lines = automation.ScreenLines();
    ASSERT_EQ(static_cast<int>(lines.size()), c.rows);
    const auto endsWith = [](const std::string& line, const char* a, const char* b) {
      const std::string_view v(line);
      return v.ends_with(a) || v.ends_with(b);
    };
    EXPECT_TRUE(endsWith(lines.front(), "\u2557", "\u2510")) << automation.ScreenText();
    EXPECT_TRUE(endsWith(lines.back(), "\u255d", "\u2518")) << automation.ScreenText();
  }
}

TEST_F(MainFrameTest, BackgroundIsWholeCopiesOfTheBitmapFromTheTopLeft) {
  const Picture* picture = FindBitmapResource("BACKGROUND");
  ASSERT_NE(picture, nullptr);
  ASSERT_GT(picture->Columns(), 0);
  ASSERT_GT(picture->Rows(), 0);
  automation.ScreenText();
  HWND client = frame->ClientWnd->HWindow;
  RECT box = automation.CellBox(client);
  const display::ScreenBuffer& shown = display.Shown();
  int compared = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const int col = (x - box.left) % picture->Columns();
      const int row = (y - box.top) % picture->Rows();
      const std::string& art = picture->rows[static_cast<size_t>(row)];
      // The art is UTF-8; compare through a one-character picture row.
      std::u32string line;
      for (size_t i = 0; i < art.size();) {
        unsigned char c = static_cast<unsigned char>(art[i]);
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? c : (c & (0xFF >> (len + 1)));
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (art[i + k] & 0x3F);
        line.push_back(cp);
        i += static_cast<size_t>(len);
      }
      const char32_t want = col < static_cast<int>(line.size()) ? line[col] : U' ';
      ASSERT_EQ(shown.At(x, y).ch, want) << "cell " << x << "," << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, picture->Columns() * picture->Rows());
}

// One way of giving a program command while a long operation pumps, and how
// to tell that it ran anyway.
// How a case gives a command: a menu item (Alt + the menu's letter, then the
// item's), an accelerator (Ctrl + letter), a toolbar button (a pixel inside
// it), or the command posted to the frame.
using Give = std::function<void(MainFrameTest&)>;

Give Menu(char menu, const char* item) {
  return [=](MainFrameTest& t) {
    t.display.InjectKey(menu, static_cast<char>(menu - 'A' + 'a'), display::kModAlt);
    t.display.InjectText(item);
  };
}

Give Accelerator(char letter) {
  return
      [=](MainFrameTest& t) { t.display.InjectKey(letter, letter - 'A' + 1, display::kModCtrl); };
}

Give ToolBar(int x, int y) {
  return [=](MainFrameTest& t) {
    POINT cell = t.ToolBarCell(x, y);
    t.display.InjectClick(cell.x, cell.y);
  };
}

Give Command(UINT command) {
  return [=](MainFrameTest& t) { t.Post(command); };
}

struct BusyCase {
  const char* name;
  Give give;
};

TEST_F(MainFrameTest, ProgramCommandsDoNothingWhileALongOperationPumps) {
  OpenResultWindow();
  ASSERT_EQ(ResultWindows(), 1u);
  // Were a command carried out, its modal dialog's loop would wait: this
  // step answers it so the test ends, and tells.
  bool modalRan = false;
  automation.WhenIdle([&] {
    modalRan = true;
    automation.Key(display::kVkEscape);
  });

  const BusyCase cases[] = {
      {"menu Config > General Setup", Menu('C', "g")},
      {"menu Config > Auto Scan File Specs", Menu('C', "a")},
      {"menu Maintenance > Log Disks", Menu('M', "l")},
      {"accelerator Ctrl+L", Accelerator('L')},
      {"accelerator Ctrl+P", Accelerator('P')},
      {"toolbar Log Disks", ToolBar(84, 14)},
      {"menu Search > Keyword Search", Menu('S', "k")},
      {"menu Search > All Files", Menu('S', "a")},
      {"accelerator Ctrl+K", Accelerator('K')},
      {"accelerator Ctrl+W", Accelerator('W')},
      {"toolbar Keyword Search", ToolBar(24, 14)},
      {"toolbar Wildcard Search", ToolBar(48, 14)},
      {"command kCmWildcardSearch", Command(resources::kCmWildcardSearch)},
      {"command kCmAllFiles", Command(resources::kCmAllFiles)},
      {"command kCmAutoScanFiles", Command(resources::kCmAutoScanFiles)},
      {"command kCmNoScanFiles", Command(resources::kCmNoScanFiles)},
      {"command kCmFilesWithoutKeywords", Command(resources::kCmFilesWithoutKeywords)},
      {"command kCmNoScanSpecs", Command(resources::kCmNoScanSpecs)},
      {"command kCmCheckIndexes", Command(resources::kCmCheckIndexes)},
      {"command kCmRebuildIndexes", Command(resources::kCmRebuildIndexes)},
      {"command kCmDeleteAllData", Command(resources::kCmDeleteAllData)},
  };
  for (const BusyCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.give(*this);
    PumpAsALongOperation();
    EXPECT_EQ(services::BusyFlag, 0);
    // Nothing then, and nothing later either.
    Run();
    EXPECT_FALSE(modalRan);
    EXPECT_FALSE(AnyDialogOpen()) << automation.ScreenText();
    EXPECT_EQ(ResultWindows(), 1u);
  }
  EXPECT_EQ(automation.PendingSteps(), 1u);
}

TEST_F(MainFrameTest, TheSameCommandsRunWhenNothingPumps) {
  struct Case {
    const char* name;
    Give give;
    const char* opens;  // resource name of the dialog it opens
  };
  const Case cases[] = {
      {"menu Config > General Setup", Menu('C', "g"), "GENERAL_SETUP"},
      {"accelerator Ctrl+L", Accelerator('L'), "SEARCH_FILES"},
      {"toolbar Log Disks", ToolBar(84, 14), "SEARCH_FILES"},
      {"menu Search > Keyword Search", Menu('S', "k"), "KEY_SEARCH"},
      {"menu Search > Wildcard Search", Menu('S', "w"), "WILDCARD_SEARCH"},
      {"accelerator Ctrl+K", Accelerator('K'), "KEY_SEARCH"},
      {"accelerator Ctrl+W", Accelerator('W'), "WILDCARD_SEARCH"},
      {"toolbar Keyword Search", ToolBar(24, 14), "KEY_SEARCH"},
      {"toolbar Wildcard Search", ToolBar(48, 14), "WILDCARD_SEARCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool seen = false;
    // A modal dialog is looked at from its own loop; a modeless one stays.
    automation.WhenIdle([&] {
      if (automation.FindByResourceName(c.opens)) {
        seen = true;
        automation.Key(display::kVkEscape);
      }
    });
    c.give(*this);
    Run();
    if (HWND dialog = automation.FindByResourceName(c.opens)) {
      seen = true;
      PostMessage(dialog, WM_COMMAND, IDOK, 0);
      Run();
    }
    EXPECT_TRUE(seen) << automation.ScreenText();
    EXPECT_EQ(automation.FindByResourceName(c.opens), nullptr);
    if (automation.PendingSteps() > 0) {
      // The modeless case left the step unused: spend it on an idle wait.
      automation.WhenIdle([] {});
    }
  }
}

TEST_F(MainFrameTest, HelpAboutAndWindowMenuWorkWhileALongOperationPumps) {
  // Help: each request shows its topic.
  struct HelpCase {
    UINT command;
    const char* inCaption;
  };
  const HelpCase helpCases[] = {{resources::kCmHelpContents, "FERROW"},
                                {resources::kCmHelpReference, "FERROW"},
                                {resources::kCmUsingHelp, "WINHELP"}};
  for (const HelpCase& c : helpCases) {
    SCOPED_TRACE(c.command);
    Post(c.command);
    PumpAsALongOperation();
    EXPECT_NE(GetHelpWindow(), nullptr);
    if (HWND help = GetHelpWindow()) {
      PostMessage(help, WM_KEYDOWN, VK_ESCAPE, 0);
      WinHelp(frame->HWindow, "FERROW.HLP", HELP_QUIT, 0);
      Run();
    }
  }

  // About: modal, from inside the pump.
  std::string aboutCaption;
  automation.WhenIdle([&] {
    if (HWND about = automation.FindByResourceName("ABOUT")) {
      aboutCaption = automation.GetText(about);
      automation.Click(automation.FindById(about, IDOK));
    } else {
      automation.Key(display::kVkEscape);
    }
  });
  Post(resources::kCmAbout);
  PumpAsALongOperation();
  EXPECT_EQ(aboutCaption, "About Ferrow");
  EXPECT_EQ(automation.FindByResourceName("ABOUT"), nullptr);

  // Window menu: cascade moves the children apart, close-all closes them.
  owl::TWindowsObject* first = OpenResultWindow();
  owl::TWindowsObject* second = OpenResultWindow();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Post(owl::CM_CASCADECHILDREN);
  PumpAsALongOperation();
  const RECT a = ClientRectIn(first->HWindow, frame->ClientWnd->HWindow);
  const RECT b = ClientRectIn(second->HWindow, frame->ClientWnd->HWindow);
  EXPECT_NE(a.left, b.left);
  Post(owl::CM_TILECHILDREN);
  PumpAsALongOperation();
  const RECT ta = ClientRectIn(first->HWindow, frame->ClientWnd->HWindow);
  const RECT tb = ClientRectIn(second->HWindow, frame->ClientWnd->HWindow);
  EXPECT_TRUE(ta.right <= tb.left || tb.right <= ta.left || ta.bottom <= tb.top ||
              tb.bottom <= ta.top)
      << "tiled windows overlap";
  Post(owl::CM_CLOSECHILDREN);
  PumpAsALongOperation();
  Run();
  EXPECT_EQ(ResultWindows(), 0u);
}

// F1 asks for help also while a menu is open: the menu closes and the
// help contents open, as F1 does anywhere else.
TEST_F(MainFrameTest, F1WithAMenuOpenOpensTheHelpContents) {
  for (const char menu : {'F', 'S', 'W'}) {
    SCOPED_TRACE(menu);
    automation.AltKey(menu);
    ASSERT_EQ(GetMenuTrackingWindow(), frame->HWindow);
    automation.Key(VK_F1);
    EXPECT_EQ(GetMenuTrackingWindow(), nullptr);
    ASSERT_NE(GetHelpWindow(), nullptr);
    EXPECT_EQ(GetHelpCaption(), "Ferrow Help Contents - FERROW.HLP");
    EXPECT_EQ(GetActiveWindow(), GetHelpWindow());
    automation.Key(VK_ESCAPE);
    EXPECT_EQ(GetHelpWindow(), nullptr);
  }
}

// Esc closes the help window whenever it is the active one, also after the
// user has been in another window, however the help window was made active
// again.
TEST_F(MainFrameTest, EscClosesTheActiveHelpWindowAfterAnotherWindowWasClicked) {
  struct Case {
    const char* name;
    std::function<void(HWND help)> back;  // makes the help window active again
  };
  const Case cases[] = {
      {"click on its text", [&](HWND help) { automation.ClickClient(help, 8, 4 * 16); }},
      {"click on its caption",
       [&](HWND help) {
         const RECT box = automation.CellBox(help);
         automation.ClickCell((box.left + box.right) / 2, box.top);
       }},
      {"F1 again", [&](HWND) { automation.Key(VK_F1); }},
      {"active without the focus",
       [&](HWND help) {
         automation.ClickClient(help, 8, 4 * 16);
         SetFocus(nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    automation.Key(VK_F1);
    HWND help = GetHelpWindow();
    ASSERT_NE(help, nullptr);
    automation.ClickCell(40, 0);  // the frame's caption
    ASSERT_EQ(GetActiveWindow(), frame->HWindow);
    c.back(help);
    ASSERT_EQ(GetActiveWindow(), help);
    automation.Key(VK_ESCAPE);
    EXPECT_EQ(GetHelpWindow(), nullptr);
  }
}

TEST_F(MainFrameTest, CatalogueCommandsCloseResultWindowsFirst) {
  struct Case {
    UINT command;
    int answer;  // the answer to a question box, 0 when none is asked
    bool closes;
    bool modal = false;  // a modal dialog follows, ended with Esc
    size_t opens = 0;    // result windows the command itself adds
  };
  const Case cases[] = {
      {resources::kCmLogDisks, 0, true},          {resources::kCmPurgeOldData, 0, true, true},
      {resources::kCmCheckIndexes, 0, true},      {resources::kCmRebuildIndexes, 0, true, true},
      {resources::kCmDeleteAllData, IDNO, false}, {resources::kCmDeleteAllData, IDYES, true},
      {resources::kCmKeywordSearch, 0, false},    {resources::kCmAllFiles, 0, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " answer " << c.answer);
    OpenResultWindow();
    const size_t open = ResultWindows();
    ASSERT_GT(open, 0u);
    std::string question;
    if (c.answer != 0) {
      automation.WhenIdle([&] {
        HWND box = automation.FindByCaption("Delete All Data");
        if (!box) {
          automation.Key(display::kVkEscape);
          return;
        }
        question = automation.ScreenText();
        // Result windows stay open while the question is asked.
        EXPECT_EQ(ResultWindows(), open);
        automation.Type(c.answer == IDYES ? "y" : "n");
      });
    }
    size_t openWhileModal = open;
    if (c.modal) {
      automation.WhenIdle([&] {
        openWhileModal = ResultWindows();
        automation.Key(display::kVkEscape);
      });
    }
    if (c.command == resources::kCmKeywordSearch) {
      // Its dialog is left with Esc: no search, no window.
      automation.WhenIdle([&] { automation.Key(display::kVkEscape); });
    }
    Post(c.command);
    Run();
    if (c.answer != 0) {
      EXPECT_NE(question.find("Are You Sure?"), std::string::npos);
    }
    if (c.modal) {
      EXPECT_EQ(openWhileModal, 0u) << "closed before the dialog appears";
    }
    EXPECT_EQ(ResultWindows(), (c.closes ? 0u : open) + c.opens);
    for (const char* progress : {"SEARCH_FILES", "CHECK_INDEXES"}) {
      if (HWND dialog = automation.FindByResourceName(progress)) {
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
        Run();
      }
    }
    frame->CloseChildren();
    Run();
  }
}

TEST_F(MainFrameTest, CloseAllLeavesEveryWindowOpenWhenOneRefuses) {
  app->MakeWindow(std::make_unique<Refusing>(frame, false));
  app->MakeWindow(std::make_unique<Refusing>(frame, true));
  Run();
  ASSERT_EQ(ResultWindows(), 2u);
  Post(resources::kCmCheckIndexes);
  Run();
  EXPECT_EQ(ResultWindows(), 2u);
  Post(resources::kCmCloseAll);
  Run();
  EXPECT_EQ(ResultWindows(), 2u);
}

TEST_F(MainFrameTest, CloseAllWithNoResultWindowDoesNothing) {
  Post(resources::kCmCloseAll);
  Run();
  EXPECT_EQ(ResultWindows(), 0u);
  EXPECT_TRUE(IsWindow(frame->HWindow));
}

// The frame's close mark opens its system menu, also while a long
// operation pumps messages; a double-click on it ends the program.
TEST_F(MainFrameTest, CloseMarkOpensTheSystemMenuAndADoubleClickEnds) {
  const POINT mark{3, 0};  // the frame's "[■]"
  ASSERT_TRUE(automation.Line(0).starts_with("\u2554\u2550[\u25a0]")) << automation.ScreenText();
  automation.ClickCell(mark.x, mark.y);
  EXPECT_EQ(GetMenuTrackingWindow(), frame->HWindow);
  EXPECT_NE(automation.ScreenText().find("Maximize"), std::string::npos) << automation.ScreenText();
  automation.Key(VK_ESCAPE);
  EXPECT_EQ(GetMenuTrackingWindow(), nullptr);

  // In the middle of a long operation a press ends nothing either.
  display.InjectClick(mark.x, mark.y);
  PumpAsALongOperation();
  EXPECT_FALSE(automation.QuitSeen());
  ASSERT_NE(frame->HWindow, nullptr);
  EXPECT_EQ(GetMenuTrackingWindow(), frame->HWindow);
  display.InjectKey(VK_ESCAPE, 27);
  PumpAsALongOperation();
  EXPECT_EQ(GetMenuTrackingWindow(), nullptr);

  // Minimize from the menu; Enter brings the window back, Alt+Space opens
  // its menu on the icon.
  automation.ClickCell(mark.x, mark.y);
  automation.Type("n");
  ASSERT_TRUE(IsIconic(frame->HWindow));
  automation.Key(VK_RETURN);
  EXPECT_FALSE(IsIconic(frame->HWindow));
  ShowWindow(frame->HWindow, SW_MINIMIZE);
  Run();
  automation.Key(VK_SPACE, display::kModAlt);
  EXPECT_EQ(GetMenuTrackingWindow(), frame->HWindow);
  automation.Type("r");
  EXPECT_FALSE(IsIconic(frame->HWindow));

  automation.DoubleClickCell(mark.x, mark.y);
  Run();
  EXPECT_TRUE(automation.QuitSeen());
  EXPECT_EQ(frame->HWindow, nullptr);
}

// A dialog's close mark opens its system menu; Close there cancels it.
TEST_F(MainFrameTest, ADialogsCloseMarkOpensItsSystemMenu) {
  std::string menu;
  automation.WhenIdle([&] {
    HWND dialog = automation.FindByResourceName("GENERAL_SETUP");
    ASSERT_NE(dialog, nullptr);
    const RECT box = automation.CellBox(dialog);

    automation.ClickCell(box.left + 3, box.top);
  });
  automation.WhenIdle([&] {
    menu = automation.ScreenText();
    automation.Type("c");
  });
  Post(resources::kCmGeneralSetup);
  Run();
  EXPECT_EQ(automation.PendingSteps(), 0u);
  EXPECT_NE(menu.find("Close     Alt+F4"), std::string::npos) << menu;
  EXPECT_NE(menu.find("General Setup"), std::string::npos) << menu;
  EXPECT_EQ(automation.FindByResourceName("GENERAL_SETUP"), nullptr);
  EXPECT_NE(frame->HWindow, nullptr);
}

TEST_F(MainFrameTest, ExitEndsTheLoopWithCodeZero) {
  Post(resources::kCmExit);
  Run();
  EXPECT_TRUE(automation.QuitSeen());
  EXPECT_EQ(automation.QuitCode(), 0);
  EXPECT_EQ(frame->HWindow, nullptr);
}

}  // namespace
}  // namespace shell_test
