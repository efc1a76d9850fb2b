// A file to scan is stamped only once its contents are read to the end: a
// walk that stops inside it leaves it for the next Log, which reads it again
// in full. A complete walk leaves the catalogue files byte for byte as the
// plain order (record stamped, then read) leaves them. Long files pump every
// 64 KB, with or without words in them, and Cancel is taken there.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ScanFixture.h"
#include "catalogue/EnsureSettings.h"
#include "dos/DirSearch.h"
#include "dos/DosFiles.h"
#include "logging/DiskScan.h"
#include "logging/KeywordExtractor.h"
#include "logging/NumberSequence.h"
#include "services/AppState.h"

namespace logging::testing {
namespace {

using services::TheControlTable;
using services::TheFileInfoTable;

constexpr const char* kCatalogueFiles[] = {
    "CONTROL.DTA", "CONTROL.DTX", "FILEINFO.DTA", "FILEINFO.DTX", "KEYWORD.DTA",
    "KEYWORD.DTX", "XREF.DTA",    "XREF.DTX",     "MATCH.DTA",    "MATCH.DTX"};

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The walk of the disk scan done the plain way: each file's record is added
// with its stamp before its contents are read. Depth-first, pre-order, in
// each folder's own order, as the scan walks.
class PlainOrderScan {
 public:
  void Run() {
    catalogue::ControlTable& settings = *TheControlTable;
    settings.Key = 0;
    (void)settings.Find();
    (void)TheFileInfoTable->SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
    for (const char* letter = settings.Drives; *letter != '\0'; ++letter) {
      Walk(std::string(1, *letter) + ":\\");
    }
    (void)settings.Update();
    services::FlushAllTables();
  }

 private:
  void Walk(const std::string& folder) {
    dos::DirSearch search;
    const std::string pattern = folder + (folder.back() == '\\' ? "*.*" : "\\*.*");
    for (int r = search.First(pattern, dos::kAttrDirectory); r == 0; r = search.Next()) {
      const dos::DirEntry entry = search.entry();
      const std::string full = folder + (folder.back() == '\\' ? "" : "\\") + entry.name;
      if (entry.attrib & dos::kAttrDirectory) {
        if (entry.name[0] != '.') Walk(full);
        continue;
      }
      const FileClass fileClass = ClassifyFile(entry.name);
      if (fileClass != FileClass::kNone) Record(folder, entry, fileClass, full);
    }
  }

  void Record(const std::string& folder, const dos::DirEntry& entry, FileClass fileClass,
              const std::string& full) {
    catalogue::FileInfoTable& files = *TheFileInfoTable;
    catalogue::ControlTable& settings = *TheControlTable;
    files.Clear();
    std::strcpy(files.FileName, entry.name);
    std::strcpy(files.Directory, folder.c_str());
    if (files.Find() == store::kOk) {
      if (files.Size == entry.size && files.Time == entry.time && files.Date == entry.date) return;
      if (fileClass == FileClass::kNoScan) {
        Stamp(entry);
        ASSERT_EQ(files.Update(), store::kOk);
        return;
      }
      files.Delete();
    }
    files.FileNo = settings.NextFileNo;
    Stamp(entry);
    while (files.Add() != store::kOk) {
      settings.NextFileNo = AdvanceNumber(settings.NextFileNo, 100);
      files.FileNo = settings.NextFileNo;
    }
    settings.NextFileNo = AdvanceNumber(settings.NextFileNo, 1);
    if (fileClass == FileClass::kNoScan) return;
    for (const char* keyword : files.Keywords) AddKeywordForFile(keyword);
    if (dos::DosFile file = dos::OpenDosFileForRead(full)) {
      RecordingView view;
      (void)ScanFileContents(view, file.get());
    }
  }

  static void Stamp(const dos::DirEntry& entry) {
    TheFileInfoTable->Size = entry.size;
    TheFileInfoTable->Time = entry.time;
    TheFileInfoTable->Date = entry.date;
  }
};

// Asks to stop once a set number of pump points went by.
class StoppingView : public RecordingView {
 public:
  StoppingView(ScanWalk& walk, int stopAt) : walk_(walk), stopAt_(stopAt) {}
  bool Cancelled() const override {
    if (++asked_ >= stopAt_) walk_.Done = 1;
    return walk_.Done != 0;
  }
  int Asked() const { return asked_; }

