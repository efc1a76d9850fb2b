// ferrow show, edit and open: one file named by its host path or its DOS
// path, as the File Maintenance dialog shows, saves and launches it.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "CliHarness.h"
#include "src/shell/ProgramProcess.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// Starts each test with a logged catalogue of two text files and a hidden file that is left out of
// it. The lengths matter: the tests expect 12 bytes for readme.txt and 15 for the report, line
// ends included.
class FileCommandsTest : public CliFixture {
 protected:
  void SetUp() override {
    // The base has to go first, as it makes the folders and the profile that Write and Configure
    // need. The settings must be saved before log runs. If an ASSERT fails in here, the test's
    // body is not run.
    CliFixture::SetUp();
    Write("docs/readme.txt", "Disk drives\n");
    Write("docs/Report for May.txt", "monthly REPORT\n");
    Write(".hidden.txt", "secret\n");
    Configure("TXT", "");
    ASSERT_EQ(Ferrow({"log"}).status, 0);
  }
};

TEST_F(FileCommandsTest, ShowFindsAFileByHostPathOrDosPath) {
  const std::string host = (Disk() / "docs" / "readme.txt").string();
  // Five spellings of one file: the absolute host path, one relative to Cat where the process
  // starts, the DOS path, the same in lower case with forward slashes, and one with . and .. in
  // it.
  const std::vector<std::string> kNames = {
      host, "../disk/docs/readme.txt", "C:\\DOCS\\README.TXT", "c:/docs/readme.txt",
      (Disk() / "docs" / "." / ".." / "docs" / "readme.txt").string()};
  for (const std::string& name : kNames) {
    const Outcome run = Ferrow({"show", name});
    EXPECT_EQ(run.status, 0) << name << run.err;
    // The comparison stops before the date, which depends on when the fixture wrote the file.
    EXPECT_EQ(run.out.rfind("File Name: README.TXT\nDirectory: C:\\DOCS\nSize: 12\nDate/Time: ", 0),
              0u)
        << name << run.out;
    EXPECT_NE(run.out.find("\nDescription: \nKeywords: \nPath: " + host + "\n"), std::string::npos)
        << name << run.out;
  }

  // A long host name is found under its alias.
  const Outcome alias =
      Ferrow({"show", "--json", (Disk() / "docs" / "Report for May.txt").string()});
  ASSERT_EQ(alias.status, 0) << alias.err;
  const nlohmann::json entry = nlohmann::json::parse(alias.out);
  // Only the alias up to the tilde is fixed; what follows is left open. Path still gives the long
  // host name.
  EXPECT_EQ(entry["FileName"].get<std::string>().substr(0, 7), "REPORT~");
  EXPECT_EQ(entry["Directory"], "C:\\DOCS");
  EXPECT_EQ(entry["Path"], (Disk() / "docs" / "Report for May.txt").string());
  EXPECT_EQ(entry["Keywords"], nlohmann::json::array());
  EXPECT_EQ(entry["Size"], 15);
}

TEST_F(FileCommandsTest, ShowSaysWhyAFileCannotBeShown) {
  struct Case {
    std::string path;
    int status;
    std::string err;
  };
  // Status 1 means that the name is good but has no record, 2 that it cannot be turned into a
  // catalogue path at all. So gone.txt gets 1 without being on disk, as it already fits 8.3, while
  // "Gone for good.txt" gets 2, as its alias can only be learnt from the disk.
  const Case kCases[] = {
      {"C:\\DOCS\\NOPE.TXT", 1, "ferrow: C:\\DOCS\\NOPE.TXT is not in the catalogue\n"},
      {(Disk() / "docs" / "gone.txt").string(), 1,
       "ferrow: C:\\DOCS\\GONE.TXT is not in the catalogue\n"},
      {(Disk() / ".hidden.txt").string(), 2,
       "ferrow: .hidden.txt is hidden: names that begin with a dot are never catalogued\n"},
      {"/etc/passwd", 2, "ferrow: /etc/passwd lies in no drive of the profile's [Drives]\n"},
      {Disk().string(), 2, "ferrow: " + Disk().string() + " is a drive's folder, not a file\n"},
      {"C:\\..\\X.TXT", 2, "ferrow: not a DOS path of a file: C:\\..\\X.TXT\n"},
      {(Disk() / "docs" / "Gone for good.txt").string(), 2,
       "ferrow: Gone for good.txt is not on disk, so its 8.3 name is unknown: give its DOS "
       "path\n"},
  };
  for (const Case& c : kCases) {
    const Outcome run = Ferrow({"show", c.path});
    EXPECT_EQ(run.status, c.status) << c.path;
    EXPECT_EQ(run.err, c.err) << c.path;
    EXPECT_EQ(run.out, "") << c.path;
  }
}

