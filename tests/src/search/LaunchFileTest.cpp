// Launching a file: the command lines LaunchFile builds from [Extensions]
// and the default launcher, run through a recording program (a shell script
// that writes its arguments one a line), so that what reaches the program
// is seen exactly as the program sees it, also for a file whose name holds
// shell syntax. A program that cannot start leaves the screen as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ResultFixture.h"
#include "search/LaunchFile.h"
#include "services/AppState.h"

namespace search_test {
namespace {

class LaunchFileTest : public ResultFixture {
 protected:
  // Puts a file's name and directory into the FILEINFO buffer, as a result
  // window leaves it before it launches.
  static void Load(const char* name, const char* directory) {
    catalogue::FileInfoTable& file = *services::TheFileInfoTable;
    file.Clear();
    std::strcpy(file.FileName, name);
    std::strcpy(file.Directory, directory);
  }
  static void SetLauncher(const char* launcher) {
    catalogue::ControlTable& settings = *services::TheControlTable;
    std::memset(settings.Launcher, 0, sizeof settings.Launcher);
    std::strcpy(settings.Launcher, launcher);
  }
  static std::string CommandFor() {
    char command[search::kCommandLineSize];
    return search::BuildLaunchCommand(command) ? std::string(command) : "<nothing>";
  }
};

TEST_F(LaunchFileTest, CommandLinesFromTheAssociationsAndTheDefaultLauncher) {
  WriteProfile(
      "[Extensions]\n"
      "txt=notepad.exe ^.txt\n"
      "DOC=winword.exe /n ^.doc\n"
      "NOC=notepad.exe\n",
      "winword.exe=" + recorder_.string() + "\n");
  Write("docs/readme.txt");
  Write("docs/readme");
  Write("docs/report.doc");
  Write("docs/note.noc");
  Write("data.xyz");
  const std::string docs = (drive_ / "docs").string();
  struct Case {
    const char* name;
    const char* directory;
    const char* launcher;
    std::string command;
    std::vector<std::string> argv;  // empty: nothing runs
  };
  const Case cases[] = {
      {"README.TXT",
       "C:\\DOCS",
       "NOTEPAD.EXE",
       "notepad.exe C:\\DOCS\\README.TXT",
       {docs + "/readme.txt"}},
      {"DATA.XYZ",
       "C:\\",
       "NOTEPAD.EXE",
       "NOTEPAD.EXE C:\\DATA.XYZ",
       {(drive_ / "data.xyz").string()}},
      {"README", "C:\\DOCS", "NOTEPAD.EXE", "NOTEPAD.EXE C:\\DOCS\\README", {docs + "/readme"}},
      {"REPORT.DOC",
       "C:\\DOCS",
       "NOTEPAD.EXE",
       "winword.exe /n C:\\DOCS\\REPORT.DOC",
       {"/n", docs + "/report.doc"}},
      {"NOTE.NOC", "C:\\DOCS", "NOTEPAD.EXE", "<nothing>", {}},
      // No launcher and no association: the line starts with a blank and
      // the file itself is no program.
      {"DATA.XYZ", "C:\\", "", " C:\\DATA.XYZ", {}},
      {"DATA.XYZ",
       "C:\\",
       "RECORD.EXE -x",
       "RECORD.EXE -x C:\\DATA.XYZ",
       {"-x", (drive_ / "data.xyz").string()}},
  };
  for (const Case& c : cases) {
    Load(c.name, c.directory);
    SetLauncher(c.launcher);
    EXPECT_EQ(CommandFor(), c.command) << c.name;
    ForgetRecorded();
    const int suspends = display.SuspendCount();
    search::LaunchFile();
    EXPECT_EQ(Recorded(), c.argv) << c.command;
    EXPECT_EQ(display.SuspendCount(), suspends + (c.argv.empty() ? 0 : 1)) << c.command;
    EXPECT_EQ(display.ResumeCount(), display.SuspendCount()) << c.command;
  }
}

TEST_F(LaunchFileTest, AFileNameWithShellSyntaxReachesTheProgramAsOneArgument) {
  WriteProfile("[Extensions]\nTXT=record.exe ^.TXT\n");
  const std::vector<std::string> hostNames = {"a;b $(touch pwned) `id` |x.txt", "$(id)&.txt"};
  for (const std::string& name : hostNames) Write("odd/" + name, "text");
  Configure({}, {"TXT"});
  Scan();
  std::vector<std::string> catalogued = CatalogueNames();
  ASSERT_EQ(catalogued.size(), hostNames.size());
  // "$(id)&.txt" keeps its own name in upper case; the other gets an alias.
  EXPECT_NE(std::find(catalogued.begin(), catalogued.end(), "C:\\ODD|$(ID)&.TXT"),
            catalogued.end());

  std::vector<std::string> received;
  catalogue::FileInfoTable& files = *services::TheFileInfoTable;
  files.Rewind();
  std::vector<std::pair<std::string, std::string>> records;
  while (files.Next() == store::kOk) records.emplace_back(files.FileName, files.Directory);
  for (const auto& [name, directory] : records) {
    Load(name.c_str(), directory.c_str());
    ForgetRecorded();
    search::LaunchFile();
    const std::vector<std::string> argv = Recorded();
    ASSERT_EQ(argv.size(), 1u) << name;
    received.push_back(argv[0]);
  }
  std::sort(received.begin(), received.end());
  std::vector<std::string> expected;
  for (const std::string& name : hostNames) expected.push_back((drive_ / "odd" / name).string());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(received, expected);
  EXPECT_FALSE(std::filesystem::exists(catalogue_ / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(drive_ / "odd" / "pwned"));
}

TEST_F(LaunchFileTest, AProgramThatCannotStartLeavesTheScreenAsItWas) {
  WriteProfile("[Extensions]\nTXT=nosuchprogram.exe ^.txt\n");
  Write("docs/readme.txt");
  Load("README.TXT", "C:\\DOCS");
  const std::string before = automation.ScreenText();
  win::HCURSOR cursor = win::GetCursor();
  search::LaunchFile();
  Run();
  EXPECT_EQ(display.SuspendCount(), 0);
  EXPECT_EQ(automation.ScreenText(), before);
  EXPECT_EQ(win::GetCursor(), cursor) << "the wait cursor is gone again";
}

TEST_F(LaunchFileTest, TheProgramHasTheTerminalWhileItRunsAndTheScreenComesBack) {
  WriteProfile("[Extensions]\nTXT=record.exe ^.txt\n");
  Write("docs/readme.txt");
  Load("README.TXT", "C:\\DOCS");
  const std::string before = automation.ScreenText();
  search::LaunchFile();
  Run();
  EXPECT_EQ(Recorded(), std::vector<std::string>{(drive_ / "docs" / "readme.txt").string()});
  EXPECT_EQ(display.SuspendCount(), 1);
  EXPECT_EQ(display.ResumeCount(), 1);
  EXPECT_EQ(automation.ScreenText(), before);
}

}  // namespace
}  // namespace search_test
