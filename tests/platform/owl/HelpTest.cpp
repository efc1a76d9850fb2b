// The help viewer: topics by context and index from a help text, the
// built-in "Using Help" text, the keys of the help window, and the message
// box for a help file that cannot be had.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "OwlFixture.h"
#include "support/TempFolder.h"
#include "win/Help.h"
#include "win/HelpText.h"

namespace {

using namespace win;

// Checks the parsing of help text by itself, then the help window as WinHelp calls, keys and
// clicks drive it. The parsing tests work on strings in memory. The window tests share a fixture
// that writes a help file to a temporary folder and maps the name FERROW.HLP to it; some of them
// rewrite or remove that file before calling WinHelp and expect the change to show. Window
// contents are judged by the caption and by searching the text of the whole screen.
TEST(HelpTextTest, SplitsTopicsByTheirMarkers) {
  // Each odd line tests one rule: text before the first marker is dropped, "\r\n" ends a line like
  // "\n", and blank lines at the end of a topic are removed. "@topicx" and a topic whose context
  // is not a number remain ordinary text of the topic above them.
  const HelpText help = HelpText::Parse(
      "preamble is ignored\n"
      "@topic index Contents\n"
      "first line\r\n"
      "\n"
      "@topic 36 General Setup\n"
      "  indented text\n"
      "@topicx 99 not a marker\n"
      "@topic 4 Reference\n"
      "@topic seven Not a number\n"
      "last\n\n\n");
  EXPECT_EQ(help.Index().title, "Contents");
  EXPECT_EQ(help.Index().lines, std::vector<std::string>{"first line"});

  struct Case {
    uint32_t context;
    const char* title;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {36, "General Setup", {"  indented text", "@topicx 99 not a marker"}},
      {4, "Reference", {"@topic seven Not a number", "last"}},
  };
  for (const Case& c : cases) {
    const HelpTopic* topic = help.FindContext(c.context);
    ASSERT_NE(topic, nullptr) << c.context;
    EXPECT_EQ(topic->title, c.title) << c.context;
    EXPECT_EQ(topic->lines, c.lines) << c.context;
  }
  // 99 appears only on the "@topicx" line, so it must not have become a topic, and the index topic
  // must not answer to context 0.
  EXPECT_EQ(help.FindContext(99), nullptr);
  EXPECT_EQ(help.FindContext(0), nullptr);
}

TEST(HelpTextTest, WithoutAnIndexTopicTheIndexListsTheTopics) {
  const HelpText help = HelpText::Parse("@topic 1 One\nx\n@topic 2 Two\ny\n");
  EXPECT_EQ(help.Index().lines, (std::vector<std::string>{"  One", "  Two"}));
  EXPECT_FALSE(HelpText::Load("/nonexistent/help.txt").has_value());
}

class HelpTest : public OwlTest {
 protected:
  HelpTest() {
    dir_ = folder_.Path();
    path_ = (dir_ / "ferrow_help.txt").string();
    // The temporary stream closes at the end of the statement, so this text is in the file before
    // it is opened again for appending.
    std::ofstream(path_) << "@topic index Ferrow Help Contents\n"
                            "Welcome to the contents.\n"
                            "@topic 36 General Setup\n"
                            "Drives to log and the minimum keyword length.\n"
                            "@topic 37 Long Topic\n";
    // Append mode keeps the topics written above. The rows 0 to 59 follow the last marker and so
    // become the body of topic 37, long enough to need scrolling.
    std::ofstream(path_, std::ios::app) << [] {
      std::string lines;
      for (int i = 0; i < 60; ++i) lines += "row " + std::to_string(i) + "\n";
      return lines;
    }();
    SetHelpFile("FERROW.HLP", path_);
  }
  // The destructor body runs before the members are destroyed, so the mapping is changed while
  // folder_ still exists.
  ~HelpTest() override { SetHelpFile("FERROW.HLP", ""); }
  bool Shows(const std::string& text) {
    return automation.ScreenText().find(text) != std::string::npos;
  }

