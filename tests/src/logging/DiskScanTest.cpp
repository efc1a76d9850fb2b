#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "ScanFixture.h"
#include "dos/DirSearch.h"
#include "logging/DiskScan.h"
#include "logging/ScanCounters.h"
#include "services/AppState.h"

namespace logging::testing {
namespace {

using services::TheControlTable;
using Strings = std::vector<std::string>;

// Reads a file's stamp the way the scan sees it.
dos::DirEntry Stamp(const std::string& dosPath) {
  dos::DirSearch search;
  EXPECT_EQ(search.First(dosPath, 0), 0) << dosPath;
  return search.entry();
}

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Moves a file's modification time so the scan sees it changed.
void Touch(const std::filesystem::path& p, int secondsAhead) {
  auto t = std::filesystem::last_write_time(p);
  std::filesystem::last_write_time(p, t + std::chrono::seconds(secondsAhead));
}

using DiskScanTest = ScanFixture;

TEST_F(DiskScanTest, FirstScanRecordsFilesKeywordsAndCrossReferences) {
  // One entry per folder keeps the walk order independent of the host.
  Write("NOTES.TXT", "Alpha beta GAMMA\nalpha delta\n");
  Write("SUB/INNER.TXT", "gamma epsilon\n");
  Configure("C", {"TXT"}, {});
  RecordingView view;
  Scan(view);

  std::vector<FileRow> files = Files();
  ASSERT_EQ(files.size(), 2u);
  // "File Name" order: INNER.TXT before NOTES.TXT.
  const FileRow& inner = files[0];
  const FileRow& notes = files[1];
  EXPECT_EQ(inner.FileName, "INNER.TXT");
  EXPECT_EQ(inner.Directory, "C:\\SUB");
  EXPECT_EQ(notes.FileName, "NOTES.TXT");
  EXPECT_EQ(notes.Directory, "C:\\");
  EXPECT_EQ(notes.Size, 29);
  dos::DirEntry stamp = Stamp("C:\\NOTES.TXT");
  EXPECT_EQ(notes.Time, stamp.time);
  EXPECT_EQ(notes.Date, stamp.date);
  EXPECT_EQ(notes.Description, "");
  EXPECT_EQ(notes.Keywords, Strings(6, ""));

  // File numbers and keyword numbers follow the walk: the root's file comes
  // first only if the host lists it before SUB, so derive the order.
  const bool notesFirst = notes.FileNo < inner.FileNo;
  EXPECT_EQ(std::min(notes.FileNo, inner.FileNo), 0);
  EXPECT_EQ(std::max(notes.FileNo, inner.FileNo), 1);
  EXPECT_EQ(TheControlTable->NextFileNo, 2);

  std::map<std::string, int32_t> keywords = Keywords();
  ASSERT_EQ(keywords.size(), 5u);  // ALPHA BETA GAMMA DELTA EPSILON
  if (notesFirst) {
    EXPECT_EQ(keywords["ALPHA"], 0);
    EXPECT_EQ(keywords["BETA"], 1);
    EXPECT_EQ(keywords["GAMMA"], 2);
    EXPECT_EQ(keywords["DELTA"], 3);
    EXPECT_EQ(keywords["EPSILON"], 4);
  } else {
    EXPECT_EQ(keywords["GAMMA"], 0);
    EXPECT_EQ(keywords["EPSILON"], 1);
    EXPECT_EQ(keywords["ALPHA"], 2);
  }
  EXPECT_EQ(TheControlTable->NextKeyNo, 5);
  EXPECT_EQ(KeywordsOf(notes.FileNo), (Strings{"ALPHA", "BETA", "DELTA", "GAMMA"}));
  EXPECT_EQ(KeywordsOf(inner.FileNo), (Strings{"EPSILON", "GAMMA"}));
  EXPECT_EQ(Xrefs().size(), 6u);

  EXPECT_EQ(Counters.FilesChecked, 2);
  EXPECT_EQ(Counters.FilesAdded, 2);
  EXPECT_EQ(Counters.XrefsAdded, 6);
  EXPECT_EQ(Counters.KeywordsAdded, 5);
  EXPECT_EQ(view.last[kFieldFilesChecked], "2");
  EXPECT_EQ(view.last[kFieldFilesAdded], "2");
  EXPECT_EQ(view.last[kFieldXrefsAdded], "6");
  EXPECT_EQ(view.last[kFieldKeywordsAdded], "5");
  EXPECT_EQ(view.completed, 1);
}

TEST_F(DiskScanTest, SecondScanOfAnUnchangedTreeWritesNothing) {
  Write("A.TXT", "some words here\n");
  Write("B.BIN", "binary");
  Write("DOCS/C.TXT", "more words\n");
  Configure("C", {"TXT"}, {"BIN"});
  Scan();
  services::DestroyTables();
  const Strings names = {"FILEINFO.DTA", "KEYWORD.DTA", "XREF.DTA", "CONTROL.DTA"};
  Strings before;
  for (const auto& n : names) before.push_back(Slurp(catalogue_ / n));
  services::OpenTables();
  catalogue::ControlTable& control = *TheControlTable;
  control.Key = 0;
  ASSERT_EQ(control.Find(), store::kOk);

  RecordingView view;
  Scan(view);
  EXPECT_EQ(Counters.FilesChecked, 3);
  EXPECT_EQ(Counters.FilesAdded, 0);
  EXPECT_EQ(Counters.XrefsAdded, 0);
  EXPECT_EQ(Counters.KeywordsAdded, 0);
  EXPECT_EQ(view.updates.count(kFieldFilesAdded), 0u);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(Slurp(catalogue_ / names[i]), before[i]) << names[i];
  }
}

TEST_F(DiskScanTest, ChangedNoScanFileKeepsItsNumber) {
  Write("DATA.BIN", "abc");
  Configure("C", {}, {"BIN"});
  Scan();
  const int32_t number = Files().at(0).FileNo;
  Write("DATA.BIN", "abcdef");
  Scan();
  std::vector<FileRow> files = Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].FileNo, number);
  EXPECT_EQ(files[0].Size, 6);
  EXPECT_EQ(Counters.FilesAdded, 1);
  EXPECT_TRUE(Keywords().empty());
}

