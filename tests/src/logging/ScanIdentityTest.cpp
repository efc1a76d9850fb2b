// The fast scan writes the same files as the plain one: a fixture tree of a
// few hundred files is logged, changed, logged again and again unchanged,
// with a user's keywords, a purged keyword and refused file numbers on the
// way, once with the classic 32-slot cache, no memo, no write batches and no
// held pages, and once with the large cache, the memo, the batches, the
// pages an unchanged run of files reads FILEINFO through and the walk's fast
// steps (folders entered through the folder above, a new file's record
// looked up and added in one descent). All ten catalogue
// files must come out identical byte for byte. The plain story also forgets
// every folder listing and resolved folder before each log, so each of its
// walks lists the tree afresh, while the fast one keeps them through the
// changes between the logs. Both must also pump at the same steps: the
// window system, polled on every pump here, sees the counters at each pump,
// and the two stories must show it the same counters at the same pumps.
//
// A second story records files only (the No Scan list), from a fresh
// catalogue through changes, refused file numbers and a renamed folder.
//
// The memo cases check the memo against the tables where it could go wrong:
// a keyword added by File Maintenance between two scans, a keyword deleted
// as a purge deletes it, and an Add the table refused.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ScanFixture.h"
#include "catalogue/EnsureSettings.h"
#include "display/HeadlessDisplay.h"
#include "dos/FolderListing.h"
#include "logging/DiskScan.h"
#include "logging/KeywordExtractor.h"
#include "logging/ScanCounters.h"
#include "logging/ScanMemo.h"
#include "services/AppState.h"
#include "store/BlockCache.h"
#include "store/IndexFile.h"
#include "store/ReadCache.h"
#include "store/WriteBehind.h"
#include "win/WindowSystem.h"

namespace logging::testing {
namespace {

namespace fs = std::filesystem;
using services::TheControlTable;
using services::TheFileInfoTable;
using services::TheKeywordTable;
using services::TheXrefTable;

struct StoreMode {
  const char* name;
  int32_t cacheMegabytes;  // 0: the classic 32-slot pool
  bool fast;               // memo, write batches and held pages
  int32_t cacheSlots = 0;  // a large pool of this few slots, which runs full
  // Pumps as on a terminal: the screen is looked at every few milliseconds
  // and the quiet pumps in between are taken in bulk, so the pumps the
  // screen sees depend on the clock and only the files are compared.
  bool terminal = false;
};

void UseMode(const StoreMode& mode) {
  store::BlockCache::SetCapacityMegabytes(mode.cacheMegabytes);
  store::BlockCache::SetCapacitySlots(mode.cacheSlots);
  SetScanMemoEnabled(mode.fast);
  SetFastWalkEnabled(mode.fast);
  store::SetWriteBatchesEnabled(mode.fast);
  store::SetReadCacheEnabled(mode.fast);
}

void RestoreDefaults() {
  UseMode({"default", store::BlockCache::kDefaultMegabytes, true});
}

std::string Word(int n) {
  std::string w = "w";
  for (int i = 0; i < 3 || n > 0; ++i, n /= 26) w += static_cast<char>('a' + n % 26);
  return w;
}

// Text of file i at a given version: common words repeated, words shared by
// a few files, words of its own, long words cut to ten characters and lines
// past the 198-byte cut; a few files empty, of one word, or of many short
// lines.
std::string Contents(int i, int version) {
  std::mt19937 rng(static_cast<uint32_t>(i * 7919 + version * 104729));
  std::string text;
  // Files shorter than the lines the fast scan reads ahead, and one of many
  // short lines whose words come back a line or two later.
  if (i % 50 == 7) return version == 0 ? "" : "alone";
  if (i % 50 == 11) return "single" + std::to_string(version) + "word";
  if (i % 23 == 5) {
    for (int k = 0; k < 60; ++k) text += Word(40 + static_cast<int>(rng() % 12)) + "\n";
    return text;
  }
  const int words = 40 + static_cast<int>(rng() % 400);
  for (int k = 0; k < words; ++k) {
    const uint32_t pick = rng() % 100;
    if (pick < 50) {
      text += Word(static_cast<int>(rng() % 40));
    } else if (pick < 80) {
      text += Word(40 + static_cast<int>(rng() % 2000));
    } else if (pick < 90) {
      text += "own" + std::to_string(i) + "x" + std::to_string(k);
    } else if (pick < 95) {
      text += "International" + std::to_string(rng() % 50);
    } else {
      text += "ab";  // too short
    }
    const uint32_t sep = rng() % 20;
    text += sep == 0 ? "\n" : sep == 1 ? " = " : sep == 2 ? std::string(1, '\0') : " ";
  }
  if (i % 17 == 0) text += std::string(250, 'q') + " tail\n";
  return text;
}

// The fixture tree: files to scan (TXT, DOC), files to record only (DAT) and
// files on neither list, in nested folders, every one with a fixed stamp.
class Tree {
 public:
  explicit Tree(fs::path drive) : drive_(std::move(drive)) {}
  static constexpr int kFiles = 300;