TEST_F(FileCommandsTest, EditThenFindFindsTheFileByItsNewKeyword) {
  const std::string readme = (Disk() / "docs" / "readme.txt").string();
  // Nothing matches before the edit, so the hit below must come from the new keyword.
  EXPECT_EQ(Ferrow({"find", "budget"}).status, 1);
  const Outcome edit = Ferrow({"edit", readme, "--description", "Caf\xc3\xa9 plans", "--keyword",
                               "budget", "--keyword", "", "--keyword", "a&b"});
  ASSERT_EQ(edit.status, 0) << edit.err;
  EXPECT_EQ(edit.out, "");
  EXPECT_EQ(Ferrow({"find", "budg"}).out, readme + "\n");
  // A&B is kept as typed but, with fewer than 4 keyword characters, links nothing.
  EXPECT_EQ(Ferrow({"find", "A"}).status, 1);
  const nlohmann::json entry = nlohmann::json::parse(Ferrow({"show", "--json", readme}).out);
  EXPECT_EQ(entry["Description"], "Caf\xc3\xa9 plans");
  // Two plain strings in braces make a JSON array, not an object. The keywords come back in upper
  // case and in the order given, and the empty one between them is left out.
  EXPECT_EQ(entry["Keywords"], nlohmann::json({"BUDGET", "A&B"}));
  // No files without keywords any more among the no-scan files, and the
  // description stays when only the keywords change.
  ASSERT_EQ(Ferrow({"edit", readme, "--keyword", ""}).status, 0);
  // A single empty --keyword clears all the keywords; the description was not given, so it is
  // kept.
  const nlohmann::json cleared = nlohmann::json::parse(Ferrow({"show", "--json", readme}).out);
  EXPECT_EQ(cleared["Description"], "Caf\xc3\xa9 plans");
  EXPECT_EQ(cleared["Keywords"], nlohmann::json::array());
  EXPECT_EQ(Ferrow({"find", "budget"}).out, readme + "\n") << "links are only ever added";

  const Outcome missing = Ferrow({"edit", "C:\\DOCS\\NONE.TXT", "--keyword", "x"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "ferrow: C:\\DOCS\\NONE.TXT is not in the catalogue\n");
}

// The File Maintenance dialog, opened by a double-click in a result window,
// and edit write the same files.
TEST_F(FileCommandsTest, EditWritesWhatFileMaintenanceOkWrites) {
  const fs::path dialog = Root() / "dialog";
  // Copied before either side changes anything, so that both start from the same bytes.
  CopyCatalogue(dialog);
  {
    // The block ends the program before the files are compared, and Wait makes sure that it has
    // finished its work.
    shell_test::ProgramProcess program(FERROW_BINARY, dialog.string());
    ASSERT_TRUE(program.Started());
    program.Send("command 112\n");
    const std::string screen = program.Screen();
    const std::vector<std::string> rows = Lines(screen);
    int row = -1, column = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
      const size_t at = rows[r].find("README.TXT");
      if (at != std::string::npos) {
        row = static_cast<int>(r);
        // Columns count characters; the frame's lines are UTF-8.
        column = 0;
        // A byte of the form 10xxxxxx continues a character and is not counted: a frame character
        // stored as E2 94 82 adds 1 column, not 3.
        for (size_t i = 0; i < at; ++i) column += (rows[r][i] & 0xC0) != 0x80;
      }
    }
    ASSERT_GE(row, 0) << screen;
    // Two columns further on is still inside the name, so the click hits the file's row and not
    // the frame beside it.
    program.Send("dclick " + std::to_string(column + 2) + " " + std::to_string(row) + "\n");
    ASSERT_NE(program.Screen().find("File Maintenance"), std::string::npos);
    // One Tab leads from the description to the first keyword, two more pass over the second to
    // the third. The empty --keyword given to edit below leaves the same gap; without it
    // "spending" would land in the second place and the files would differ.
    program.Send("text The plan\nkey Tab\ntext budget\nkey Tab\nkey Tab\ntext spending\n");
    program.Send("key Enter\ncommand 24340\n");
    ASSERT_EQ(program.Wait(), 0) << program.Errors();
  }
  const Outcome edit = Ferrow({"edit", "C:\\DOCS\\README.TXT", "--description", "The plan",
                               "--keyword", "budget", "--keyword", "", "--keyword", "spending"});
  ASSERT_EQ(edit.status, 0) << edit.err;
  // CONTROL.DTX and the two MATCH files are not part of the comparison.
  ExpectSameCatalogue(Cat(), dialog,
                      {"CONTROL.DTA", "FILEINFO.DTA", "FILEINFO.DTX", "KEYWORD.DTA", "KEYWORD.DTX",
                       "XREF.DTA", "XREF.DTX"});
}

TEST_F(FileCommandsTest, OpenLaunchesTheFileWithItsProgram) {
  const fs::path recorder = Root() / "record.sh";
  const fs::path recorded = Root() / "argv.out";
  // The script writes each argument it gets on a line of its own, which shows how the command line
  // was split.
  std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << recorded.string() << "'\n";
  chmod(recorder.c_str(), 0755);
  // Appended, so that the [Drives] section stays. TXT leads to viewer.exe, which [Programs] maps
  // to the script, and ^.txt arrives there as the file's host path.
  std::ofstream(Root() / "profile.ini", std::ios::app)
      << "[Extensions]\nTXT=viewer.exe --view ^.txt\n[Programs]\nviewer.exe=" << recorder.string()
      << "\n";

  const std::string readme = (Disk() / "docs" / "readme.txt").string();
  const Outcome open = Ferrow({"open", readme});
  EXPECT_EQ(open.status, 0) << open.err;
  EXPECT_EQ(ReadFile(recorded), "--view\n" + readme + "\n") << "waited for, with the host path";

  // Opened without app, this replaces the whole profile: [Programs] is gone, and [Drives] must be
  // written again or C would lead nowhere.
  std::ofstream(Root() / "profile.ini")
      << "[Drives]\nC=" << Disk().string() << "\n[Extensions]\nTXT=nowhere-to-be-found ^.txt\n";
  const Outcome fails = Ferrow({"open", "C:\\DOCS\\README.TXT"});
  // A program that cannot be started gives 2, a file without a record gives 1, as with show.
  EXPECT_EQ(fails.status, 2);
  EXPECT_EQ(fails.err,
            "ferrow: no program could be started for README.TXT (see [Extensions] and the "
            "default launcher)\n");
  EXPECT_EQ(Ferrow({"open", "C:\\DOCS\\NONE.TXT"}).status, 1);
}

}  // namespace
}  // namespace cli_test
