// Runs the platform demo in a real terminal (tmux) and works it as a person
// would: menus by Alt+letter, an accelerator, keys in a child, mouse clicks
// in SGR form, the dialog with its controls, the progress dialog's Cancel
// while it counts, and Exit. Skipped where tmux is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/Process.h"

namespace {

std::string Capture(const std::string& command) {
  return testsupport::Shell(command + " 2>/dev/null");
}

class Tmux {
 public:
  Tmux() : socket_("owl-demo-" + std::to_string(::getpid())) {}
  ~Tmux() { Capture(Base() + " kill-server"); }

  std::string Base() const { return "tmux -L " + socket_; }
  bool Start(const std::string& program) {
    return std::system((Base() + " new-session -d -x 120 -y 40 '" + program + "'").c_str()) == 0;
  }
  void Keys(const std::string& keys) { Capture(Base() + " send-keys -t 0 " + keys); }
  void Literal(const std::string& text) { Capture(Base() + " send-keys -t 0 -l '" + text + "'"); }
  // A left click at a 0-based cell.
  void Click(int col, int row) {
    const std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
    Capture(Base() + " send-keys -t 0 -l '\x1b[<0;" + at + "M'");
    Capture(Base() + " send-keys -t 0 -l '\x1b[<0;" + at + "m'");
  }
  std::string Screen() { return Capture(Base() + " capture-pane -p -t 0"); }
  bool Alive() { return std::system((Base() + " has-session 2>/dev/null").c_str()) == 0; }

  // Waits (a few seconds at most) until the screen shows text.
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool WaitGone(const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (Screen().find(text) == std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Row and column of the first place text is shown, or (-1, -1).
  std::pair<int, int> Find(const std::string& text) {
    const std::string screen = Screen();
    int row = 0;
    size_t start = 0;
    while (start <= screen.size()) {
      size_t end = screen.find('\n', start);
      if (end == std::string::npos) end = screen.size();
      const std::string line = screen.substr(start, end - start);
      const size_t col = line.find(text);
      if (col != std::string::npos) return {static_cast<int>(col), row};
      start = end + 1;
      ++row;
    }
    return {-1, -1};
  }

 private:
  std::string socket_;
};

TEST(PlatformDemoTest, WorksInARealTerminal) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
  Tmux tmux;
  ASSERT_TRUE(tmux.Start(DEMO_BINARY));
  ASSERT_TRUE(tmux.WaitFor("Platform Demo")) << tmux.Screen();

  // The accelerator (Ctrl+N) and the File menu by its mnemonic both make children.
  tmux.Keys("C-n");
  ASSERT_TRUE(tmux.WaitFor("Demo Text 1")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("Line 001")) << tmux.Screen();
  tmux.Keys("M-f");
  tmux.Keys("n");
  ASSERT_TRUE(tmux.WaitFor("Demo Text 2")) << tmux.Screen();

  // Keys scroll the active child.
  tmux.Keys("NPage");
  tmux.Keys("NPage");
  EXPECT_TRUE(tmux.WaitGone("Line 001")) << tmux.Screen();

  // The Window menu by a mouse click on its title, then Tile.
  auto [wcol, wrow] = tmux.Find("Window");
  ASSERT_GE(wrow, 0) << tmux.Screen();
  tmux.Click(wcol + 1, wrow);
  ASSERT_TRUE(tmux.WaitFor("Arrange Icons")) << tmux.Screen();
  tmux.Keys("t");
  EXPECT_TRUE(tmux.WaitGone("Arrange Icons")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Demo Text 1")) << tmux.Screen();

  // The dialog: the upper-case box, the radio group, OK.
  tmux.Keys("M-f");
  tmux.Keys("d");
  ASSERT_TRUE(tmux.WaitFor("Every Control")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Centre"), std::string::npos);
  tmux.Keys("Tab");
  tmux.Literal("abc");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Code=ABC Size=Medium Keep=no")) << tmux.Screen();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitGone("Code=ABC")) << tmux.Screen();

  // The progress dialog counts while its loop pumps; a click on Cancel stops it.
  tmux.Keys("M-f");
  tmux.Keys("p");
  ASSERT_TRUE(tmux.WaitFor("Count: 2")) << tmux.Screen();
  auto [ccol, crow] = tmux.Find("Cancel");
  ASSERT_GE(crow, 0) << tmux.Screen();
  tmux.Click(ccol + 2, crow);
  ASSERT_TRUE(tmux.WaitFor("(cancelled)")) << tmux.Screen();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitGone("(cancelled)")) << tmux.Screen();

  // Exit ends the program.
  tmux.Keys("M-f");
  tmux.Keys("x");
  for (int i = 0; i < 100 && tmux.Alive(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(tmux.Alive());
}

TEST(PlatformDemoTest, RunsItsScriptHeadless) {
  const std::string out = Capture(std::string(DEMO_BINARY) + " --headless");
  for (const char* text :
       {"Demo Text 2", "Every Control", "Code=ABC", "Counted to 40 (done).", "==== quit seen"}) {
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
  }
}

}  // namespace
