// The built program on a real terminal (a tmux pane of its own server), as
// a person uses it: it starts in an empty folder with its title, menu bar,
// toolbar and background; Alt+C, G opens General Setup; what is typed there
// and confirmed with OK is stored (read back with ferrowdb); File, Exit ends
// the program with code 0. Log Disk(s) counts in its dialog and completes;
// closing the program in the middle of a scan ends it with code 0 and keeps
// what was recorded, with consistent indexes and the counters saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

namespace {

std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int rc = pclose(pipe);
  if (status) *status = rc;
  return out;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class FerrowTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    Shell("tmux -V >/dev/null 2>&1", &status);
    if (status != 0) GTEST_SKIP() << "tmux is not installed";
    folder_ = std::make_unique<testsupport::TempFolder>("ferrow-e2e");
    root_ = folder_->Path();
    std::filesystem::create_directories(root_ / "cwd");
    std::filesystem::create_directories(root_ / "run");
    std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(root_ / "disk");
    std::ofstream(root_ / "profile.ini") << "[Drives]\nC=" << (root_ / "disk").string() << "\n";
    server_ = "ferrow-e2e-" + std::to_string(getpid());
    const std::string run = "cd " + Quote((root_ / "cwd").string()) +
                            " && XDG_RUNTIME_DIR=" + Quote((root_ / "run").string()) +
                            " FERROW_PROFILE=" + Quote((root_ / "profile.ini").string()) +
                            " TERM=xterm-256color " + Quote(FERROW_BINARY) + "; echo $? > " +
                            Quote((root_ / "exit.txt").string()) + "; sleep 60";
    Shell("tmux -L " + server_ + " -f /dev/null new-session -d -x 100 -y 30 " + Quote(run),
          &status);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override {
    if (!server_.empty()) Shell("tmux -L " + server_ + " kill-server >/dev/null 2>&1");
    folder_.reset();
  }

  std::string Capture() { return Shell("tmux -L " + server_ + " capture-pane -p"); }
  void Keys(const std::string& keys) { Shell("tmux -L " + server_ + " send-keys " + keys); }
  // The pane once it shows text, or what it shows after the time.
  std::string WaitFor(const std::string& text, int timeoutMs = 10000) {
    std::string pane;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      pane = Capture();
      if (pane.find(text) != std::string::npos) return pane;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return pane;
  }
  std::string ExitCode(int timeoutMs = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      std::ifstream in(root_ / "exit.txt");
      std::string code;
      if (in >> code) return code;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "none";
  }

  // Files to log on drive C, and Auto Scan set to TXT through the dialog.
  void MakeDisk(int files, int linesEach) {
    for (int i = 0; i < files; ++i) {
      std::ofstream out(root_ / "disk" / ("note" + std::to_string(i) + ".txt"));
      for (int l = 0; l < linesEach; ++l) out << "alpha beta word" << i << " line" << l << "\n";
    }
  }
  void ScanTextFiles() {
    WaitFor("Maintenance");
    Keys("M-c");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Keys("a");
    ASSERT_NE(WaitFor("File Specifications").find("File Specifications"), std::string::npos);
    Keys("-l TXT");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Keys("Enter");
    WaitFor("Maintenance");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Keys("C-l");
  }
  std::string Dump(const std::string& table) {
    return Shell("cd " + Quote((root_ / "cwd").string()) + " && " + Quote(FERROWDB_BINARY) +
                 " dump " + table + " 2>&1");
  }
  static size_t Lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
  }

  std::unique_ptr<testsupport::TempFolder> folder_;
  std::filesystem::path root_;
  std::string server_;
};

