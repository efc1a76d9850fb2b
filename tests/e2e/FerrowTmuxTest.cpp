// The built program on a real terminal (a tmux pane of its own server), as
// a person uses it: it starts in an empty folder with its title, menu bar,
// toolbar and background; Alt+C, G opens General Setup; what is typed there
// and confirmed with OK is stored (read back with ferrowdb); File, Exit ends
// the program with code 0. Log Disk(s) counts in its dialog and completes;
// closing the program in the middle of a scan ends it with code 0 and keeps
// what was recorded, with consistent indexes and the counters saved. The
// searches and list queries open result windows that follow the keys and
// the mouse, File Maintenance gives a file a keyword the next search finds,
// and Enter opens a file in the profile's editor and gets the screen back.
// One file over 600 lines: every scenario shares the one fixture that starts
// the program in tmux and reads its pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/Process.h"
#include "support/TempFolder.h"

namespace {

using testsupport::Shell;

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
    std::ofstream(root_ / "profile.ini") << "[Drives]\nC=" << (root_ / "disk").string() << "\n"
                                         << ExtraProfile();
    server_ = "ferrow-e2e-" + std::to_string(getpid());
    StartSession();
  }
  // The program in a pane of its own tmux server; its process id goes to
  // pid.txt, its exit code to exit.txt (numbered after the first session).
  void StartSession() {
    const std::string program = "echo $$ > " +
                                Quote((root_ / ("pid" + session_ + ".txt")).string()) + "; exec " +
                                Quote(FERROW_BINARY);
    const std::string run = "cd " + Quote((root_ / "cwd").string()) +
                            " && XDG_RUNTIME_DIR=" + Quote((root_ / "run").string()) +
                            " FERROW_PROFILE=" + Quote((root_ / "profile.ini").string()) +
                            " TERM=xterm-256color sh -c " + Quote(program) + "; echo $? > " +
                            Quote((root_ / ("exit" + session_ + ".txt")).string()) + "; sleep 60";
    int status = 0;
    Shell("tmux -L " + server_ + " -f /dev/null new-session -d -x 100 -y 30 " + Quote(run),
          &status);
    ASSERT_EQ(status, 0);
  }
  // More profile sections, written before the program starts.
  virtual std::string ExtraProfile() { return ""; }
  // A new session on an empty catalogue.
  void Restart() {
    pid_t running = 0;
    std::ifstream(root_ / ("pid" + session_ + ".txt")) >> running;
    Shell("tmux -L " + server_ + " kill-server >/dev/null 2>&1");
    // The program the session ran must be gone, or the next one finds it.
    for (int i = 0; i < 200 && running > 0 && kill(running, 0) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::filesystem::remove_all(root_ / "cwd");
    std::filesystem::create_directories(root_ / "cwd");
    session_ = std::to_string(++sessions_);
    StartSession();
  }
  void SignalProgram(int sig) {
    pid_t pid = 0;
    for (int i = 0; i < 100 && pid == 0; ++i) {
      std::ifstream(root_ / ("pid" + session_ + ".txt")) >> pid;
      if (pid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GT(pid, 0);
    kill(pid, sig);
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
      std::ifstream in(root_ / ("exit" + session_ + ".txt"));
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
  int sessions_ = 0;
  std::string session_;  // "" for the first session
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

// SIGHUP (the terminal closed), SIGTERM and SIGINT, idle and in the middle
// of a scan: the program ends as File > Exit ends it, with 128 + the signal,
// gives the terminal back, and leaves every index file clean.
TEST_F(FerrowTmux, TerminationSignalsEndTheProgramAndGiveTheTerminalBack) {
  MakeDisk(3000, 40);
  for (const bool scanning : {false, true}) {
    for (const int sig : {SIGHUP, SIGTERM, SIGINT}) {
      SCOPED_TRACE(testing::Message() << "signal " << sig << (scanning ? " during a scan" : ""));
      Restart();
      if (scanning) {
        ScanTextFiles();
        ASSERT_NE(WaitFor("Adding File").find("Adding File"), std::string::npos) << Capture();
      } else {
        ASSERT_NE(WaitFor("Maintenance").find("Maintenance"), std::string::npos) << Capture();
      }
      SignalProgram(sig);
      ASSERT_EQ(ExitCode(), std::to_string(128 + sig)) << Capture();
      const std::string after = Capture();
      EXPECT_EQ(after.find("Maintenance"), std::string::npos) << "screen not given back\n" << after;
      for (const char* name : {"CONTROL.DTX", "FILEINFO.DTX", "KEYWORD.DTX", "XREF.DTX"}) {
        std::ifstream dtx(root_ / "cwd" / name, std::ios::binary);
        dtx.seekg(1020);
        char mark[4] = {1, 1, 1, 1};
        dtx.read(mark, 4);
        EXPECT_EQ(std::string(mark, 4), std::string(4, '\0')) << name << " left marked dirty";
      }
      int checkStatus = -1;
      const std::string check = Shell(
          "cd " + Quote((root_ / "cwd").string()) + " && " + Quote(FERROWDB_BINARY) + " check 2>&1",
          &checkStatus);
      EXPECT_EQ(checkStatus, 0) << check;
    }
  }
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
  // The caption may be captured before the rest of the totals is drawn.
  totals = WaitFor("Keywords Erased:");
  // A pass over a few thousand records can start and end between two looks
  // at the pane, so not every pass is caught; those caught come in order.
  std::string inOrder;
  for (const char* pass : {"Erasing Files...", "Erasing XREFs...", "Erasing Keywords..."}) {
    if (seen.find(pass) != std::string::npos) inOrder += std::string(pass) + "\n";
  }
  EXPECT_EQ(seen, inOrder);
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
  // A small index can be rebuilt between two looks, and a look can catch the
  // dialog half drawn: the first look that shows it whole (down to its last
  // label) must name the index file.
  std::string rebuilding;
  for (int i = 0; i < 3000 && rebuilding.empty(); ++i) {
    const std::string pane = Capture();
    if (pane.find("Rebuilding Index - Please Wait!") != std::string::npos &&
        pane.find("Records Processed:") != std::string::npos) {
      rebuilding = pane;
    }
  }
  if (!rebuilding.empty()) {
    EXPECT_NE(rebuilding.find(".DTX"), std::string::npos) << rebuilding;
  }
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
// Finding files as a person does: the searches and list queries open result
// windows, the keys move the selection, a double-click opens File
// Maintenance, Enter hands the selected file to the editor of the profile (a
// recording program that shows a line of its own on the terminal).
class FerrowSearchTmux : public FerrowTmux {
 protected:
  std::string ExtraProfile() override {
    return "[Programs]\nNOTEPAD.EXE=" + (root_ / "editor.sh").string() + "\n";
  }
  void SetUp() override {
    FerrowTmux::SetUp();
    if (IsSkipped()) return;
    const std::filesystem::path editor = root_ / "editor.sh";
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > "
                          << Quote((root_ / "argv.out").string())
                          << "\necho EDITOR HAS THE TERMINAL\nsleep 1\n";
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  }

  std::string CaptureColours() { return Shell("tmux -L " + server_ + " capture-pane -p -e"); }
  static std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The pane row (0-based) and column (0-based, in cells) where text shows.
  std::pair<int, int> Where(const std::string& text) {
    const std::vector<std::string> lines = SplitLines(Capture());
    for (size_t row = 0; row < lines.size(); ++row) {
      const size_t at = lines[row].find(text);
      if (at == std::string::npos) continue;
      // Cells, not bytes: box-drawing characters take three bytes.
      int column = 0;
      for (size_t i = 0; i < at; ++i)
        column += (static_cast<unsigned char>(lines[row][i]) & 0xC0) != 0x80;
      return {static_cast<int>(row), column};
    }
    return {-1, -1};
  }
  // Of the names given, the one whose row shows other colours than the
  // rest: the selected line of the result window in front.
  std::string Selected(const std::vector<std::string>& names) {
    const std::vector<std::string> lines = SplitLines(CaptureColours());
    std::vector<std::pair<std::string, std::string>> looks;  // name, the escapes before it
    for (const std::string& name : names) {
      for (const std::string& line : lines) {
        const size_t at = line.find(name + " ");
        if (at == std::string::npos) continue;
        size_t from = line.rfind("\u2551", at);
        from = from == std::string::npos ? 0 : from;
        looks.emplace_back(name, line.substr(from, at - from));
        break;
      }
    }
    for (const auto& [name, look] : looks) {
      int same = 0;
      for (const auto& other : looks) same += other.second == look;
      if (same == 1 && looks.size() > 2) return name;
    }
    return "<none>";
  }
  // Selected, once it is the expected one or after the time.
  std::string WaitForSelected(const std::vector<std::string>& names, const std::string& expected) {
    std::string now;
    for (int i = 0; i < 100 && (now = Selected(names)) != expected; ++i) Pause(100);
    return now;
  }
  // The pane once a result window's caption shows, the dialog that found its
  // files has gone and two captures in a row agree; a window is shown before
  // the progress dialog over it is taken down and repainted away.
  std::string WaitForResults(const std::string& caption, int timeoutMs = 10000) {
    std::string pane = WaitFor(caption, timeoutMs);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string last;
    while (std::chrono::steady_clock::now() < until) {
      const bool busy = pane.find("Finding Files") != std::string::npos ||
                        pane.find("Please Wait") != std::string::npos;
      if (!busy && pane == last && pane.find(caption) != std::string::npos) break;
      last = pane;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      pane = Capture();
    }
    return pane;
  }
  // The pane once text no longer shows, or what it shows after the time.
  std::string WaitGone(const std::string& text) {
    std::string pane;
    for (int i = 0; i < 100 && (pane = Capture()).find(text) != std::string::npos; ++i) Pause(100);
    return pane;
  }
  void Click(int row, int column) {
    const std::string at = std::to_string(column + 1) + ";" + std::to_string(row + 1);
    Keys("-l \"$(printf '\\033[<0;" + at + "M')\"");
    Keys("-l \"$(printf '\\033[<0;" + at + "m')\"");
  }
  void Pause(int ms = 300) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  std::string Recorded() {
    std::ifstream in(root_ / "argv.out");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(FerrowSearchTmux, SearchesListsFileMaintenanceAndTheEditor) {
  MakeDisk(26, 1);  // NOTE0.TXT .. NOTE25.TXT: "alpha beta wordN line0"
  ScanTextFiles();
  ASSERT_NE(WaitFor("Completed Scan", 30000).find("Completed Scan"), std::string::npos)
      << Capture();
  Keys("Enter");
  Pause();

  // Two terms joined by AND.
  Keys("C-k");
  ASSERT_NE(WaitFor("Keywords To Match").find("Logic Type"), std::string::npos) << Capture();
  Keys("-l alpha");
  Keys("Tab");
  Keys("-l word1");
  Pause(200);
  Keys("Enter");
  std::string pane = WaitForResults("Keyword Search: \"ALPHA\" & \"WORD1\"");
  ASSERT_NE(pane.find("Keyword Search: \"ALPHA\" & \"WORD1\""), std::string::npos) << pane;
  const std::vector<std::string> found = {"NOTE1.TXT",  "NOTE10.TXT", "NOTE11.TXT", "NOTE12.TXT",
                                          "NOTE13.TXT", "NOTE14.TXT", "NOTE15.TXT", "NOTE16.TXT",
                                          "NOTE17.TXT", "NOTE18.TXT", "NOTE19.TXT"};
  for (const std::string& name : found) {
    EXPECT_NE(pane.find(name + " "), std::string::npos) << name << "\n" << pane;
  }
  EXPECT_EQ(pane.find("NOTE2.TXT"), std::string::npos) << pane;
  EXPECT_EQ(Selected(found), "<none>");

  // Down twice, then a page on: the last line.
  Keys("Down Down");
  EXPECT_EQ(WaitForSelected(found, "NOTE10.TXT"), "NOTE10.TXT") << CaptureColours();
  Keys("NPage");
  EXPECT_EQ(WaitForSelected(found, "NOTE19.TXT"), "NOTE19.TXT") << CaptureColours();

  // A double-click opens the line's File Maintenance; a keyword typed there
  // and OK make the file found by it.
  const auto [row, column] = Where("NOTE12.TXT ");
  ASSERT_GE(row, 0) << Capture();
  Click(row, column + 2);
  Click(row, column + 2);
  pane = WaitFor("File Maintenance");
  ASSERT_NE(pane.find("File Name: NOTE12.TXT"), std::string::npos) << pane;
  EXPECT_NE(pane.find("Directory: C:\\"), std::string::npos) << pane;
  Keys("-l 'Meeting notes'");
  Keys("Tab");
  Keys("-l zulu");
  pane = WaitFor("Keywords: ZULU");
  EXPECT_NE(pane.find("Keywords: ZULU"), std::string::npos) << pane;
  Keys("Enter");
  pane = WaitGone("File Maintenance");
  EXPECT_EQ(pane.find("File Maintenance"), std::string::npos) << pane;
  Keys("C-k");
  WaitFor("Keywords To Match");
  Keys("-l zulu");
  Pause(200);
  Keys("Enter");
  pane = WaitForResults("Keyword Search: \"ZULU\"");
  const auto [title, titleColumn] = Where("Keyword Search: \"ZULU\"");
  ASSERT_GE(title, 0) << pane;
  const std::vector<std::string> lines = SplitLines(pane);
  EXPECT_NE(lines[title + 1].find("NOTE12.TXT "), std::string::npos) << pane;
  EXPECT_EQ(lines[title + 2].find("NOTE"), std::string::npos) << "one file only\n" << pane;

  // A wildcard pattern, typed in lower case.
  Keys("C-w");
  WaitFor("Wildcards To Match");
  Keys("-l 'note2*.txt'");
  Pause(200);
  Keys("Enter");
  pane = WaitForResults("Wildcard Search: \"NOTE2*.TXT\"");
  ASSERT_NE(pane.find("Wildcard Search: \"NOTE2*.TXT\""), std::string::npos) << pane;
  for (const char* name : {"NOTE2.TXT ", "NOTE20.TXT ", "NOTE25.TXT "}) {
    EXPECT_NE(pane.find(name), std::string::npos) << name << "\n" << pane;
  }

  // All Files; Enter on its first file opens it in the profile's editor,
  // which has the terminal while it runs; then the screen is whole again.
  Keys("M-s");
  Pause(200);
  Keys("a");
  pane = WaitForResults("All Files");
  ASSERT_NE(pane.find("NOTE0.TXT "), std::string::npos) << pane;
  Keys("Down");
  Pause(200);
  const std::string before = Capture();
  Keys("Enter");
  pane = WaitFor("EDITOR HAS THE TERMINAL");
  EXPECT_NE(pane.find("EDITOR HAS THE TERMINAL"), std::string::npos) << pane;
  EXPECT_EQ(pane.find("All Files"), std::string::npos) << pane;
  std::string after;
  for (int i = 0; i < 50; ++i) {
    Pause(100);
    after = Capture();
    if (after.find("EDITOR HAS THE TERMINAL") == std::string::npos && after == before) break;
  }
  EXPECT_EQ(after, before) << "the screen comes back whole";
  EXPECT_EQ(Recorded(), (root_ / "disk" / "note0.txt").string() + "\n");

  // Ctrl+C puts the selected file's path on the terminal's clipboard, which
  // tmux keeps as its buffer.
  Shell("tmux -L " + server_ + " set -g set-clipboard on");
  Keys("C-c");
  std::string buffer;
  for (int i = 0; i < 50 && buffer.empty(); ++i) {
    Pause(100);
    buffer = Shell("tmux -L " + server_ + " show-buffer 2>/dev/null");
  }
  EXPECT_EQ(buffer, (root_ / "disk" / "note0.txt").string());

  // The three other lists: TXT is on the Auto Scan list only.
  struct Query {
    const char* letter;
    const char* title;
    bool listsFiles;
  };
  const Query queries[] = {
      {"u", "Auto Scan Files", true},
      {"n", "No Scan Files", false},
      {"f", "Files Without Keywords", false},
  };
  for (const Query& q : queries) {
    Keys("M-s");
    Pause(200);
    Keys(q.letter);
    pane = WaitForResults(q.title);
    const auto [qRow, qColumn] = Where(q.title);
    ASSERT_GE(qRow, 0) << q.title << "\n" << pane;
    const std::vector<std::string> shown = SplitLines(pane);
    EXPECT_EQ(shown[qRow + 1].find("NOTE0.TXT ") != std::string::npos, q.listsFiles)
        << q.title << "\n"
        << pane;
  }

  Keys("M-f");
  WaitFor("Exit");
  Keys("x");
  EXPECT_EQ(ExitCode(), "0") << Capture();
  const std::string files = Dump("FILEINFO");
  EXPECT_NE(files.find("\"Description\":\"Meeting notes\""), std::string::npos) << files;
  EXPECT_NE(files.find("\"ZULU\""), std::string::npos) << files;
}

class TerminalRun {
 public:
  explicit TerminalRun(const std::string& term) {
    root_ = folder_.Path();
    std::filesystem::create_directories(root_ / "run");
    std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
    std::ofstream(root_ / "profile.ini") << "[Drives]\nC=" << root_.string() << "\n";
    // A server of its own for each run: a server just told to end may still
    // hold its socket while the next run starts.
    static int runs = 0;
    server_ = "ferrow-e2e-term-" + std::to_string(getpid()) + "-" + std::to_string(runs++);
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
