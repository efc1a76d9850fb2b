// The built program and ferrowdb against a catalogue they may not have: one
// that another Ferrow holds (started with a runtime folder of its own, so
// the single-instance rule does not see it) is refused at once, with
// nothing touched; one this user may not write says "no permission" instead
// of blaming another program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "CatalogueFiles.h"
#include "ProgramProcess.h"
#include "ShellFixture.h"
#include "support/Process.h"

namespace shell_test {
namespace {

// The data and index file of five tables. The first test compares their bytes before and after the
// refused start; the second takes the write permission off them.
constexpr const char* kCatalogueFiles[] = {
    "CONTROL.DTA", "CONTROL.DTX", "FILEINFO.DTA", "FILEINFO.DTX", "KEYWORD.DTA",
    "KEYWORD.DTX", "XREF.DTA",    "XREF.DTX",     "MATCH.DTA",    "MATCH.DTX"};
// Has to stay the same number as in the setpriv command text below, or the runtime folder would
// belong to a different user than the one the program runs as.
constexpr uid_t kNobody = 65534;

using testsupport::Shell;

// Gives 0 when stat fails, so a file that has gone missing does not compare equal to the number
// noted earlier.
ino_t Inode(const std::filesystem::path& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

class ProgramLockTest : public ::testing::Test {
 protected:
  TempFolder folder;
};

TEST_F(ProgramLockTest, ASecondProgramInTheSameFolderIsRefusedAndTouchesNothing) {
  ProgramProcess first(FERROW_BINARY, folder.Cwd().string());
  // The menu on the screen shows that the first program is up, so the inode and bytes noted next
  // are those of a catalogue in use.
  ASSERT_NE(first.Screen().find("File  Config"), std::string::npos);
  const ino_t index = Inode(folder.Cwd() / "CONTROL.DTX");
  std::map<std::string, std::vector<uint8_t>> before;
  for (const char* name : kCatalogueFiles) before[name] = ReadBytes(folder.Cwd() / name);

  const std::filesystem::path otherRun = folder.Path() / "other-run";
  std::filesystem::create_directories(otherRun);
  std::filesystem::permissions(otherRun, std::filesystem::perms::owner_all);
  ProgramProcess second(FERROW_BINARY, folder.Cwd().string(),
                        {"XDG_RUNTIME_DIR=" + otherRun.string()});
  const std::string screen = second.Screen();
  EXPECT_NE(screen.find("System Error"), std::string::npos) << screen;
  // The box wraps its text.
  EXPECT_NE(screen.find("(is Ferrow"), std::string::npos) << screen;
  EXPECT_NE(screen.find("running in this folder?)"), std::string::npos) << screen;
  second.Send("key Enter\n");
  EXPECT_EQ(second.Wait(), 1);

  EXPECT_EQ(Inode(folder.Cwd() / "CONTROL.DTX"), index) << "the running one's index was deleted";
  // Compared inside EXPECT_TRUE so that a failure names the file instead of printing its bytes.
  for (const char* name : kCatalogueFiles) {
    EXPECT_TRUE(ReadBytes(folder.Cwd() / name) == before[name]) << name << " changed";
  }
  // The first goes on and ends as usual.
  first.Send("command 101\n");
  EXPECT_NE(first.Screen().find("General Setup"), std::string::npos);
  // Esc closes the setup dialog before the exit command is sent.
  first.Send("key Esc\ncommand 24340\n");
  EXPECT_EQ(first.Wait(), 0);
  ExpectControlIndexWritten(folder.Cwd());
}

// Catalogue files this user may not write: Ferrow and ferrowdb say "no
// permission" (root, who may write anything, runs them as nobody).
TEST_F(ProgramLockTest, NoPermissionIsSaidAsSuch) {
  {
    // A complete run creates the catalogue files, and waiting for its end means that no other
    // Ferrow has them open later.
    ProgramProcess setup(FERROW_BINARY, folder.Cwd().string());
    setup.Send("command 24340\n");
    ASSERT_EQ(setup.Wait(), 0);
  }
  std::string ferrow = FERROW_BINARY, ferrowdb = FERROWDB_BINARY;
  std::vector<std::string> env;
  if (geteuid() == 0) {
    if (Shell("command -v setpriv >/dev/null 2>&1 && echo yes") != "yes\n") {
      GTEST_SKIP() << "no setpriv to run as another user";
    }
    // With exec the shell is replaced, so the process that ProgramProcess signals and waits for is
    // the program itself and the exit status is its own.
    const std::string asNobody = "exec setpriv --reuid=65534 --regid=65534 --clear-groups ";
    for (auto [wrapper, binary] :
         {std::pair{&ferrow, "ferrow-as-nobody"}, std::pair{&ferrowdb, "ferrowdb-as-nobody"}}) {
      const std::filesystem::path script = folder.Path() / binary;
      // The temporary stream is closed at the end of this statement; a script still open for
      // writing could not be run. "$@" hands on arguments such as --headless and check.
      std::ofstream(script) << "#!/bin/sh\n" << asNobody << "'" << *wrapper << "' \"$@\"\n";
      std::filesystem::permissions(script, std::filesystem::perms::all);
      *wrapper = script.string();
    }
    // Lets nobody pass through each folder from the working folder up to, but not including, the
    // temporary directory. Mode 0755 still denies it creating or deleting files there. Outside
    // that directory the walk ends at the root, which is its own parent.
    for (std::filesystem::path p = folder.Cwd(); p != p.parent_path(); p = p.parent_path()) {
      if (p == std::filesystem::temp_directory_path()) break;
      chmod(p.c_str(), 0755);
    }
    const std::filesystem::path run = folder.Path() / "nobody-run";
    std::filesystem::create_directories(run);
    ASSERT_EQ(chown(run.c_str(), kNobody, kNobody), 0);
    chmod(run.c_str(), 0700);
    chmod((folder.Path() / "profile.ini").c_str(), 0644);
    env.push_back("XDG_RUNTIME_DIR=" + run.string());
  }
  // Reading stays allowed, so only the missing write permission can cause the refusal.
  for (const char* name : kCatalogueFiles) chmod((folder.Cwd() / name).c_str(), 0444);
  const std::vector<uint8_t> index = ReadBytes(folder.Cwd() / "CONTROL.DTX");

  ProgramProcess program(ferrow, folder.Cwd().string(), env);
  const std::string screen = program.Screen();
  EXPECT_NE(screen.find("CONTROL.DTA: no permission."), std::string::npos)
      << screen << program.Errors();
  EXPECT_EQ(screen.find("another program"), std::string::npos) << screen;
  program.Send("key Enter\n");
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_EQ(ReadBytes(folder.Cwd() / "CONTROL.DTX"), index) << "nothing is touched";

  int status = 0;
  const std::string check =
      Shell("cd '" + folder.Cwd().string() + "' && '" + ferrowdb + "' check 2>&1", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(check.find("no permission"), std::string::npos) << check;
  EXPECT_EQ(check.find("another program"), std::string::npos) << check;
  EXPECT_EQ(check.find("held"), std::string::npos) << check;
}

}  // namespace
}  // namespace shell_test