 private:
  ScanWalk& walk_;
  int stopAt_;
  mutable int asked_ = 0;
};

class ScanStampTest : public ScanFixture {
 protected:
  // The catalogue folder's files as they are on disk, with the tables closed.
  std::map<std::string, std::string> Image(const std::filesystem::path& folder) {
    std::map<std::string, std::string> image;
    for (const char* name : kCatalogueFiles) image[name] = Slurp(folder / name);
    return image;
  }
  // Closes the tables, runs work in a fresh catalogue in folder with the same
  // settings, and comes back to the fixture's catalogue.
  template <typename Work>
  void InCatalogue(const std::filesystem::path& folder, Work work) {
    services::DestroyTables();
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    services::OpenTables();
    catalogue::EnsureSettings(*TheControlTable);
    Configure("C", {"TXT", "DOC"}, {"BIN"});
    work();
    services::DestroyTables();
    std::filesystem::current_path(catalogue_);
    services::OpenTables();
  }
  // A tree with files to scan (one large, spread over many index nodes),
  // files only recorded, and one in a subfolder.
  void MakeTree() {
    std::string big;
    for (int i = 0; i < 3000; ++i) big += "term" + std::to_string(i) + " common\n";
    Write("BIG.TXT", big);
    for (int i = 0; i < 150; ++i) {
      Write("F" + std::to_string(i) + ".TXT", "alpha beta word" + std::to_string(i) + "\n");
      Write("B" + std::to_string(i) + ".BIN", "data");
    }
    Write("SUB/INNER.DOC", "gamma delta\n");
    Write("SUB/DEEP/LAST.TXT", "omega\n");
  }
};

TEST_F(ScanStampTest, CompleteWalksWriteTheBytesOfThePlainOrder) {
  MakeTree();
  const std::filesystem::path plain = root_ / "plain", scanned = root_ / "scanned";
  InCatalogue(plain, [] { PlainOrderScan().Run(); });
  InCatalogue(scanned, [] {
    RecordingView view;
    ScanWalk walk;
    ScanDrives(walk, view);
  });
  EXPECT_EQ(Image(plain), Image(scanned)) << "first walk";

  // Changed files: one to scan (deleted and added again under a new number,
  // its slot reused), one only recorded (rewritten in place); a new one.
  Write("F7.TXT", "alpha changed text\n");
  Write("B3.BIN", "more data");
  Write("SUB/NEW.TXT", "fresh words here\n");
  for (const char* name : {"F7.TXT", "B3.BIN"}) {
    auto t = std::filesystem::last_write_time(drive_ / name);
    std::filesystem::last_write_time(drive_ / name, t + std::chrono::seconds(10));
  }
  InCatalogue(plain, [] { PlainOrderScan().Run(); });
  InCatalogue(scanned, [] {
    RecordingView view;
    ScanWalk walk;
    ScanDrives(walk, view);
  });
  const auto plainImage = Image(plain), scannedImage = Image(scanned);
  for (const char* name : kCatalogueFiles) {
    EXPECT_EQ(plainImage.at(name).size(), scannedImage.at(name).size()) << name;
    EXPECT_TRUE(plainImage.at(name) == scannedImage.at(name)) << name << " differs";
  }
}

// The walk stops inside a long file (as Cancel, a kill or a read error would
// leave it): its record is there without a stamp, and the next Log reads it
// again under a new number, this time to its end.
TEST_F(ScanStampTest, AFileLeftHalfReadIsReadAgainByTheNextLog) {
  std::string big;
  for (int i = 0; i < 40000; ++i) big += "word" + std::to_string(i) + "\n";
  ASSERT_GT(big.size(), 4 * kPumpBytes);
  Write("BIG.TXT", big);
  Configure("C", {"TXT"}, {});

  ScanWalk walk;
  StoppingView stopping(walk, 2);
  ScanDrives(walk, stopping);
  std::vector<FileRow> rows = Files();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Size, 0);
  EXPECT_EQ(rows[0].Date, 0);
  EXPECT_EQ(rows[0].Time, 0);
  const int32_t firstNumber = rows[0].FileNo;
  const size_t halfRead = KeywordsOf(firstNumber).size();
  EXPECT_GT(halfRead, 0u);
  EXPECT_LT(halfRead, 40000u);

  Scan();
  rows = Files();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].FileNo, firstNumber);
  EXPECT_EQ(rows[0].Size, static_cast<int32_t>(big.size()));
  EXPECT_NE(rows[0].Date, 0);
  EXPECT_EQ(KeywordsOf(rows[0].FileNo).size(), 40000u);

  // Read to its end, it is unchanged for the Log after.
  RecordingView view;
  Scan(view);
  EXPECT_EQ(view.last[kFieldFilesAdded], "");
  EXPECT_EQ(Files()[0].FileNo, rows[0].FileNo);
}

// A file that cannot be opened keeps its stamped record, as before: there
// is nothing to read from it until it changes.
TEST_F(ScanStampTest, AnUnreadableFileIsStampedAndLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Write("LOCKED.TXT", "secret words\n");
  std::filesystem::permissions(drive_ / "LOCKED.TXT", std::filesystem::perms::none);
  Configure("C", {"TXT"}, {});
  Scan();
  std::vector<FileRow> rows = Files();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Size, 13);
  EXPECT_TRUE(KeywordsOf(rows[0].FileNo).empty());
  RecordingView view;
  Scan(view);
  EXPECT_EQ(view.last[kFieldFilesAdded], "");
}

// Files without a single word start: the walk still pumps (and looks at
// Cancel) every 64 KB, with text and with a large sparse file.
TEST_F(ScanStampTest, LongFilesWithoutWordsPumpEverySixtyFourKilobytes) {
  struct Case {
    const char* name;
    bool sparse;
    off_t size;
  };
  constexpr Case kCases[] = {{"RULES.TXT", false, 1 << 20}, {"HOLE.TXT", true, 4 << 20}};
  Configure("C", {"TXT"}, {});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(drive_);
    std::filesystem::create_directories(drive_);
    if (c.sparse) {
      const int fd = ::open((drive_ / c.name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, c.size), 0);
      ::close(fd);
    } else {
      std::string rules;
      while (rules.size() < static_cast<size_t>(c.size)) rules += "==== ---- ++++ ////\n";
      Write(c.name, rules);
    }
    ScanWalk walk;
    StoppingView counting(walk, 1 << 30);
    ScanDrives(walk, counting);
    const int points = static_cast<int>(std::filesystem::file_size(drive_ / c.name) / kPumpBytes);
    EXPECT_GE(counting.Asked(), points);
  }
}

}  // namespace
}  // namespace logging::testing