TEST_F(DiskScanTest, ChangedScanFileComesBackWithANewNumberAndTheUserEntry) {
  Write("REPORT.TXT", "quarterly figures\n");
  Configure("C", {"TXT"}, {});
  Scan();
  // The user describes the file and gives it keywords of its own.
  catalogue::FileInfoTable& files = *services::TheFileInfoTable;
  files.Clear();
  std::strcpy(files.FileName, "REPORT.TXT");
  std::strcpy(files.Directory, "C:\\");
  ASSERT_EQ(files.Find(), store::kOk);
  const int32_t oldNumber = files.FileNo;
  std::strcpy(files.Description, "Money matters");
  std::strcpy(files.Keywords[0], "BUDGET");
  std::strcpy(files.Keywords[2], "FINANCE");
  ASSERT_EQ(files.Update(), store::kOk);

  Write("REPORT.TXT", "annual figures and totals\n");
  Touch(drive_ / "REPORT.TXT", 10);
  Scan();
  std::vector<FileRow> rows = Files();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].FileNo, oldNumber);
  EXPECT_EQ(rows[0].FileNo, 1);
  EXPECT_EQ(rows[0].Description, "Money matters");
  EXPECT_EQ(rows[0].Keywords[0], "BUDGET");
  EXPECT_EQ(rows[0].Keywords[2], "FINANCE");
  EXPECT_EQ(KeywordsOf(rows[0].FileNo),
            (Strings{"ANNUAL", "BUDGET", "FIGURES", "FINANCE", "TOTALS"}));
  // The old number's cross references stay until a purge.
  EXPECT_EQ(KeywordsOf(oldNumber), (Strings{"FIGURES", "QUARTERLY"}));
}