TEST_F(FerrowTmux, StartsSetsUpAndExits) {
  const std::string start = WaitFor("Maintenance");
  EXPECT_NE(start.find("Ferrow"), std::string::npos) << start;
  EXPECT_NE(start.find("File  Config  Search  Maintenance  Window  Help"), std::string::npos)
      << start;
  EXPECT_NE(start.find("\u2590K\u258c\u2590W\u258c"), std::string::npos) << "toolbar\n" << start;
  EXPECT_NE(start.find("\u00b7   \u00b7   \u00b7"), std::string::npos) << "background\n" << start;

  Keys("M-c");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Keys("g");
  const std::string setup = WaitFor("General Setup");
  ASSERT_NE(setup.find("General Setup"), std::string::npos) << setup;
  EXPECT_NE(setup.find("Min Key Length"), std::string::npos) << setup;

  // The drives box has the focus with its text selected: typing replaces it.
  Keys("-l CD");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Keys("Enter");
  WaitFor("Maintenance");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Capture().find("General Setup"), std::string::npos) << Capture();

  Keys("M-f");
  WaitFor("Exit");
  Keys("x");
  EXPECT_EQ(ExitCode(), "0") << Capture();

  const std::string dump = Shell("cd " + Quote((root_ / "cwd").string()) + " && " +
                                 Quote(FERROWDB_BINARY) + " dump CONTROL 2>&1");
  EXPECT_NE(dump.find("\"Drives\":\"CD\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"MinKeyLength\":4"), std::string::npos) << dump;
}

TEST_F(FerrowTmux, LogDisksCountsThenCompletes) {
  MakeDisk(400, 3);
  ScanTextFiles();
  const std::string running = WaitFor("Logging Disk(s)");
  ASSERT_NE(running.find("Logging Disk(s)"), std::string::npos) << running;
  const std::string done = WaitFor("Completed Scan", 60000);
  ASSERT_NE(done.find("Completed Scan"), std::string::npos) << done;
  EXPECT_NE(done.find("Files Checked: 400"), std::string::npos) << done;
  EXPECT_NE(done.find("Files Added: 400"), std::string::npos) << done;
  EXPECT_NE(done.find("OK"), std::string::npos) << done;
  EXPECT_EQ(done.find("Cancel"), std::string::npos) << done;

  Keys("Enter");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Capture().find("Logging Disk(s)"), std::string::npos) << Capture();
  Keys("M-f");
  WaitFor("Exit");
  Keys("x");
  ASSERT_EQ(ExitCode(), "0") << Capture();
  EXPECT_EQ(Lines(Dump("FILEINFO")), 400u);
  // ALPHA, BETA, LINE0 .. LINE2 and WORD0 .. WORD399.
  EXPECT_EQ(Lines(Dump("KEYWORD")), 405u);
}

TEST_F(FerrowTmux, ClosingTheProgramDuringAScanKeepsWhatWasRecorded) {
  MakeDisk(3000, 40);
  ScanTextFiles();
  const std::string running = WaitFor("Adding File");
  ASSERT_NE(running.find("Adding File"), std::string::npos) << running;
  // File on the menu bar by the mouse (column 4 of row 2): the dialog has
  // the keyboard. A press and a release in SGR mouse reports.
  Keys("-l \"$(printf '\\033[<0;4;2M')\"");
  Keys("-l \"$(printf '\\033[<0;4;2m')\"");
  WaitFor("Exit");
  Keys("x");
  ASSERT_EQ(ExitCode(), "0") << Capture();

  int checkStatus = -1;
  const std::string check = Shell(
      "cd " + Quote((root_ / "cwd").string()) + " && " + Quote(FERROWDB_BINARY) + " check 2>&1",
      &checkStatus);
  EXPECT_EQ(checkStatus, 0) << check;
  const size_t recorded = Lines(Dump("FILEINFO"));
  EXPECT_GT(recorded, 0u);
  EXPECT_LT(recorded, 3000u);
  // The counters reached the settings record: the next number follows the
  // last one handed out.
  EXPECT_NE(Dump("CONTROL").find("\"NextFileNo\":" + std::to_string(recorded)), std::string::npos)
      << Dump("CONTROL");
}

}  // namespace

