// ferrow purge, check, rebuild and delete-all: the files the maintenance
// commands of the full-screen program write, byte for byte; the counts
// their dialogs show; Ctrl+C during a purge as its Cancel.
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "CliHarness.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kAllFiles(std::begin(kCatalogueFiles), std::end(kCatalogueFiles));

class MaintenanceTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    Write("keep.txt", "kept words stay\n");
    Write("docs/gone.txt", "vanishing words\n");
    Write("docs/also gone.txt", "words vanishing again\n");
    Write("data/table.bin", "no scan");
    Configure("TXT", "BIN");
    ASSERT_EQ(Ferrow({"log"}).status, 0);
  }

  // The same job through the full-screen program on a copy of the
  // catalogue, then the command line on the original; both folders are
  // then compared.
  void CompareWithProgram(const std::vector<std::string>& args, const std::string& script,
                          const std::vector<std::string>& files, const std::string& out) {
    const fs::path dialog = Root() / "dialog";
    fs::remove_all(dialog);
    CopyCatalogue(dialog);
    const Outcome scripted = Scripted(dialog, script + "command 24340\n");
    ASSERT_EQ(scripted.status, 0) << scripted.err;
    const Outcome run = Ferrow(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, out);
    ExpectSameCatalogue(Cat(), dialog, files);
  }
};

TEST_F(MaintenanceTest, PurgeAfterDeletingFilesWritesWhatPurgeOldDataWrites) {
  fs::remove(Disk() / "docs" / "gone.txt");
  fs::remove(Disk() / "docs" / "also gone.txt");
  CompareWithProgram({"purge"}, "command 106\nkey Enter\n", kAllFiles,
                     "Files Erased: 2\nXREFs Erased: 5\nKeywords Erased: 2\n");
  EXPECT_EQ(Ferrow({"find", "vanish"}).status, 1);
  EXPECT_EQ(Ferrow({"find", "words"}).out, (Disk() / "keep.txt").string() + "\n");
  EXPECT_EQ(Ferrowdb({"check"}).status, 0);
}

TEST_F(MaintenanceTest, RebuildWritesWhatRebuildIndexesWrites) {
  CompareWithProgram({"rebuild"}, "command 108\nkey Enter\n", kAllFiles,
                     "Rebuilt FILEINFO.DTX\nRebuilt XREF.DTX\nRebuilt KEYWORD.DTX\n");
  // One table alone: the others keep their index files as they were.
  const std::string fileInfo = ReadFile(Cat() / "FILEINFO.DTX");
  const Outcome xref = Ferrow({"rebuild", "xref"});
  EXPECT_EQ(xref.out, "Rebuilt XREF.DTX\n");
  EXPECT_EQ(ReadFile(Cat() / "FILEINFO.DTX"), fileInfo);
}

TEST_F(MaintenanceTest, DeleteAllWritesWhatDeleteAllDataWrites) {
  CompareWithProgram({"delete-all", "--yes"}, "command 110\nkey Enter\n", kAllFiles, "");
  EXPECT_EQ(Ferrow({"list", "all"}).status, 1);
}

TEST_F(MaintenanceTest, CheckReportsAsItsDialogAndTellsADisagreeingIndex) {
  const Outcome sound = Ferrow({"check"});
  EXPECT_EQ(sound.status, 0) << sound.err;
  EXPECT_EQ(sound.out,
            "FILEINFO File: 4 records, Indexes OK\nXREF File: 8 records, Index OK\n"
            "KEYWORD File: 5 records, Index OK\nComplete\n");

  // An index file kept from before the last Log knows fewer records.
  const std::string oldIndex = ReadFile(Cat() / "XREF.DTX");
  Write("more.txt", "further text\n");
  ASSERT_EQ(Ferrow({"log"}).status, 0);
  std::ofstream(Cat() / "XREF.DTX", std::ios::binary) << oldIndex;
  const Outcome stale = Ferrow({"check"});
  EXPECT_EQ(stale.status, 1);
  EXPECT_NE(stale.out.find("XREF File: 10 records, Index Corrupt - Rebuild!\n"), std::string::npos)
      << stale.out;

  ASSERT_EQ(Ferrow({"rebuild", "XREF"}).status, 0);
  EXPECT_EQ(Ferrow({"check"}).status, 0);
}

TEST_F(MaintenanceTest, CtrlCDuringAPurgeActsAsCancel) {
  // Many records of files that are not on disk: each one is erased.
  std::string lines;
  for (int i = 0; i < 5000; ++i) {
    lines += R"({"FileName":"F)" + std::to_string(i) + R"(.TXT","Directory":"C:\\GONE","FileNo":)" +
             std::to_string(100 + i) + "}\n";
  }
  ASSERT_EQ(RunProcess(FERROWDB_BINARY, {"load", "FILEINFO"}, Cat(), lines).status, 0);

  const Outcome run = RunOnTerminal(FERROW_BINARY, {"purge"}, Cat(), "Erasing Files...", SIGINT);
  EXPECT_EQ(run.status, 130) << run.err;
  ASSERT_EQ(run.out.rfind("Files Erased: ", 0), 0u) << run.out;
  EXPECT_LT(std::stoi(run.out.substr(14)), 5000) << run.out;
  EXPECT_NE(run.out.find("\nXREFs Erased: 0\nKeywords Erased: 0\n"), std::string::npos) << run.out;
  const Outcome check = Ferrowdb({"check"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

}  // namespace
}  // namespace cli_test