TEST_F(DiskScanTest, ClassesOfNamesOnTheLists) {
  Write("BOTH.TXT", "scanned words\n");
  Write("MAKEFILE", "target words\n");
  Write("IGNORED.JPG", "never read\n");
  Write("FILEINFO.DTA", "catalogue bytes\n");
  Write("CONTROL.DTA", "control bytes\n");
  Configure("C", {"TXT", ".", "DTA"}, {"TXT"});
  Scan();
  std::map<std::string, int32_t> numbers;
  for (const FileRow& f : Files()) numbers[f.FileName] = f.FileNo;
  ASSERT_EQ(numbers.size(), 4u);
  EXPECT_EQ(numbers.count("IGNORED.JPG"), 0u);
  EXPECT_EQ(KeywordsOf(numbers["BOTH.TXT"]), (Strings{"SCANNED", "WORDS"}));
  EXPECT_EQ(KeywordsOf(numbers["MAKEFILE"]), (Strings{"TARGET", "WORDS"}));
  EXPECT_TRUE(KeywordsOf(numbers["FILEINFO.DTA"]).empty());
  EXPECT_EQ(KeywordsOf(numbers["CONTROL.DTA"]), (Strings{"BYTES", "CONTROL"}));
}

TEST_F(DiskScanTest, DepthLimitAndLongPaths) {
  // Folders A .. T at levels 1 .. 20 below the root, a file in each.
  std::string path;
  for (int level = 1; level <= 20; ++level) {
    path += std::string(1, static_cast<char>('A' + level - 1)) + "/";
    Write(path + "F" + std::to_string(level) + ".TXT", "");
  }
  // C:\AAAAAAAA\...\FFFFFFFF\HHHHHHH is exactly 64 characters: entered.
  // A folder below it would not fit a Directory field: never entered.
  const std::string deep = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/HHHHHHH/";
  Write(deep + "IN.TXT", "");
  Write(deep + "II/TOOLONG.TXT", "");
  Configure("C", {"TXT"}, {});
  Scan();
  std::set<std::string> names;
  size_t longest = 0;
  for (const FileRow& f : Files()) {
    names.insert(f.FileName);
    longest = std::max(longest, f.Directory.size());
  }
  EXPECT_TRUE(names.count("F19.TXT"));   // in the folder at level 19
  EXPECT_FALSE(names.count("F20.TXT"));  // its folder was never entered
  EXPECT_TRUE(names.count("IN.TXT"));
  EXPECT_FALSE(names.count("TOOLONG.TXT"));
  EXPECT_LE(longest, 64u);
}

TEST_F(DiskScanTest, MissingDrivesAndOddLettersArePassedOver) {
  Write("A.TXT", "");
  Configure("Q1C", {"TXT"}, {});
  RecordingView view;
  Scan(view);
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(Files()[0].Directory, "C:\\");
  EXPECT_EQ(view.completed, 1);
}

TEST_F(DiskScanTest, EmptyDriveListEndsAtOnce) {
  Write("A.TXT", "");
  Configure("", {"TXT"}, {});
  RecordingView view;
  Scan(view);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(Counters.FilesChecked, 0);
  EXPECT_EQ(view.completed, 1);
}

TEST_F(DiskScanTest, HostNamesBecomeStableShortNames) {
  Write("A long report name.txt", "alpha\n");
  Write("A long report name too.txt", "beta\n");
  Write(".hidden.txt", "hidden\n");
  std::filesystem::create_symlink(drive_ / "A long report name.txt", drive_ / "link.txt");
  ::mkfifo((drive_ / "pipe.txt").c_str(), 0600);
  Configure("C", {"TXT"}, {});
  Scan();
  std::set<std::string> first;
  for (const FileRow& f : Files()) first.insert(f.FileName);
  EXPECT_EQ(first.size(), 3u);  // two aliases and the link; no dot file, no fifo
  EXPECT_TRUE(first.count("LINK.TXT"));
  for (const std::string& n : first) EXPECT_LE(n.size(), 12u) << n;
  // A second scan sees the same names: nothing is added.
  Scan();
  EXPECT_EQ(Counters.FilesAdded, 0);
  EXPECT_EQ(Files().size(), 3u);
}