  void Build() {
    for (int i = 0; i < kFiles; ++i) Put(i, 0);
  }
  // Changes some files to scan and some to record only, and adds new ones.
  void Change() {
    for (int i = 0; i < kFiles; i += 13) Put(i, 1);
    for (int i = kFiles; i < kFiles + 20; ++i) Put(i, 0);
  }
  fs::path PathOf(int i) const {
    static const char* const kExt[] = {"TXT", "DOC", "TXT", "DAT", "BIN"};
    const fs::path folder = drive_ / ("D" + std::to_string(i % 7)) / ("S" + std::to_string(i % 3));
    return folder / ("F" + std::to_string(i) + "." + kExt[i % 5]);
  }
  void Put(int i, int version) {
    const fs::path p = PathOf(i);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << Contents(i, version);
    fs::last_write_time(
        p, fs::file_time_type(std::chrono::seconds(1700000000 + i * 60 + version * 86400)));
  }

 private:
  fs::path drive_;
};

// A screen whose window system polls it on every pump (a headless display
// is polled on each PeekMessage that finds nothing waiting), noting the
// scan's counters each time.
class PumpTrace : public display::HeadlessDisplay {
 public:
  struct Point {
    int32_t files, xrefs, keywords;
    bool operator==(const Point&) const = default;
  };
  std::optional<display::InputEvent> Poll(int timeoutMs) override {
    if (timeoutMs == 0) {
      points.push_back({Counters.FilesChecked, Counters.XrefsAdded, Counters.KeywordsAdded});
      if (onPump) onPump(points.size() - 1);
    }
    return HeadlessDisplay::Poll(timeoutMs);
  }
  std::vector<Point> points;
  // Runs inside pump number n (from 0), as a command the pump dispatched.
  std::function<void(size_t n)> onPump;
};

// The first pump that saw other counters in trace than in plain, as a
// message; empty when the two are the same.
std::string FirstPumpApart(const std::vector<PumpTrace::Point>& trace,
                           const std::vector<PumpTrace::Point>& plain) {
  const auto [differs, plainAt] =
      std::mismatch(trace.begin(), trace.end(), plain.begin(), plain.end());
  if (differs == trace.end() && plainAt == plain.end()) return "";
  const size_t at = static_cast<size_t>(differs - trace.begin());
  const auto show = [](const std::vector<PumpTrace::Point>& points, size_t i) {
    if (i >= points.size()) return std::string("none");
    return "files " + std::to_string(points[i].files) + ", xrefs " +
           std::to_string(points[i].xrefs) + ", keywords " + std::to_string(points[i].keywords);
  };
  return std::to_string(trace.size()) + " pumps against " + std::to_string(plain.size()) +
         "; pump " + std::to_string(at) + " saw " + show(trace, at) + ", the plain one " +
         show(plain, at);
}

class ScanIdentityTest : public ScanFixture {
 protected:
  void TearDown() override {
    ScanFixture::TearDown();
    RestoreDefaults();
  }

  void Reopen(const fs::path& catalogue) {
    services::DestroyTables();
    fs::create_directories(catalogue);
    fs::current_path(catalogue);
    services::OpenTables();
    catalogue::EnsureSettings(*TheControlTable);
  }

