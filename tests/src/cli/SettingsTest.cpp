// ferrow settings: the settings record shown, and changed with the checks
// of the setup dialogs, writing what their OK writes.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "CliHarness.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

using SettingsTest = CliFixture;

TEST_F(SettingsTest, ShowsAndChangesTheSettings) {
  // Only the drives are given, so the other lines show the defaults of a new record. The letters
  // are stored as capitals.
  Outcome run = Ferrow({"settings", "--drives", "cd"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Disk Drive(s) To Log: CD\nMin Key Length: 4\nDefault Launcher: NOTEPAD.EXE\n"
            "Keyword Contents: ABCDEFGHIJKLMNOPQRSTUVWXYZ_1234567890\nAuto Scan Files: \n"
            "No Scan Files: \n");

  // Spaces around the list entries and empty entries are dropped: "txt, doc,,." is stored as TXT,
  // DOC and a dot.
  run = Ferrow({"settings", "--auto", "txt, doc,,.", "--noscan", "exe", "--min-length", "3",
                "--launcher", "less", "--keyword-chars", "abc\xc3\xa9"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = Ferrow({"settings", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json shown = nlohmann::json::parse(run.out);
  // The second command did not name the drives, so they keep the value from the first.
  EXPECT_EQ(shown["Drives"], "CD");
  EXPECT_EQ(shown["MinKeyLength"], 3);
  EXPECT_EQ(shown["Launcher"], "LESS");
  EXPECT_EQ(shown["KeywordChars"], "ABC\xc3\x89") << "capitals by code page 1252";
  EXPECT_EQ(shown["AutoScanSpecs"], nlohmann::json({"TXT", "DOC", "."}));
  EXPECT_EQ(shown["NoScanSpecs"], nlohmann::json({"EXE"}));
  EXPECT_EQ(shown["NextFileNo"], 0);

  // An empty list empties it.
  run = Ferrow({"settings", "--noscan", ""});
  EXPECT_NE(run.out.find("\nNo Scan Files: \n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nAuto Scan Files: TXT,DOC,.\n"), std::string::npos) << run.out;
}

TEST_F(SettingsTest, AMinimumKeyLengthOutOfRangeIsRefusedAndNothingWritten) {
  // Writes a settings record first, so there are bytes to compare after the refusals.
  ASSERT_EQ(Ferrow({"settings", "--drives", "C"}).status, 0);
  const std::string before = ReadFile(Cat() / "CONTROL.DTA");
  // One below and one above the range, then two texts that are not numbers; all four get the same
  // message.
  for (const char* value : {"1", "10", "four", ""}) {
    // The drive D is valid by itself. The unchanged file at the end shows that one refused option
    // holds back the whole command.
    const Outcome run = Ferrow({"settings", "--min-length", value, "--drives", "D"});
    EXPECT_EQ(run.status, 2) << value;
    EXPECT_EQ(run.err, std::string("ferrow: Minimum Keyword Length Out Of Range: --min-length ") +
                           value + " (2 to 9)\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(ReadFile(Cat() / "CONTROL.DTA"), before);
  // Both ends of the range are accepted.
  for (const char* value : {"2", "9"}) {
    EXPECT_EQ(Ferrow({"settings", "--min-length", value}).status, 0) << value;
  }
}

// The File Specifications dialog and --auto store the same bytes.
TEST_F(SettingsTest, ListsAreStoredAsTheFileSpecsDialogStoresThem) {
  // The record must exist before the copy is taken, so that the dialog and the command line start
  // from the same bytes.
  ASSERT_EQ(Ferrow({"settings", "--drives", "C"}).status, 0);
  const fs::path dialog = Root() / "dialog";
  CopyCatalogue(dialog);
  // The dialog is given small letters and the command below capitals; equal files therefore also
  // show that the dialog stores capitals.
  const Outcome scripted = Scripted(dialog,
                                    "command 102\ntext txt\nkey Tab\nkey Tab\ntext doc\nkey Tab\n"
                                    "text .\nkey Enter\ncommand 24340\n");
  ASSERT_EQ(scripted.status, 0) << scripted.err;
  ASSERT_EQ(Ferrow({"settings", "--auto", "TXT,DOC,."}).status, 0);
  ExpectSameCatalogue(Cat(), dialog, {"CONTROL.DTA"});
}

}  // namespace
}  // namespace cli_test