TEST_F(DiskScanTest, RefusedNumberIsSkippedByHundreds) {
  Write("A.TXT", "");
  Configure("C", {"TXT"}, {});
  // A record that already holds number 0, as after a crash.
  catalogue::FileInfoTable& files = *services::TheFileInfoTable;
  files.Clear();
  std::strcpy(files.FileName, "OLD.TXT");
  std::strcpy(files.Directory, "C:\\GONE");
  files.FileNo = 0;
  ASSERT_EQ(files.Add(), store::kOk);
  Scan();
  for (const FileRow& f : Files()) {
    if (f.FileName == "A.TXT") {
      EXPECT_EQ(f.FileNo, 100);
    }
  }
  EXPECT_EQ(TheControlTable->NextFileNo, 101);
}

// Numbers are never reset, so a long-lived catalogue can reach the top of
// the signed range: both counters go on from the bottom, the retry on a
// refused file number included.
TEST_F(DiskScanTest, NumbersGoOnFromTheBottomOfTheirRange) {
  constexpr int32_t kMax = INT32_MAX;
  constexpr int32_t kMin = INT32_MIN;
  Write("A.TXT", "alpha bravo\n");
  Configure("C", {"TXT"}, {});
  catalogue::FileInfoTable& files = *services::TheFileInfoTable;
  files.Clear();
  std::strcpy(files.FileName, "OLD.TXT");
  std::strcpy(files.Directory, "C:\\GONE");
  files.FileNo = kMax - 50;
  ASSERT_EQ(files.Add(), store::kOk);
  TheControlTable->NextFileNo = kMax - 50;
  TheControlTable->NextKeyNo = kMax;
  ASSERT_EQ(TheControlTable->Update(), store::kOk);

  Scan();
  int32_t fileNo = 0;
  for (const FileRow& f : Files()) {
    if (f.FileName == "A.TXT") fileNo = f.FileNo;
  }
  EXPECT_EQ(fileNo, kMin + 49);  // kMax - 50 + 100, modulo 2^32
  EXPECT_EQ(TheControlTable->NextFileNo, kMin + 50);
  std::map<std::string, int32_t> keywords = Keywords();
  EXPECT_EQ(keywords["ALPHA"], kMax);
  EXPECT_EQ(keywords["BRAVO"], kMin);
  EXPECT_EQ(TheControlTable->NextKeyNo, kMin + 1);
  EXPECT_EQ(KeywordsOf(kMin + 49), (Strings{"ALPHA", "BRAVO"}));
}

// Cancel arrives while a large file is being read: the file is finished,
// then the walk ends with the finishing steps.
class CancellingView : public RecordingView {
 public:
  explicit CancellingView(ScanWalk& walk) : walk_(walk) {}
  void ShowField(int id, const char* text) override {
    RecordingView::ShowField(id, text);
    if (id == kFieldXrefsAdded) walk_.Done = 1;
  }

 private:
  ScanWalk& walk_;
};