namespace {

// The maintenance commands after a scan: with some files deleted, Ctrl+P
// runs the three passes and reports what it erased; Check Indexes finds the
// indexes sound; Rebuild Indexes rebuilds with its progress dialog; Delete
// All Data, answered Yes, leaves the three tables empty.
TEST_F(FerrowTmux, MaintenanceCommandsPurgeCheckRebuildAndDeleteAll) {
  MakeDisk(2500, 6);
  ScanTextFiles();
  ASSERT_NE(WaitFor("Completed Scan", 120000).find("Completed Scan"), std::string::npos)
      << Capture();
  Keys("Enter");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Each file holds ALPHA, BETA, its WORDn and LINE0 .. LINE5.
  for (int i = 0; i < 250; ++i) {
    std::filesystem::remove(root_ / "disk" / ("note" + std::to_string(i) + ".txt"));
  }

  Keys("C-p");
  std::string seen;
  std::string totals;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < until) {
    const std::string pane = Capture();
    for (const char* pass : {"Erasing Files...", "Erasing XREFs...", "Erasing Keywords..."}) {
      if (pane.find(pass) != std::string::npos && seen.find(pass) == std::string::npos) {
        seen += std::string(pass) + "\n";
      }
    }
    if (pane.find("Purge Complete!") != std::string::npos) {
      totals = pane;
      break;
    }
  }
  ASSERT_NE(totals.find("Purge Complete!"), std::string::npos) << Capture();
  EXPECT_EQ(seen, "Erasing Files...\nErasing XREFs...\nErasing Keywords...\n");
  EXPECT_NE(totals.find("Files Erased: 250"), std::string::npos) << totals;
  EXPECT_NE(totals.find("XREFs Erased: 2250"), std::string::npos) << totals;
  EXPECT_NE(totals.find("Keywords Erased: 250"), std::string::npos) << totals;
  EXPECT_EQ(totals.find("Purging Data Files"), std::string::npos) << "closed first\n" << totals;
  Keys("Enter");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  Keys("M-f");
  WaitFor("Check Indexes");
  Keys("c");
  const std::string check = WaitFor("Complete", 60000);
  EXPECT_NE(check.find("FILEINFO File: 2250 records, Indexes OK"), std::string::npos) << check;
  EXPECT_NE(check.find("XREF File: 20250 records, Index OK"), std::string::npos) << check;
  EXPECT_NE(check.find("KEYWORD File: 2258 records, Index OK"), std::string::npos) << check;
  Keys("Enter");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Capture().find("Checking Indexes"), std::string::npos) << Capture();

  Keys("M-f");
  WaitFor("Rebuild Indexes");
  Keys("r");
  const std::string choice = WaitFor("Indexes To Rebuild");
  ASSERT_NE(choice.find("Indexes To Rebuild"), std::string::npos) << choice;
  EXPECT_NE(choice.find("[X] FILEINFO"), std::string::npos) << choice;
  Keys("Enter");
  // The progress comes and goes with each index; look as often as tmux lets.
  std::string rebuilding;
  for (int i = 0; i < 3000 && rebuilding.empty(); ++i) {
    const std::string pane = Capture();
    if (pane.find("Rebuilding Index - Please Wait!") != std::string::npos) rebuilding = pane;
  }
  EXPECT_NE(rebuilding.find("Records Processed:"), std::string::npos) << rebuilding;
  EXPECT_NE(rebuilding.find(".DTX"), std::string::npos) << rebuilding;
  for (int i = 0; i < 300 && Capture().find("Rebuilding Index") != std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(Capture().find("Rebuilding Index"), std::string::npos) << Capture();

  Keys("M-f");
  WaitFor("Delete All Data");
  Keys("d");
  ASSERT_NE(WaitFor("Are You Sure?").find("Are You Sure?"), std::string::npos) << Capture();
  Keys("y");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(Capture().find("Are You Sure?"), std::string::npos) << Capture();
  Keys("M-f");
  WaitFor("Exit");
  Keys("x");
  ASSERT_EQ(ExitCode(), "0") << Capture();
  for (const char* table : {"FILEINFO", "XREF", "KEYWORD"}) {
    EXPECT_EQ(Lines(Dump(table)), 0u) << table << "\n" << Dump(table);
  }
}

