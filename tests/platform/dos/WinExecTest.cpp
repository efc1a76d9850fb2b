/*
 * Launches real shell scripts through WinExec and checks what reaches them. The fixture maps drive
 * C to a temporary folder and record.exe to a script that writes its arguments to out_, and it
 * installs a terminal hook that logs its calls. With a hook set, WinExec returns only after the
 * program has ended, so tests can read out_ at once; without one it returns immediately and
 * ReapLaunchedPrograms tells how many programs still run. Results of 32 or more mean a launch, and
 * smaller ones are error codes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "dos/DirSearch.h"
#include "dos/WinExec.h"

namespace dos {
namespace {

using testing::ProfileScope;
using testing::TempFolder;

// A missing file gives no lines, so a program that never ran shows up as a mismatch in the
// arguments.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A program that writes its arguments, one a line, to a file: what reaches it
// is exactly what the launcher handed over.
class WinExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = tmp_.MakeFolder("c");
    out_ = tmp_.Host("argv.out");
    // The quoted "$@" keeps each argument whole, and printf repeats its format for each of them.
    // The redirection empties the file on every run.
    recorder_ = tmp_.Write("record.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out_ + "'\n");
    chmod(recorder_.c_str(), 0755);
    // The text contains c_ and recorder_, so both must be set before the profile is written.
    profile_ = std::make_unique<ProfileScope>(
        tmp_, "[Drives]\nC=" + c_ + "\n[Programs]\nrecord.exe=" + recorder_ + "\n");
    // Wait for each program, as with a terminal, and see the hook used.
    SetTerminalHook(
        {[this] { events_.push_back("suspend"); },
         [this] { events_.push_back(Exists(out_) ? "resume after program" : "resume early"); }});
    // Otherwise the editor settings of whoever runs the tests would decide what NOTEPAD starts.
    unsetenv("VISUAL");
    unsetenv("EDITOR");
    // Started programs inherit this folder, so a stray "touch pwned" would leave its file where
    // the test looks for it.
    ASSERT_EQ(chdir(tmp_.path().c_str()), 0);
  }
  // The hook's functions capture this fixture, so they must be removed before it is destroyed.
  void TearDown() override { SetTerminalHook({}); }

  std::string AliasOf(const std::string& pattern) {
    DirSearch s;
    return s.First(pattern, 0) == 0 ? s.entry().name : "<none>";
  }

  // Declared first and so destroyed last, after the profile scope that points into it.
  TempFolder tmp_;
  std::string c_, out_, recorder_;
  std::unique_ptr<ProfileScope> profile_;
  std::vector<std::string> events_;
};

TEST_F(WinExecTest, ShellSyntaxReachesTheProgramAsOneWord) {
  tmp_.Write("c/a;touch pwned $(x).txt", "text");
  // The semicolon becomes an underscore and the stem is cut to A_TOUC. The wildcard stands in for
  // the alias number.
  std::string alias = AliasOf("C:\\A_TOUC~*.TXT");
  ASSERT_NE(alias, "<none>");
  ASSERT_GE(WinExec(("record.exe C:\\" + alias + " \"a;touch pwned $(x).txt\" `id`").c_str(), 5),
            32u);
  // The alias has turned back into the full host name, and the other two words arrive as typed,
  // without their outer quotes but with the backquotes kept.
  EXPECT_EQ(Lines(out_), (std::vector<std::string>{c_ + "/a;touch pwned $(x).txt",
                                                   "a;touch pwned $(x).txt", "`id`"}));
  EXPECT_FALSE(Exists(tmp_.Host("pwned")));
  EXPECT_EQ(events_, (std::vector<std::string>{"suspend", "resume after program"}));
}

TEST_F(WinExecTest, TranslatesDosPathArguments) {
  tmp_.MakeFolder("c/docs");
  tmp_.Write("c/docs/readme.txt", "r");
  symlink("docs/readme.txt", (c_ + "/near.txt").c_str());  // a link inside the drive
  struct Case {
    std::string line;
    std::vector<std::string> argv;
  };
  // Existing parts of a path take their host spelling, while a last part that does not exist yet
  // stays as typed. The program is matched by its file name, whatever folder is given, and a path
  // on an unmapped drive is passed on unchanged.
  const Case cases[] = {
      {"record.exe C:\\DOCS\\README.TXT", {c_ + "/docs/readme.txt"}},
      {"RECORD.EXE /n c:\\docs\\readme.txt", {"/n", c_ + "/docs/readme.txt"}},
      {"C:\\WINDOWS\\RECORD.EXE C:\\DOCS\\README.TXT", {c_ + "/docs/readme.txt"}},
      {"record.exe C:\\DOCS\\new.txt", {c_ + "/docs/new.txt"}},  // not there yet
      {"record.exe C:\\", {c_}},
      {"record.exe C:\\NEAR.TXT", {c_ + "/near.txt"}},
      {"record.exe Q:\\NOT\\MAPPED.TXT x", {"Q:\\NOT\\MAPPED.TXT", "x"}},
  };
  for (const Case& c : cases) {
    // Without this, the output of the previous case could pass for that of a launch that recorded
    // nothing.
    unlink(out_.c_str());
    ASSERT_GE(WinExec(c.line.c_str(), 5), 32u) << c.line;
    EXPECT_EQ(Lines(out_), c.argv) << c.line;
  }
}

TEST_F(WinExecTest, FailuresAreBelow32AndRunNothing) {
  std::string marker = tmp_.Host("ran");
  std::string script = tmp_.Write("c/run.sh", "#!/bin/sh\ntouch '" + marker + "'\n");
  chmod(script.c_str(), 0755);
  // This link leads from the mapped drive to the folder above it, where out_ would be.
  symlink("..", (c_ + "/up").c_str());
  tmp_.Write("private.txt", "not the drive's");
  symlink("../private.txt", (c_ + "/far.txt").c_str());  // a link out of the drive
  struct Case {
    const char* line;
    unsigned code;
  };
  // The first group fails on the program. The record.exe rows name a program that exists but an
  // argument that leaves the drive or passes through a missing folder, and that alone must stop
  // the launch.
  const Case cases[] = {
      {"", kExecFileNotFound},
      {"   ", kExecFileNotFound},
      {"\"\" C:\\RUN.SH", kExecFileNotFound},
      {"nosuchprogram.exe C:\\RUN.SH", kExecFileNotFound},
      {" C:\\RUN.SH", kExecFileNotFound},  // no launcher: a catalogued file is not a program
      {"record.exe C:\\..\\ARGV.OUT", kExecPathNotFound},
      {"record.exe C:\\NOSUCH\\FILE.TXT", kExecPathNotFound},
      {"record.exe C:\\UP\\ARGV.OUT", kExecPathNotFound},  // through a link to a folder
      {"record.exe C:\\UP", kExecPathNotFound},
      {"record.exe C:\\FAR.TXT", kExecPathNotFound},
  };
  // A search path with a folder this user may not enter makes a missing
  // program "access denied" rather than "not found": search plain folders.
  const char* oldPath = getenv("PATH");
  // A copy is needed because the setenv below may invalidate the pointer that getenv returned.
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT, so that a failing case still reaches the line that restores PATH.
    EXPECT_EQ(WinExec(c.line, 5), c.code) << c.line;
  }
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_FALSE(Exists(marker));
  EXPECT_FALSE(Exists(out_));
  // The terminal was never handed over: the screen stays as it was.
  EXPECT_TRUE(events_.empty());
}

TEST_F(WinExecTest, NotepadIsTheUsersEditor) {
  tmp_.Write("c/readme.txt", "r");
  struct Case {
    const char* visual;
    const char* editor;
    std::vector<std::string> argv;
  };
  const std::string host = c_ + "/readme.txt";
  // VISUAL wins over EDITOR, and an empty VISUAL counts as unset. Options after the editor's name
  // come before the file.
  const Case cases[] = {
      {nullptr, "REC", {host}},
      {"REC --wait", "none-such", {"--wait", host}},
      {"", "REC -n", {"-n", host}},
  };
  for (const Case& c : cases) {
    auto set = [&](const char* name, const char* value) {
      if (!value) {
        unsetenv(name);
      } else {
        std::string v(value);
        // REC is replaced by the recorder's path, which is known only at run time: "REC --wait"
        // becomes that path followed by " --wait".
        if (v.rfind("REC", 0) == 0) v = recorder_ + v.substr(3);
        setenv(name, v.c_str(), 1);
      }
    };
    set("VISUAL", c.visual);
    set("EDITOR", c.editor);
    unlink(out_.c_str());
    ASSERT_GE(WinExec("NOTEPAD.EXE C:\\README.TXT", 5), 32u);
    EXPECT_EQ(Lines(out_), c.argv) << (c.visual ? c.visual : "-") << " / " << c.editor;
  }
}

TEST_F(WinExecTest, ProgramsMappingOverridesTheEditor) {
  // This writes the same profile.ini as the fixture did, so the record.exe entry is gone for this
  // test.
  ProfileScope mapped(tmp_, "[Drives]\nC=" + c_ + "\n[Programs]\nNotepad.exe=\"" + recorder_ +
                                "\" --from-profile\n");
  // An editor that cannot be started, so a successful launch must have come from the mapping.
  setenv("EDITOR", "/nonexistent/editor", 1);
  ASSERT_GE(WinExec("notepad.exe C:\\", 5), 32u);
  EXPECT_EQ(Lines(out_), (std::vector<std::string>{"--from-profile", c_}));
}

TEST_F(WinExecTest, WithoutHookReturnsWhileTheProgramRuns) {
  SetTerminalHook({});
  std::string go = tmp_.Host("go");
  std::string waiter =
      tmp_.Write("wait.sh", "#!/bin/sh\nwhile [ ! -e '" + go + "' ]; do sleep 0.02; done\n");
  chmod(waiter.c_str(), 0755);
  // The script loops until the file go exists, and that is written only further down. A WinExec
  // that waited here would never return.
  ASSERT_GE(WinExec(waiter.c_str(), 5), 32u);
  EXPECT_EQ(ReapLaunchedPrograms(), 1);  // still waiting for go
  tmp_.Write("go", "");
  int running = 1;
  // Polls for at most 1000 rounds of 10 ms, about ten seconds, so a program that never ends fails
  // the test instead of hanging it.
  for (int i = 0; i < 1000 && running; ++i) {
    usleep(10000);
    running = ReapLaunchedPrograms();
  }
  EXPECT_EQ(running, 0);
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace dos