TEST_F(DiskScanTest, CancelFinishesTheFileInHand) {
  std::string big;
  for (int i = 0; i < 500; ++i) big += "WORD" + std::to_string(1000 + i) + "\n";
  Write("BIG.TXT", big);
  Write("SUB/LATER.TXT", "never reached\n");
  Configure("C", {"TXT"}, {});
  // Whichever file the host lists first is the one in hand when Cancel
  // comes after its first line; it is read to its end and nothing follows.
  ScanWalk walk;
  CancellingView view(walk);
  ScanDrives(walk, view);
  EXPECT_EQ(view.completed, 1);
  std::map<std::string, int32_t> keywords = Keywords();
  if (keywords.count("WORD1000")) {
    for (int i = 0; i < 500; ++i) EXPECT_TRUE(keywords.count("WORD" + std::to_string(1000 + i)));
  }
  EXPECT_EQ(Files().size(), 1u);
  // The counters reached the settings record on disk.
  services::DestroyTables();
  services::OpenTables();
  TheControlTable->Key = 0;
  ASSERT_EQ(TheControlTable->Find(), store::kOk);
  EXPECT_EQ(TheControlTable->NextFileNo, 1);
  EXPECT_GE(TheControlTable->NextKeyNo, 1);
}

}  // namespace
}  // namespace logging::testing

namespace logging::testing {
namespace {

// Every byte of a stored name or folder behind its NUL is zero, whatever
// longer name or folder the walk met before it at the same place.
TEST_F(DiskScanTest, StoredTextsAreZeroFilledBehindTheirEnd) {
  // Long and short names side by side: in any host order some long one
  // comes before a short one.
  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i);
    Write("LONGNAM" + n + ".TXT", "");
    Write(n + ".TXT", "");
    Write("LONGDIR" + n + "/F.TXT", "");
    Write("D" + n + "/F.TXT", "");
  }
  Configure("C", {"TXT"}, {});
  Scan();
  services::DestroyTables();
  const std::string data = Slurp(catalogue_ / "FILEINFO.DTA");
  constexpr size_t kHeader = 1024, kSlot = 199, kName = 2, kFolder = 2 + 13;
  ASSERT_EQ((data.size() - kHeader) % kSlot, 0u);
  const size_t slots = (data.size() - kHeader) / kSlot;
  EXPECT_EQ(slots, 24u);
  for (size_t n = 0; n < slots; ++n) {
    const char* slot = data.data() + kHeader + n * kSlot;
    for (auto [offset, size] : {std::pair{kName, size_t{13}}, std::pair{kFolder, size_t{65}}}) {
      const std::string field(slot + offset, size);
      const size_t end = field.find('\0');
      ASSERT_NE(end, std::string::npos);
      EXPECT_EQ(field.find_first_not_of('\0', end), std::string::npos)
          << "slot " << n << " field at " << offset << ": " << field.c_str();
    }
  }
  services::OpenTables();
}

// A link to a file outside the drive's folder is passed over like a hidden
// file: not recorded, its words not indexed; a link to a file of the drive
// is followed.
TEST_F(DiskScanTest, LinksAreFollowedOnlyInsideTheDrive) {
  const std::filesystem::path outside = root_ / "private";
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "passwd.txt") << "root daemon nologin\n";
  Write("SUB/NOTES.TXT", "inner words\n");
  std::filesystem::create_symlink(outside / "passwd.txt", drive_ / "STOLEN.TXT");
  std::filesystem::create_symlink("../private/passwd.txt", drive_ / "RELATIVE.TXT");
  std::filesystem::create_symlink("SUB/NOTES.TXT", drive_ / "SHORTCUT.TXT");
  Configure("C", {"TXT"}, {});
  Scan();
  std::set<std::string> names;
  for (const FileRow& f : Files()) names.insert(f.FileName);
  EXPECT_EQ(names, (std::set<std::string>{"NOTES.TXT", "SHORTCUT.TXT"}));
  const std::map<std::string, int32_t> keywords = Keywords();
  EXPECT_EQ(keywords.count("ROOT"), 0u);
  EXPECT_EQ(keywords.count("DAEMON"), 0u);
  EXPECT_EQ(keywords.count("NOLOGIN"), 0u);
  EXPECT_EQ(keywords.count("INNER"), 1u);
}

}  // namespace
}  // namespace logging::testing