  // What File Maintenance does with a user keyword: store it in the file's
  // record, link it, write the settings back.
  void GiveUserKeyword(const fs::path& file, const char* keyword) {
    catalogue::FileInfoTable& files = *TheFileInfoTable;
    files.Clear();
    std::strcpy(files.FileName, file.filename().c_str());
    const std::string folder = "C:\\" + fs::relative(file.parent_path(), drive_).string();
    std::string dos = folder;
    for (char& c : dos) c = c == '/' ? '\\' : c;
    std::strcpy(files.Directory, dos.c_str());
    ASSERT_EQ(files.Find(), store::kOk) << dos << " " << files.FileName;
    std::strcpy(files.Keywords[0], keyword);
    ASSERT_EQ(files.Update(), store::kOk);
    AddKeywordForFile(files.Keywords[0]);
    SaveSettings();
  }

  // Writes the counters in the settings buffer back to the stored record.
  void SaveSettings() {
    catalogue::ControlTable& c = *TheControlTable;
    const int32_t nextKey = c.NextKeyNo;
    const int32_t nextFile = c.NextFileNo;
    c.Key = 0;
    ASSERT_EQ(c.Find(), store::kOk);
    c.NextKeyNo = nextKey;
    c.NextFileNo = nextFile;
    ASSERT_EQ(c.Update(), store::kOk);
  }

  // Deletes a keyword and its cross references as the purge does.
  void PurgeKeyword(const char* name) {
    catalogue::KeywordTable& keywords = *TheKeywordTable;
    keywords.Clear();
    std::strcpy(keywords.Name, name);
    ASSERT_EQ(keywords.Find(), store::kOk) << name;
    const int32_t keyNo = keywords.KeyNo;
    ASSERT_EQ(keywords.Delete(), store::kOk);
    catalogue::XrefTable& xrefs = *TheXrefTable;
    xrefs.Clear();
    xrefs.KeyNo = keyNo;
    xrefs.FileNo = INT32_MIN;
    while (xrefs.FindAtOrAfter() == store::kOk && xrefs.KeyNo == keyNo) {
      ASSERT_EQ(xrefs.Delete(), store::kOk);
      xrefs.Clear();
      xrefs.KeyNo = keyNo;
      xrefs.FileNo = INT32_MIN;
    }
  }