// A second start brings the running program forward; keys typed at once
// after it reach the program (General Setup opened and closed first, as a
// user had it).
TEST_F(FerrowTmux, KeysRightAfterASecondStartAreKept) {
  WaitFor("Maintenance");
  Keys("M-c");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Keys("g");
  ASSERT_NE(WaitFor("General Setup").find("Min Key Length"), std::string::npos) << Capture();
  Keys("Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string second = "cd " + Quote((root_ / "cwd").string()) +
                             " && XDG_RUNTIME_DIR=" + Quote((root_ / "run").string()) +
                             " FERROW_PROFILE=" + Quote((root_ / "profile.ini").string()) + " " +
                             Quote(FERROW_BINARY) + " </dev/null 2>&1";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    int status = -1;
    const std::string said = Shell(second, &status);
    Keys("M-f");
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("brought forward"), std::string::npos) << said;
    // Open now, and still open once the request has surely been answered.
    EXPECT_NE(WaitFor("Check Indexes", 2000).find("Check Indexes"), std::string::npos) << Capture();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_NE(Capture().find("Check Indexes"), std::string::npos) << Capture();
    Keys("Escape");
    Keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  Keys("M-f");
  WaitFor("Exit");
  Keys("x");
  EXPECT_EQ(ExitCode(), "0") << Capture();
}

