// Runs display_demo on a real terminal (a tmux pane), types and clicks as a
// person would, and reads the pane back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/Process.h"

namespace {

using testsupport::Shell;

// Single quotes for sh, so escape bytes and spaces reach tmux untouched.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class TerminalDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    int status = -1;
    Shell("tmux -V >/dev/null 2>&1", &status);
    if (status != 0) GTEST_SKIP() << "tmux is not installed";
  }
  void TearDown() override { Stop(); }

  // Starts the demo in a 120 x 40 pane with TERM set to term, and waits until it is drawn.
  // Each start gets a tmux server of its own: one that is still going away must not be met.
  void Start(const std::string& term = "tmux-256color") {
    Launch("TERM=" + term + " exec " + DISPLAY_DEMO_PATH);
    ASSERT_TRUE(WaitFor("ready")) << Pane();
  }

  // Runs a shell command line in a fresh 120 x 40 pane that stays after it ends.
  // Each launch gets a tmux server of its own: one that is still going away must not be met.
  void Launch(const std::string& cmd) {
    Stop();
    static int serial = 0;
    tmux_ = "LC_ALL=C.UTF-8 tmux -L ferrow-display-" + std::to_string(getpid()) + "-" +
            std::to_string(++serial) + " -f /dev/null";
    Shell(tmux_ + " new-session -d -x 120 -y 40 -s demo " + Quote(cmd) +
          " \\; set-option -g remain-on-exit on");
  }

  void Stop() {
    if (tmux_.empty()) return;
    std::string socket = Shell(tmux_ + " display-message -p '#{socket_path}' 2>/dev/null");
    Shell(tmux_ + " kill-server >/dev/null 2>&1");
    while (!socket.empty() && socket.back() == '\n') socket.pop_back();
    if (!socket.empty()) unlink(socket.c_str());  // tmux leaves it behind when killed
    tmux_.clear();
  }

  void Send(const std::vector<std::string>& args) {
    std::string cmd = tmux_ + " send-keys -t demo";
    for (const std::string& a : args) cmd += " " + Quote(a);
    Shell(cmd);
  }

  // The pane's text; with history also what scrolled off its top (tmux scrolls
  // a finished program's last lines up by one to note its end).
  std::string Pane(bool escapes = false, bool history = true) {
    return Shell(tmux_ + " capture-pane -p " + (escapes ? "-e " : "") + (history ? "-S - " : "") +
                 "-t demo");
  }
  std::string Format(const std::string& fmt) {
    std::string out = Shell(tmux_ + " display-message -p -t demo " + Quote(fmt));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // Waits (bounded, as a failure deadline only) until the pane shows text.
  bool WaitFor(const std::string& text) {
    return Until([&] { return Pane().find(text) != std::string::npos; });
  }
  bool WaitForFormat(const std::string& fmt, const std::string& want) {
    return Until([&] { return Format(fmt) == want; });
  }
  template <typename Pred>
  bool Until(Pred pred) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return pred();
  }

  std::string tmux_;
};

TEST_F(TerminalDisplayTest, KeysAndMouseArriveAsEvents) {
  Start();
  struct Step {
    std::vector<std::string> keys;  // send-keys arguments
    const char* want;               // the event the demo lists
  };
  const Step steps[] = {
      {{"a"}, "key vk=41 ch=61 mods=-"},
      {{"C-l"}, "key vk=4C ch=0C mods=C"},
      {{"M-c"}, "key vk=43 ch=63 mods=A"},
      {{"Escape"}, "key vk=1B ch=1B mods=-"},
      {{"x"}, "key vk=58 ch=78 mods=-"},
      {{"BTab"}, "key vk=09 ch=09 mods=S"},
      {{"Enter"}, "key vk=0D ch=0D mods=-"},
      {{"BSpace"}, "key vk=08 ch=08 mods=-"},
      {{"C-Home"}, "key vk=24 ch=00 mods=C"},
      {{"C-End"}, "key vk=23 ch=00 mods=C"},
      {{"S-Up"}, "key vk=26 ch=00 mods=S"},
      {{"DC"}, "key vk=2E ch=00 mods=-"},
      {{"NPage"}, "key vk=22 ch=00 mods=-"},
      {{"F1"}, "key vk=70 ch=00 mods=-"},
      {{"F10"}, "key vk=79 ch=00 mods=-"},
      {{"-l", "\xc3\xa9"}, "key vk=00 ch=E9 mods=-"},
      {{"-l", "\x1b[<0;10;5M"}, "press L 9,4 -"},
      {{"-l", "\x1b[<32;12;6M"}, "move L 11,5 -"},
      {{"-l", "\x1b[<0;12;6m"}, "release L 11,5 -"},
      {{"-l", "\x1b[<18;1;1M"}, "press R 0,0 C"},
      {{"-l", "\x1b[<65;3;3M"}, "wheel -1 2,2 -"},
  };
  int n = 0;
  for (const Step& s : steps) {
    Send(s.keys);
    std::string line = "#" + std::to_string(++n) + " " + s.want;
    EXPECT_TRUE(WaitFor(line)) << "sent " << testing::PrintToString(s.keys) << ", want " << line
                               << "\n"
                               << Pane();
  }
  // The demo's last line also ends with the last event: nothing came after it.
  EXPECT_TRUE(WaitFor("last: #" + std::to_string(n) + " ")) << Pane();
}