  testsupport::TempFolder folder_{"owl-help"};
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(HelpTest, OpensTheTopicAskedForInOneHelpWindow) {
  struct Case {
    const char* file;
    UINT command;
    DWORD data;
    const char* caption;
    const char* text;
  };
  // A lower-case name and a full path must both reach the mapped file, with the caption showing
  // the plain upper-case name. WINHELP.HLP is answered although the fixture maps no file to it.
  const Case cases[] = {
      {"FERROW.HLP", HELP_CONTEXT, 36, "General Setup - FERROW.HLP", "minimum keyword length"},
      {"ferrow.hlp", HELP_INDEX, 0, "Ferrow Help Contents - FERROW.HLP", "Welcome"},
      {"C:\\FERROW\\FERROW.HLP", HELP_CONTEXT, 37, "Long Topic - FERROW.HLP", "row 0"},
      {"WINHELP.HLP", HELP_INDEX, 0, "Using Help - WINHELP.HLP", "Esc"},
  };
  HWND first = nullptr;
  for (const Case& c : cases) {
    EXPECT_TRUE(WinHelp(nullptr, c.file, c.command, c.data)) << c.file;
    automation.RunUntilIdle();
    ASSERT_NE(GetHelpWindow(), nullptr) << c.file;
    if (!first) first = GetHelpWindow();
    // The handle from the first case must survive every later request, even one for another help
    // file.
    EXPECT_EQ(GetHelpWindow(), first) << c.file;
    EXPECT_EQ(GetWindowTextString(GetHelpWindow()), c.caption);
    EXPECT_TRUE(Shows(c.text)) << c.file << "\n" << automation.ScreenText();
  }
}

TEST_F(HelpTest, KeysScrollTheTopicAndEscClosesIt) {
  ASSERT_TRUE(WinHelp(nullptr, "FERROW.HLP", HELP_CONTEXT, 37));
  automation.RunUntilIdle();
  EXPECT_FALSE(Shows("row 59"));
  automation.Key(VK_END);
  EXPECT_TRUE(Shows("row 59")) << automation.ScreenText();
  EXPECT_FALSE(Shows("row 0 "));
  automation.Key(VK_HOME);
  // The blank after the number matters: "row 1" alone would also match "row 10".
  EXPECT_TRUE(Shows("row 1 ")) << automation.ScreenText();

  automation.Key(VK_ESCAPE);
  EXPECT_EQ(GetHelpWindow(), nullptr);
  EXPECT_FALSE(Shows("row 1 "));
}

// The contents' lines that name a topic are links: Tab and Shift+Tab move
// between them, Enter or a click opens one, Backspace goes back.
TEST_F(HelpTest, TopicLinesOfTheContentsOpenByEnterAndByClick) {
  std::ofstream(path_) << "@topic index Contents\n"
                          "Topics:\n"
                          "  General Setup ....... drives\n"
                          "  Reference ........... the commands\n"
                          "Reference is not a link in the middle of a sentence.\n"
                          "  Keyword Search\n"
                          "@topic 4 Reference\nAll the commands.\n"
                          "@topic 36 General Setup\nThe drives.\n"
                          "@topic 39 Keyword Search\nBy words.\n";
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;  // after the contents opened; empty: a click
    int clickLine;               // line of the contents clicked
    const char* caption;
  };
  // With three links, the fourth Tab wraps round to the first, so that case opens General Setup.
  // The last two cases open nothing and must leave the contents showing.
  const Case cases[] = {
      {"Tab, Enter", {VK_TAB, VK_RETURN}, 0, "General Setup - FERROW.HLP"},
      {"Tab, Tab, Enter", {VK_TAB, VK_TAB, VK_RETURN}, 0, "Reference - FERROW.HLP"},
      {"past the last link",
       {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_RETURN},
       0,
       "General Setup - FERROW.HLP"},
      {"click", {}, 4, "Keyword Search - FERROW.HLP"},
      {"click on a plain line", {}, 3, "Contents - FERROW.HLP"},
      {"Enter before any Tab", {VK_RETURN}, 0, "Contents - FERROW.HLP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Asking for the index again starts each case from the contents with no link chosen; the last
    // case depends on this, as its Enter must do nothing.
    ASSERT_TRUE(WinHelp(nullptr, "FERROW.HLP", HELP_INDEX, 0));
    automation.RunUntilIdle();
    HWND help = GetHelpWindow();
    ASSERT_NE(help, nullptr);
    for (uint16_t vk : c.keys) automation.Key(vk);
    if (c.keys.empty()) automation.ClickClient(help, 3 * 8, c.clickLine * 16 + 8);
    EXPECT_EQ(GetHelpCaption(), c.caption) << automation.ScreenText();
    // Where a topic was opened this goes back to the contents; where none was, it must change
    // nothing.
    automation.Key(VK_BACK);
    EXPECT_EQ(GetHelpCaption(), "Contents - FERROW.HLP");
    EXPECT_EQ(GetHelpWindow(), help);
  }
  // Shift+Tab goes back from the first link to the last.
  automation.Key(VK_TAB);
  automation.Key(VK_TAB, display::kModShift);
  automation.Key(VK_RETURN);
  EXPECT_EQ(GetHelpCaption(), "Keyword Search - FERROW.HLP");
  automation.Key(VK_ESCAPE);
  EXPECT_EQ(GetHelpWindow(), nullptr);
}

TEST_F(HelpTest, QuitClosesTheHelpWindow) {
  ASSERT_TRUE(WinHelp(nullptr, "FERROW.HLP", HELP_INDEX, 0));
  EXPECT_TRUE(WinHelp(nullptr, "FERROW.HLP", HELP_QUIT, 0));
  EXPECT_EQ(GetHelpWindow(), nullptr);
}

TEST_F(HelpTest, AHelpFileThatCannotBeHadGivesAMessageBox) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* file;
    UINT command;
    DWORD data;
    const char* message;
  };
  // The order is harmless: the first case deletes the mapped file, but the later ones ask for
  // other help files.
  const Case cases[] = {
      {"mapped file missing", [&] { std::filesystem::remove(path_); }, "FERROW.HLP", HELP_INDEX, 0,
       "FERROW.HLP"},
      {"never mapped", [] {}, "OTHER.HLP", HELP_INDEX, 0, "OTHER.HLP"},
      {"no such context", [] {}, "WINHELP.HLP", HELP_CONTEXT, 12, "12"},
  };
  for (const Case& c : cases) {
    c.arrange();
    std::string boxText;
    // Queued first because the message box holds up WinHelp until Enter dismisses it. The screen
    // is read inside the step, as the box is gone once the call returns.
    automation.WhenIdle([&] {
      boxText = automation.ScreenText();
      automation.Key(VK_RETURN);
    });
    EXPECT_FALSE(WinHelp(nullptr, c.file, c.command, c.data)) << c.name;
    EXPECT_NE(boxText.find(c.message), std::string::npos) << c.name << "\n" << boxText;
    // No step left over means the queued one ran, so Enter was not left waiting for the next case.
    EXPECT_EQ(automation.PendingSteps(), 0u) << c.name;
    EXPECT_EQ(GetHelpWindow(), nullptr) << c.name;
  }
}

}  // namespace