// The screen follows the terminal's size also while Log Disk(s) runs.
TEST_F(FerrowTmux, TheScreenFollowsAResizeDuringAScan) {
  MakeDisk(3000, 40);
  ScanTextFiles();
  ASSERT_NE(WaitFor("Adding File").find("Adding File"), std::string::npos) << Capture();
  Shell("tmux -L " + server_ + " resize-window -x 120 -y 36");
  std::string pane;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<std::string> lines;
  while (std::chrono::steady_clock::now() < until) {
    pane = Capture();
    lines.clear();
    std::istringstream in(pane);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() >= 36 && lines[0].ends_with("\u2557") && lines[35].ends_with("\u255d")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GE(lines.size(), 36u) << pane;
  // The frame's corners stand in the last column and the last row.
  const auto columns = [](const std::string& line) {
    return std::count_if(line.begin(), line.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  };
  EXPECT_EQ(columns(lines[0]), 120) << pane;
  EXPECT_TRUE(lines[0].ends_with("\u2557") || lines[0].ends_with("\u2510")) << pane;
  EXPECT_TRUE(lines[35].ends_with("\u255d") || lines[35].ends_with("\u2518")) << pane;
  Keys("-l \"$(printf '\\033[<0;4;2M')\"");
  Keys("-l \"$(printf '\\033[<0;4;2m')\"");
  WaitFor("Exit");
  Keys("x");
  EXPECT_EQ(ExitCode(), "0") << Capture();
}

// The close mark opens the system menu, also in the middle of a scan, and
// ends nothing; a double-click on it ends the program.
TEST_F(FerrowTmux, TheCloseMarkOpensTheSystemMenuAndADoubleClickEnds) {
  const std::string press = "-l \"$(printf '\\033[<0;4;1M')\"";
  const std::string release = "-l \"$(printf '\\033[<0;4;1m')\"";
  WaitFor("Maintenance");
  Keys(press);
  Keys(release);
  const std::string menu = WaitFor("Maximize");
  ASSERT_NE(menu.find("Maximize"), std::string::npos) << menu;
  EXPECT_NE(menu.find("Alt+F4"), std::string::npos) << menu;
  Keys("Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Capture().find("Maximize"), std::string::npos) << Capture();

  MakeDisk(3000, 40);
  ScanTextFiles();
  ASSERT_NE(WaitFor("Adding File").find("Adding File"), std::string::npos) << Capture();
  Keys(press);
  Keys(release);
  EXPECT_NE(WaitFor("Maximize").find("Maximize"), std::string::npos) << Capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ExitCode(300), "none");
  Keys("Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Keys(press + "; tmux -L " + server_ + " send-keys " + release + "; tmux -L " + server_ +
       " send-keys " + press + "; tmux -L " + server_ + " send-keys " + release);
  EXPECT_EQ(ExitCode(), "0") << Capture();
}

// The program on a terminal of a chosen type, in a folder and tmux server of
// its own; what it writes to standard error goes to a file.
class TerminalRun {
 public:
  explicit TerminalRun(const std::string& term) {
    root_ = folder_.Path();
    std::filesystem::create_directories(root_ / "run");
    std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
    std::ofstream(root_ / "profile.ini") << "[Drives]\nC=" << root_.string() << "\n";
    server_ = "ferrow-e2e-term-" + std::to_string(getpid());
    // The pane shows a line of the shell's before the program starts: what
    // the program finds on the terminal.
    const std::string run =
        "cd " + Quote(root_.string()) +
        " && echo shell-was-here; XDG_RUNTIME_DIR=" + Quote((root_ / "run").string()) +
        " FERROW_PROFILE=" + Quote((root_ / "profile.ini").string()) + " TERM=" + Quote(term) +
        " " + Quote(FERROW_BINARY) + " 2> " + Quote((root_ / "err.txt").string()) + "; echo $? > " +
        Quote((root_ / "exit.txt").string()) + "; sleep 30";
    int status = 0;
    Shell("tmux -L " + server_ + " -f /dev/null new-session -d -x 80 -y 24 " + Quote(run), &status);
    started_ = status == 0;
  }
  ~TerminalRun() { Shell("tmux -L " + server_ + " kill-server >/dev/null 2>&1"); }
  bool Started() const { return started_; }
  std::string Capture() { return Shell("tmux -L " + server_ + " capture-pane -p"); }
  void Keys(const std::string& keys) { Shell("tmux -L " + server_ + " send-keys " + keys); }
  std::string WaitFor(const std::string& text) {
    std::string pane;
    for (int i = 0; i < 100; ++i) {
      pane = Capture();
      if (pane.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return pane;
  }
  std::string ExitCode() {
    std::string code;
    for (int i = 0; i < 100 && code.empty(); ++i) {
      std::ifstream(root_ / "exit.txt") >> code;
      if (code.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return code;
  }
  std::string Errors() {
    std::ifstream in(root_ / "err.txt");
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

 private:
  testsupport::TempFolder folder_{"ferrow-e2e-term"};
  std::filesystem::path root_;
  std::string server_;
  bool started_ = false;
};

bool HaveTmux() {
  int status = 0;
  Shell("tmux -V >/dev/null 2>&1", &status);
  return status == 0;
}

// At a terminal that cannot be driven (a type nobody knows, or one that
// cannot put the cursor anywhere) the program says why in one line and ends,
// without drawing, instead of waiting for a screen that never comes.
TEST(FerrowTerminal, ATerminalItCannotDriveEndsWithOneLine) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  for (const char* term : {"no-such-terminal", "dumb"}) {
    SCOPED_TRACE(term);
    TerminalRun run(term);
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.ExitCode(), "1");
    const std::string err = run.Errors();
    EXPECT_EQ(err, std::string("ferrow: cannot drive the terminal type \"") + term +
                       "\" (use --headless to run without a screen)\n");
    const std::string pane = run.Capture();
    EXPECT_NE(pane.find("shell-was-here"), std::string::npos) << pane;
    EXPECT_EQ(pane.find("Ferrow"), std::string::npos) << pane;
  }
}

// Every terminal the program draws on is left as it was found: the ones
// with an alternate screen get the shell's screen back, the others (vt100,
// the Linux console) a cleared one, never the program's.
TEST(FerrowTerminal, EveryTerminalItDrawsOnIsLeftAsItWasFound) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* term;
    bool alternateScreen;
  };
  const Case cases[] = {
      {"xterm-256color", true}, {"screen", true}, {"vt100", false}, {"linux", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    TerminalRun run(c.term);
    ASSERT_TRUE(run.Started());
    const std::string drawn = run.WaitFor("Maintenance");
    ASSERT_NE(drawn.find("Maintenance"), std::string::npos) << drawn;
    run.Keys("M-f");
    run.WaitFor("Exit");
    run.Keys("x");
    EXPECT_EQ(run.ExitCode(), "0");
    const std::string pane = run.Capture();
    EXPECT_EQ(pane.find("Ferrow"), std::string::npos) << pane;
    EXPECT_EQ(pane.find("Maintenance"), std::string::npos) << pane;
    EXPECT_EQ(pane.find("$<"), std::string::npos) << pane;
    EXPECT_EQ(pane.find("shell-was-here") != std::string::npos, c.alternateScreen) << pane;
    EXPECT_EQ(run.Errors(), "");
  }
}

}  // namespace