TEST_F(TerminalDisplayTest, ShowsColoursUnicodeAndTheCaret) {
  struct Case {
    const char* term;
    const char* colours;     // the mode the demo reports
    const char* titleStyle;  // how the white-on-dark-blue title reaches the terminal
  };
  const Case cases[] = {
      {"tmux-256color", "colours: 16", "\x1b[44m"},
      {"screen", "colours: 8", "\x1b[44m"},
      {"vt100", "colours: none", "\x1b[7m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    Start(c.term);
    std::string pane = Pane();
    EXPECT_NE(pane.find(c.colours), std::string::npos) << pane;
    EXPECT_NE(pane.find("caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cok\xe2\x80\x9d"), std::string::npos)
        << pane;
    std::string styled = Pane(true, false);
    std::string title = styled.substr(0, styled.find('\n'));
    EXPECT_NE(title.find(c.titleStyle), std::string::npos) << testing::PrintToString(title);
    EXPECT_TRUE(WaitForFormat("#{cursor_flag} #{cursor_x},#{cursor_y}", "1 2,3"))
        << Format("#{cursor_flag} #{cursor_x},#{cursor_y}");
    Send({"-l", "\xc3\xa9z"});
    EXPECT_TRUE(WaitFor("> \xc3\xa9z")) << Pane();
    EXPECT_TRUE(WaitForFormat("#{cursor_x},#{cursor_y}", "4,3"))
        << Format("#{cursor_x},#{cursor_y}");
  }
}

TEST_F(TerminalDisplayTest, ResizeIsAnEvent) {
  Start();
  Shell(tmux_ + " resize-window -t demo -x 100 -y 30");
  EXPECT_TRUE(WaitFor("#1 resize 100x30")) << Pane();
  // The demo draws its status line on the new bottom row.
  EXPECT_TRUE(Until([&] {
    std::string pane = Pane(false, false);
    size_t lines = 0, last = 0;
    for (size_t i = 0; i < pane.size(); ++i) {
      if (pane[i] == '\n') {
        if (pane.compare(last, 8, "colours:") == 0) return lines == 29;
        ++lines;
        last = i + 1;
      }
    }
    return false;
  })) << Pane();
}

TEST_F(TerminalDisplayTest, SaysWhyItCannotTakeTheTerminal) {
  int status = 0;
  std::string out = Shell(std::string(DISPLAY_DEMO_PATH) + " </dev/null 2>&1", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("standard input and output are not a terminal"), std::string::npos) << out;
  // The terminal library keeps a little memory when it refuses a terminal.
  Launch(std::string("TERM=no-such-terminal ASAN_OPTIONS=detect_leaks=0 ") + DISPLAY_DEMO_PATH +
         "; echo exit=$?");
  EXPECT_TRUE(WaitFor("cannot drive the terminal type \"no-such-terminal\"")) << Pane();
  EXPECT_TRUE(WaitFor("exit=2")) << Pane();
}

TEST_F(TerminalDisplayTest, HandsTheTerminalToAnotherProgramAndTakesItBack) {
  Start();
  Send({"a"});
  ASSERT_TRUE(WaitFor("#1 key vk=41"));
  Send({"F5"});
  ASSERT_TRUE(WaitFor("child has the terminal")) << Pane();
  // The child gets a plain terminal: no alternate screen, no mouse reports.
  EXPECT_EQ(Format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}"), "0 0 0");
  Send({"-l", "typed to the child"});
  Send({"Enter"});
  EXPECT_TRUE(WaitForFormat("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}", "1 1 1"));
  // Everything is drawn again, and input goes to the demo once more.
  EXPECT_TRUE(WaitFor("#2 key vk=74 ch=00 mods=-")) << Pane();
  EXPECT_NE(Pane().find("display demo (Ctrl+Q ends)"), std::string::npos) << Pane();
  EXPECT_EQ(Pane().find("typed to the child"), std::string::npos) << Pane();
  Send({"-l", "\x1b[<0;4;4M"});
  EXPECT_TRUE(WaitFor("#3 press L 3,3 -")) << Pane();
}

TEST_F(TerminalDisplayTest, RestoresTheTerminalHoweverItEnds) {
  struct Case {
    const char* name;
    const char* key;     // a key that ends the demo, or
    const char* signal;  // a signal sent to it
  };
  const Case cases[] = {
      {"normal end", "C-q", nullptr},  {"terminated", nullptr, "TERM"},
      {"interrupted", nullptr, "INT"}, {"hung up", nullptr, "HUP"},
      {"crashed", nullptr, "SEGV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    ASSERT_EQ(Format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}"), "1 1 1");
    if (c.key) {
      Send({c.key});
    } else {
      Shell("kill -s " + std::string(c.signal) + " " + Format("#{pane_pid}"));
    }
    EXPECT_TRUE(WaitForFormat("#{pane_dead}", "1")) << Pane();
    EXPECT_EQ(Format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}"), "0 0 0");
    if (c.key) {
      EXPECT_TRUE(WaitFor("terminal restored")) << Pane();
    }
  }
}

}  // namespace
