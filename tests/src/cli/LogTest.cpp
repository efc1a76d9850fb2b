// ferrow log against the full-screen program's Log Disk(s): the same files
// byte for byte, the dialog's counters on standard output, a progress line
// only on a terminal, Ctrl+C as Cancel, and a catalogue held by a running
// Ferrow.
#include <signal.h>

#include <filesystem>

#include "CliHarness.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

class LogTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    Write("readme.txt", "Disk drives and DISKETTES\nsecond line of words\n");
    Write("docs/Guide.TXT", "installing the drive\n");
    Write("docs/deep/notes.txt", "notes about DISK space\n");
    Write("data/table.bin", std::string("\x01\x02 binary", 9));
    Write("data/skip.xyz", "not catalogued\n");
    Configure("TXT", "BIN");
  }
};

TEST_F(LogTest, WritesWhatLogDisksWritesByteForByte) {
  const fs::path dialog = Root() / "dialog";
  CopyCatalogue(dialog);
  const Outcome scripted = Scripted(dialog, "command 104\nkey Enter\ncommand 24340\n");
  ASSERT_EQ(scripted.status, 0) << scripted.err;

  const Outcome run = Ferrow({"log"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Files Checked: 4\nFiles Added: 4\nXREFs Added: 12\nKeywords Added: 11\n"
            "Completed Scan\n");
  EXPECT_EQ(run.err, "") << "no progress line without a terminal";
  ExpectSameCatalogue(Cat(), dialog, {std::begin(kCatalogueFiles), std::end(kCatalogueFiles)});

  // Nothing changed on disk: every file is checked again, none added.
  const Outcome again = Ferrow({"log"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(
      again.out,
      "Files Checked: 4\nFiles Added: 0\nXREFs Added: 0\nKeywords Added: 0\nCompleted Scan\n");
}

TEST_F(LogTest, ShowsProgressOnATerminalAndCtrlCActsAsCancel) {
  // Two large files: the walk is inside the first when Ctrl+C comes, ends
  // that file and stops before the second.
  std::string words;
  for (int i = 0; words.size() < 3'000'000; ++i) words += "WORD" + std::to_string(i % 5000) + " ";
  Write("big1.txt", words);
  Write("big2.txt", words);
  fs::remove_all(Disk() / "docs");
  fs::remove_all(Disk() / "data");
  fs::remove(Disk() / "readme.txt");

  const Outcome run = RunOnTerminal(FERROW_BINARY, {"log"}, Cat(), " files, ", SIGINT);
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_NE(run.err.find(" files, "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" MB, "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("files/s, C:\\"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Files Checked: 1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nCompleted Scan\n"), std::string::npos) << run.out;

  // The tables were flushed and closed: every index agrees with its data.
  const Outcome check = Ferrowdb({"check"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST_F(LogTest, ACatalogueHeldByARunningFerrowIsRefused) {
  ASSERT_EQ(Ferrow({"log"}).status, 0);
  const std::string before = ReadFile(Cat() / "FILEINFO.DTA");
  LockHolder holder(Cat() / "FILEINFO.DTA");
  ASSERT_TRUE(holder.Holding());
  const Outcome run = Ferrow({"log"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "ferrow: Cannot open FILEINFO.DTA: another program is using it (is Ferrow running in "
            "this folder?).\n");
  EXPECT_EQ(ReadFile(Cat() / "FILEINFO.DTA"), before);
}

}  // namespace
}  // namespace cli_test