  std::map<std::string, std::vector<char>> CatalogueFiles(const fs::path& catalogue) {
    std::map<std::string, std::vector<char>> files;
    for (const auto& e : fs::directory_iterator(catalogue)) {
      std::ifstream in(e.path(), std::ios::binary);
      files[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
  }

  // The tables closed, the store in mode and the drive emptied.
  void FreshDrive(const StoreMode& mode) {
    services::DestroyTables();
    UseMode(mode);
    fs::remove_all(drive_);
    fs::create_directories(drive_);
  }

  // Every catalogue file of plain in files, the same byte for byte.
  static void ExpectSameFiles(const std::map<std::string, std::vector<char>>& files,
                              const std::map<std::string, std::vector<char>>& plain,
                              const char* mode) {
    ASSERT_EQ(files.size(), plain.size()) << mode;
    for (const auto& [name, bytes] : plain) {
      ASSERT_TRUE(files.count(name)) << mode << " " << name;
      EXPECT_EQ(files.at(name).size(), bytes.size()) << mode << " " << name;
      EXPECT_TRUE(files.at(name) == bytes) << mode << " " << name << " differs";
    }
  }

  // A story in a fresh catalogue (named prefix-mode), the tree built anew:
  // story gets the tree and a log that lists the drive as the mode does
  // (the plain one afresh each time); pumps gets the counters at each pump.
  using Story = std::function<void(Tree& tree, const std::function<void()>& log)>;
  std::map<std::string, std::vector<char>> RunStory(const StoreMode& mode, const char* prefix,
                                                    std::vector<PumpTrace::Point>& pumps,
                                                    const Story& story) {
    PumpTrace screen;
    win::WindowSystem windows(screen);
    windows.SetEagerPolling(!mode.terminal);
    FreshDrive(mode);
    Tree tree(drive_);
    tree.Build();
    const fs::path catalogue = root_ / (std::string(prefix) + "-" + mode.name);
    Reopen(catalogue);
    story(tree, [&] {
      if (!mode.fast) dos::FolderListing::ClearCache();
      Scan();
    });
    services::DestroyTables();
    auto files = CatalogueFiles(catalogue);
    Reopen(catalogue_);
    pumps = std::move(screen.points);
    return files;
  }

  // Files to scan and to record: a first log, a user's keywords, purged
  // keywords, changed and new files, refused file numbers.
  std::map<std::string, std::vector<char>> RunScanStory(const StoreMode& mode,
                                                        std::vector<PumpTrace::Point>& pumps) {
    return RunStory(mode, "catalogue", pumps, [&](Tree& tree, const std::function<void()>& log) {
      Configure("C", {"TXT", "DOC"}, {"DAT"});
      log();
      GiveUserKeyword(tree.PathOf(0), "USERWORD");
      GiveUserKeyword(tree.PathOf(1), "WDAA");
      PurgeKeyword("WAAA");
      tree.Change();
      // File numbers handed out before come round again: the Adds are
      // refused and the scan skips ahead past them.
      TheControlTable->NextFileNo = 5;
      SaveSettings();
      log();
      PurgeKeyword("WBAA");
      log();
      tree.Put(2, 2);
      log();
    });
  }

  // Every file of the tree recorded only, in folders of long names and an
  // empty one too; then files changed and new with file numbers handed out
  // before coming round again, a folder renamed, and a log with nothing
  // changed.
  std::map<std::string, std::vector<char>> RunNoScanStory(const StoreMode& mode,
                                                          std::vector<PumpTrace::Point>& pumps) {
    return RunStory(mode, "noscan", pumps, [&](Tree& tree, const std::function<void()>& log) {
      fs::create_directories(drive_ / "Empty Folder");
      for (int i = 0; i < 12; ++i) {
        const fs::path p =
            drive_ / "A Folder Of Long Names" / ("Report number " + std::to_string(i) + ".txt");
        fs::create_directories(p.parent_path());
        std::ofstream(p) << i;
        fs::last_write_time(p, fs::file_time_type(std::chrono::seconds(1700000000 + i)));
      }
      Configure("C", {}, {"TXT", "DOC", "DAT"});
      log();
      tree.Change();
      TheControlTable->NextFileNo = 5;
      SaveSettings();
      log();
      fs::rename(drive_ / "D3", drive_ / "Renamed Folder");
      log();
      log();
    });
  }
};

TEST_F(ScanIdentityTest, FastScanWritesTheSameTenFilesAndPumpsAtTheStepsThePlainOneDoes) {
  std::vector<PumpTrace::Point> plainPumps;
  const auto plain = RunScanStory({"plain", 0, false}, plainPumps);
  ASSERT_EQ(plain.size(), 10u);
  // A large pool that holds every node, one that keeps evicting, and one
  // that runs full on the way (leaves split on the cached bytes while it
  // has room, the plain way after).
  for (const StoreMode& mode :
       {StoreMode{"fast", 64, true}, StoreMode{"fast-full", 64, true, 48},
        StoreMode{"fast-filling", 64, true, 400}, StoreMode{"fast-terminal", 64, true, 0, true}}) {
    std::vector<PumpTrace::Point> pumps;
    const uint64_t splitsBefore = store::IndexFile::SplitsMadeInPlace();
    ExpectSameFiles(RunScanStory(mode, pumps), plain, mode.name);
    if (mode.cacheSlots == 0) {
      EXPECT_GT(store::IndexFile::SplitsMadeInPlace(), splitsBefore)
          << mode.name << ": no leaf was split on the cached bytes";
    }
    if (!mode.terminal) {
      EXPECT_EQ(FirstPumpApart(pumps, plainPumps), "") << mode.name;
    }
  }
  EXPECT_GT(plain.at("XREF.DTA").size(), 100000u) << "the story logged too little to show much";
  EXPECT_GT(plainPumps.size(), 20000u) << "the story pumped too little to show much";
}

TEST_F(ScanIdentityTest, NoScanLogsWriteTheSameTenFilesAndPumpAtTheStepsThePlainOnesDo) {
  std::vector<PumpTrace::Point> plainPumps;
  const auto plain = RunNoScanStory({"plain", 0, false}, plainPumps);
  ASSERT_EQ(plain.size(), 10u);
  for (const StoreMode& mode :
       {StoreMode{"fast", 64, true}, StoreMode{"fast-full", 64, true, 48}}) {
    std::vector<PumpTrace::Point> pumps;
    ExpectSameFiles(RunNoScanStory(mode, pumps), plain, mode.name);
    EXPECT_EQ(FirstPumpApart(pumps, plainPumps), "") << mode.name;
  }
  // The tree's 240 listed files and the 12 of long names, the new ones and
  // the renamed folder's again: a record each.
  EXPECT_GT(plain.at("FILEINFO.DTA").size(), 280u * 199) << "the story recorded too little";
}

// A keyword renamed by a command that a pump in the middle of a file
// dispatches (its record rewritten, as File Maintenance does): the lines the
// fast scan had read ahead were worked out under the marks before, the memo
// forgets what it knew, and every later word of the file goes the long way
// until the memo knows it again. The minimum length moves the short starts
// around. Both scans write the same files and pump alike.
TEST_F(ScanIdentityTest, KeywordRenamedDuringAPumpInTheMiddleOfAFile) {
  struct Case {
    int16_t minKeyLength;
    size_t renameAt;  // pump number
  } const kCases[] = {{4, 12}, {4, 40}, {4, 700}, {1, 40}, {10, 40}, {2, 1500}};
  std::string text;
  for (int i = 0; i < 400; ++i) {
    text += "alpha bravo w" + std::to_string(i % 7) + " ab c" + std::to_string(i) +
            " internationally " + Word(i % 50) + "\n";
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE("minimum " + std::to_string(c.minKeyLength) + ", renamed at pump " +
                 std::to_string(c.renameAt));
    std::map<std::string, std::vector<char>> plain;
    std::vector<PumpTrace::Point> plainPumps;
    for (const StoreMode& mode : {StoreMode{"plain", 0, false}, StoreMode{"fast", 64, true}}) {
      PumpTrace screen;
      win::WindowSystem windows(screen);
      FreshDrive(mode);
      Write("A.TXT", text);
      Write("B.TXT", "alpha again\n" + text.substr(0, 2000));
      // Both runs' files get the same time, so that their records match
      // even when the runs fall on either side of a two-second step.
      for (const char* name : {"A.TXT", "B.TXT"}) {
        fs::last_write_time(drive_ / name, fs::file_time_type(std::chrono::seconds(1700000000)));
      }
      const fs::path catalogue = root_ / (std::string("renamed-") + mode.name);
      fs::remove_all(catalogue);
      Reopen(catalogue);
      Configure("C", {"TXT"}, {}, c.minKeyLength);
      bool renamed = false;
      screen.onPump = [&](size_t n) {
        if (n != c.renameAt) return;
        catalogue::KeywordTable& keywords = *TheKeywordTable;
        keywords.Clear();
        std::strcpy(keywords.Name, "INTERNATIO");
        if (keywords.Find() != store::kOk) return;
        std::strcpy(keywords.Name, "RENAMED");
        renamed = keywords.Update() == store::kOk;
      };
      Scan();
      EXPECT_TRUE(renamed) << mode.name;
      screen.onPump = nullptr;
      services::DestroyTables();
      const auto files = CatalogueFiles(catalogue);
      Reopen(catalogue_);
      if (!mode.fast) {
        plain = files;
        plainPumps = std::move(screen.points);
        continue;
      }
      ExpectSameFiles(files, plain, mode.name);
      EXPECT_EQ(FirstPumpApart(screen.points, plainPumps), "");
    }
  }
}

}  // namespace
}  // namespace logging::testing

namespace logging::testing {
namespace {

// The memo against the tables, with the default (fast) store.
class ScanMemoTest : public ScanFixture {
 protected:
  void SetUp() override {
    ScanFixture::SetUp();
    Configure("C", {"TXT"}, {});
  }
  int32_t KeyNoOf(const std::string& name) {
    const auto names = Keywords();
    const auto it = names.find(name);
    return it == names.end() ? INT32_MIN : it->second;
  }
  int32_t FileNoOf(const std::string& name) {
    for (const FileRow& row : Files()) {
      if (row.FileName == name) return row.FileNo;
    }
    return INT32_MIN;
  }
  // Every XREF names a keyword that KEYWORD holds.
  void ExpectEveryXrefNamesAKeyword() {
    std::map<int32_t, std::string> byNumber;
    for (const auto& [name, number] : Keywords()) byNumber[number] = name;
    for (const auto& [keyNo, fileNo] : Xrefs()) {
      EXPECT_TRUE(byNumber.count(keyNo)) << "XREF (" << keyNo << ", " << fileNo << ")";
    }
  }
};

TEST_F(ScanMemoTest, KeywordAddedByFileMaintenanceBetweenScansKeepsItsNumber) {
  Write("ONE.TXT", "alpha bravo charlie\n");
  Scan();
  // File Maintenance links a user keyword to ONE.TXT through AddKeywordForFile.
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  files.Clear();
  std::strcpy(files.FileName, "ONE.TXT");
  std::strcpy(files.Directory, "C:\\");
  ASSERT_EQ(files.Find(), store::kOk);
  AddKeywordForFile("DELTA");
  // And one added behind the memo's back, straight into the table.
  catalogue::KeywordTable& keywords = *TheKeywordTable;
  keywords.Clear();
  std::strcpy(keywords.Name, "ECHO");
  keywords.KeyNo = 900;
  ASSERT_EQ(keywords.Add(), store::kOk);
  const int32_t delta = KeyNoOf("DELTA");
  ASSERT_NE(delta, INT32_MIN);

  Write("TWO.TXT", "delta echo alpha\n");
  Scan();
  EXPECT_EQ(KeyNoOf("DELTA"), delta);
  EXPECT_EQ(KeyNoOf("ECHO"), 900);
  EXPECT_EQ(Keywords().size(), 5u) << "no keyword was added twice";
  EXPECT_EQ(KeywordsOf(FileNoOf("TWO.TXT")), (std::vector<std::string>{"ALPHA", "DELTA", "ECHO"}));
  ExpectEveryXrefNamesAKeyword();
}

TEST_F(ScanMemoTest, KeywordDeletedAsAPurgeDeletesItComesBackWithANewNumber) {
  Write("ONE.TXT", "alpha bravo\n");
  Scan();
  const int32_t old = KeyNoOf("ALPHA");
  catalogue::KeywordTable& keywords = *TheKeywordTable;
  keywords.Clear();
  std::strcpy(keywords.Name, "ALPHA");
  ASSERT_EQ(keywords.Find(), store::kOk);
  ASSERT_EQ(keywords.Delete(), store::kOk);
  catalogue::XrefTable& xrefs = *TheXrefTable;
  xrefs.Clear();
  xrefs.KeyNo = old;
  xrefs.FileNo = FileNoOf("ONE.TXT");
  ASSERT_EQ(xrefs.Find(), store::kOk);
  ASSERT_EQ(xrefs.Delete(), store::kOk);

  Write("TWO.TXT", "alpha\n");
  Scan();
  const int32_t now = KeyNoOf("ALPHA");
  ASSERT_NE(now, INT32_MIN) << "the memo kept a keyword the table no longer has";
  EXPECT_NE(now, old);
  EXPECT_EQ(KeywordsOf(FileNoOf("TWO.TXT")), std::vector<std::string>{"ALPHA"});
  ExpectEveryXrefNamesAKeyword();
}

TEST_F(ScanMemoTest, RefusedAddIsNotRemembered) {
  Write("ONE.TXT", "alpha\n");
  Scan();
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  files.Clear();
  std::strcpy(files.FileName, "ONE.TXT");
  std::strcpy(files.Directory, "C:\\");
  ASSERT_EQ(files.Find(), store::kOk);
  // With its files closed the table refuses the Add of GOLF and of its XREF.
  TheKeywordTable->CloseFiles();
  TheXrefTable->CloseFiles();
  AddKeywordForFile("GOLF");
  ASSERT_EQ(TheKeywordTable->ReopenFiles(), store::kOk);
  ASSERT_EQ(TheXrefTable->ReopenFiles(), store::kOk);
  EXPECT_EQ(KeyNoOf("GOLF"), INT32_MIN);
  AddKeywordForFile("GOLF");
  EXPECT_NE(KeyNoOf("GOLF"), INT32_MIN) << "the refused Add was taken for a stored one";
  EXPECT_EQ(KeywordsOf(FileNoOf("ONE.TXT")), (std::vector<std::string>{"ALPHA", "GOLF"}));
}

}  // namespace
}  // namespace logging::testing
