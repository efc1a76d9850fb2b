#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "dos/DirSearch.h"
#include "dos/DosFiles.h"
#include "dos/FolderListing.h"
#include "dos/FolderPaths.h"

namespace dos {
namespace {

using testing::ProfileScope;
using testing::TempFolder;

constexpr uint16_t Date(int y, int m, int d) {
  return ((y - 1980) << 9) | (m << 5) | d;
}
constexpr uint16_t Time(int h, int m, int s) {
  return (h << 11) | (m << 5) | (s / 2);
}

void SetTime(const std::string& path, time_t t) {
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::vector<DirEntry> SearchAll(const std::string& pattern, uint8_t mask, bool dots = true) {
  std::vector<DirEntry> found;
  DirSearch search;
  for (int r = dots ? search.First(pattern, mask) : search.FirstWithoutDots(pattern, mask); r == 0;
       r = search.Next())
    found.push_back(search.entry());
  return found;
}

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& e : entries) names.push_back(e.name);
  return names;
}

std::string ReadAll(const std::string& dosPath) {
  DosFile f = OpenDosFileForRead(dosPath);
  if (!f) return "<cannot open>";
  std::string text;
  for (int c; (c = fgetc(f.get())) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

// What FindsEach says of pattern's name in pattern's folder: never other
// than what First finds (kAsk leaves it to a search).
void ExpectFindsEachAgrees(const std::string& pattern, uint8_t mask, bool first) {
  const size_t cut = pattern.find_last_of("\\/");
  if (cut == std::string::npos) return;
  std::optional<DosPath> folder = DosPath::Parse(pattern.substr(0, cut + 1));
  if (!folder) return;
  const std::string_view name = std::string_view(pattern).substr(cut + 1);
  DirSearch::Sighting answer = DirSearch::Sighting::kAsk;
  DirSearch::FindsEach(*folder, {&name, 1}, mask, {&answer, 1});
  if (answer != DirSearch::Sighting::kAsk) {
    EXPECT_EQ(answer == DirSearch::Sighting::kFound, first) << "FindsEach: " << pattern;
  }
}

class DirSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    c_ = tmp_.MakeFolder("c");
    tmp_.MakeFolder("d");
    profile_ = std::make_unique<ProfileScope>(
        tmp_, "[Drives]\nC=" + c_ + "\nd = " + tmp_.Host("d") + "\n");

    SetTime(tmp_.Write("c/readme.txt", "hello"), 731513130);  // 1993-03-07 14:05:30
    tmp_.Write("c/.hidden", "secret");
    tmp_.MakeFolder("c/docs");
    tmp_.Write("c/docs/a.doc", "a");
    tmp_.Write("c/docs/b.txt", "b");
    symlink("docs", (c_ + "/docslink").c_str());
    symlink("readme.txt", (c_ + "/linkfile.txt").c_str());
    symlink("nowhere", (c_ + "/dangling").c_str());
    symlink("/dev/null", (c_ + "/devnull").c_str());
    mkfifo((c_ + "/fifo").c_str(), 0644);
    tmp_.Write("c/Long File Name.txt", "long");
    chmod(tmp_.Write("c/ro.txt", "r").c_str(), 0444);
    SetTime(tmp_.Write("c/old.txt", "o"), 0);                            // 1970
    SetTime(tmp_.Write("c/future.txt", "f"), 7258118400 + 86400 * 150);  // mid 2200
    int fd = open((c_ + "/big.bin").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 3LL << 30), 0);  // sparse: takes no disk space
    close(fd);
  }

  std::string AliasOfLongName() {
    std::vector<DirEntry> found = SearchAll("C:\\LONGFI~*.TXT", 0);
    return found.size() == 1 ? found[0].name : "<none>";
  }

  TempFolder tmp_;
  std::string c_;
  std::unique_ptr<ProfileScope> profile_;
};

TEST_F(DirSearchTest, WhatFindFirstDelivers) {
  const std::string alias = AliasOfLongName();
  ASSERT_EQ(alias.rfind("LONGFI~", 0), 0u) << alias;
  ASSERT_EQ(ReadAll("C:\\" + alias), "long");

  struct Case {
    const char* pattern;
    uint8_t mask;
    std::vector<std::string> names;  // in any order
  };
  const std::vector<Case> cases = {
      {"C:\\*.*",
       kAttrDirectory,
       {"README.TXT", "DOCS", "LINKFILE.TXT", alias, "RO.TXT", "OLD.TXT", "FUTURE.TXT", "BIG.BIN"}},
      {"C:\\*.*",
       0,
       {"README.TXT", "LINKFILE.TXT", alias, "RO.TXT", "OLD.TXT", "FUTURE.TXT", "BIG.BIN"}},
      {"C:\\*",
       0,
       {"README.TXT", "LINKFILE.TXT", alias, "RO.TXT", "OLD.TXT", "FUTURE.TXT", "BIG.BIN"}},
      {"C:\\*.TXT", 0, {"README.TXT", "LINKFILE.TXT", alias, "RO.TXT", "OLD.TXT", "FUTURE.TXT"}},
      {"c:\\*.txt", 0, {"README.TXT", "LINKFILE.TXT", alias, "RO.TXT", "OLD.TXT", "FUTURE.TXT"}},
      {"C:\\R?.*", 0, {"RO.TXT"}},
      {"C:\\?E*.*", 0, {"README.TXT"}},
      {"C:\\*.B?N", 0, {"BIG.BIN"}},
      {"C:\\*.", kAttrDirectory, {"DOCS"}},
      {"C:\\README.TXT", 0, {"README.TXT"}},
      {"C:\\README.TXTX", 0, {"README.TXT"}},  // what is past 3 (or 8) does not count
      {"C:\\READMEXY.TXT", 0, {}},
      {"C:\\RE ADME.TXT", 0, {}},
      {"C:\\BIG.BIN", kAttrDirectory, {"BIG.BIN"}},
      {"C:/readme.txt", 0, {"README.TXT"}},
      {"C:\\DOCS", 0, {}},
      {"C:\\DOCS", kAttrDirectory, {"DOCS"}},
      {"C:\\DOCS\\*.*", kAttrDirectory, {".", "..", "A.DOC", "B.TXT"}},
      {"C:\\DOCS\\*.*", 0, {"A.DOC", "B.TXT"}},
      {"C:\\DOCS\\..", kAttrDirectory, {".."}},
      {"C:\\DOCS\\.", kAttrDirectory, {"."}},
      {"C:\\DOCS\\..\\DOCS\\*.TXT", 0, {"B.TXT"}},
      {"C:\\DOCSLINK\\*.*", kAttrDirectory, {}},  // a link to a folder is not entered
      {"C:\\DOCSLINK", kAttrDirectory, {}},       // nor delivered
      {"C:\\FIFO", 0, {}},
      {"C:\\DEVNULL", 0, {}},
      {"C:\\DANGLING", 0, {}},
      {"C:\\.HIDDEN", 0, {}},
      {"C:\\LONG FILE NAME.TXT", 0, {}},  // only the alias names it
      {"C:\\NOSUCH\\*.*", kAttrDirectory, {}},
      {"C:\\..\\*.*", kAttrDirectory, {}},
      {"D:\\*.*", kAttrDirectory, {}},  // an empty root: no "." or ".."
      {"Q:\\*.*", kAttrDirectory, {}},  // no such drive
      {"C:*.*", kAttrDirectory, {}},
      {"C:\\", kAttrDirectory, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got = Names(SearchAll(c.pattern, c.mask));
    std::vector<std::string> want = c.names;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.pattern << " mask " << int(c.mask);
    // Without the dot entries: the same others, in the same order.
    std::vector<DirEntry> all = SearchAll(c.pattern, c.mask);
    std::erase_if(all, [](const DirEntry& e) { return e.name[0] == '.'; });
    EXPECT_EQ(Names(SearchAll(c.pattern, c.mask, false)), Names(all))
        << "without dots: " << c.pattern << " mask " << int(c.mask);
    EXPECT_EQ(DirSearch::Finds(c.pattern, c.mask), !want.empty())
        << c.pattern << " mask " << int(c.mask);
    ExpectFindsEachAgrees(c.pattern, c.mask, !want.empty());
  }
  // Once the folders have settled Finds answers from their listings: a
  // folder, a link, a pipe, a hidden or missing name, the same answers.
  usleep(2100000);
  for (const Case& c : cases) {
    SearchAll(c.pattern, c.mask);  // lists the folders again, now settled
    EXPECT_EQ(DirSearch::Finds(c.pattern, c.mask), !c.names.empty())
        << "settled: " << c.pattern << " mask " << int(c.mask);
    ExpectFindsEachAgrees(c.pattern, c.mask, !c.names.empty());
  }
}

// Many names of one folder at once, from one listing: read for the look
// when the folder has not settled, vouched for by its times once it has.
TEST_F(DirSearchTest, FindsEachAnswersTheNamesOfAFolder) {
  using S = DirSearch::Sighting;
  const std::string alias = AliasOfLongName();
  struct Case {
    std::string name;
    uint8_t mask;
    S answer;
  };
  const std::vector<Case> cases = {
      {"README.TXT", 0, S::kFound},
      {"readme.txt", 0, S::kFound},
      {alias, 0, S::kFound},
      {"RO.TXT", 0, S::kFound},
      {"READMEXY.TXT", 0, S::kMissing},
      {"LONG FILE NAME.TXT", 0, S::kMissing},  // only the alias names it
      {".HIDDEN", 0, S::kMissing},
      {"DOCS", 0, S::kMissing},
      {"DOCS", kAttrDirectory, S::kFound},
      {"LINKFILE.TXT", 0, S::kAsk},  // a link: its target decides
      {"FIFO", 0, S::kAsk},
      {"*.TXT", 0, S::kAsk},
      {"DOCS\\A.DOC", 0, S::kAsk},
      {"", 0, S::kAsk},
      {"..", kAttrDirectory, S::kAsk},
  };
  const std::optional<DosPath> root = DosPath::Parse("C:\\");
  ASSERT_TRUE(root);
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "settled" : "just made");
    if (settled) {
      SearchAll("C:\\*.*", kAttrDirectory);
      usleep(2100000);                       // past the window of the coarsest file system times
      SearchAll("C:\\*.*", kAttrDirectory);  // listed again, now settled
    }
    for (uint8_t mask : {uint8_t{0}, kAttrDirectory}) {
      std::vector<std::string_view> names;
      std::vector<S> want;
      for (const Case& c : cases) {
        if (c.mask != mask) continue;
        names.push_back(c.name);
        want.push_back(c.answer);
      }
      std::vector<S> got(names.size(), S::kFound);
      DirSearch::FindsEach(*root, names, mask, got);
      for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(static_cast<int>(got[i]), static_cast<int>(want[i]))
            << names[i] << " mask " << int(mask);
      }
    }
  }
  // A folder that is not there, and a drive that is not: only a search can
  // say.
  for (const char* folder : {"C:\\NOSUCH\\", "Q:\\"}) {
    const std::string_view name = "README.TXT";
    S answer = S::kFound;
    DirSearch::FindsEach(*DosPath::Parse(folder), {&name, 1}, 0, {&answer, 1});
    EXPECT_EQ(static_cast<int>(answer), static_cast<int>(S::kAsk)) << folder;
  }
}

TEST_F(DirSearchTest, EntryFields) {
  std::map<std::string, DirEntry> byName;
  for (const DirEntry& e : SearchAll("C:\\*.*", kAttrDirectory)) byName[e.name] = e;

  struct Case {
    const char* name;
    uint8_t attrib;
    int32_t size;
    uint16_t date, time;  // 0: not checked
  };
  const Case cases[] = {
      {"README.TXT", kAttrArchive, 5, Date(1993, 3, 7), Time(14, 5, 30)},
      {"LINKFILE.TXT", kAttrArchive, 5, Date(1993, 3, 7), Time(14, 5, 30)},  // the target's
      {"RO.TXT", kAttrArchive | kAttrReadOnly, 1, 0, 0},
      {"DOCS", kAttrDirectory, 0, 0, 0},
      {"OLD.TXT", kAttrArchive, 1, Date(1980, 1, 1), 0},
      {"FUTURE.TXT", kAttrArchive, 1, Date(2107, 12, 31), Time(23, 59, 58)},
      {"BIG.BIN", kAttrArchive, 2147483647, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(byName.count(c.name)) << c.name;
    const DirEntry& e = byName[c.name];
    EXPECT_EQ(e.attrib, c.attrib) << c.name;
    EXPECT_EQ(e.size, c.size) << c.name;
    if (c.date) {
      EXPECT_EQ(e.date, c.date) << c.name;
      EXPECT_EQ(e.time, c.time) << c.name;
    }
  }
}

TEST_F(DirSearchTest, DotEntriesComeFirstBelowTheRoot) {
  std::vector<std::string> names = Names(SearchAll("C:\\DOCS\\*.*", kAttrDirectory));
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], ".");
  EXPECT_EQ(names[1], "..");
}

TEST_F(DirSearchTest, EntriesComeInTheHostsOrder) {
  // Content of each file is its host name, so delivered names map back.
  tmp_.MakeFolder("c/many");
  for (const char* n : {"zeta.txt", "alpha.txt", "Mid Name.txt", "beta.txt", "another long one.c"})
    tmp_.Write(std::string("c/many/") + n, n);
  std::vector<std::string> hostOrder;
  DIR* dir = opendir(tmp_.Host("c/many").c_str());
  while (struct dirent* d = readdir(dir)) {
    if (d->d_name[0] != '.') hostOrder.push_back(d->d_name);
  }
  closedir(dir);

  std::vector<std::string> delivered;
  for (const std::string& n : Names(SearchAll("C:\\MANY\\*.*", 0)))
    delivered.push_back(ReadAll("C:\\MANY\\" + n));
  EXPECT_EQ(delivered, hostOrder);
}

TEST_F(DirSearchTest, AliasesStableAcrossRunsAndCreationOrder) {
  const std::vector<std::string> names = {"Quarterly Report 1.txt",
                                          "Quarterly Report 2.txt",
                                          "quarterly report 3.txt",
                                          "QUARTER.TXT",
                                          "quarter.txt",
                                          "notes-for-meeting.doc"};
  tmp_.MakeFolder("c/one");
  tmp_.MakeFolder("c/two");
  for (size_t i = 0; i < names.size(); ++i) {
    tmp_.Write("c/one/" + names[i], names[i]);
    tmp_.Write("c/two/" + names[names.size() - 1 - i], names[names.size() - 1 - i]);
  }
  auto aliasMap = [&](const std::string& folder) {
    std::map<std::string, std::string> shortToHost;
    for (const std::string& n : Names(SearchAll("C:\\" + folder + "\\*.*", 0)))
      shortToHost[n] = ReadAll("C:\\" + folder + "\\" + n);
    return shortToHost;
  };
  std::map<std::string, std::string> one = aliasMap("ONE");
  EXPECT_EQ(one.size(), names.size());
  EXPECT_EQ(one["QUARTER.TXT"], "QUARTER.TXT");  // the exact spelling keeps its name
  EXPECT_EQ(aliasMap("TWO"), one);
  FolderListing::ClearCache();  // as a fresh run would see it
  EXPECT_EQ(aliasMap("ONE"), one);
}

TEST_F(DirSearchTest, SearchesAtSeveralLevelsRunSideBySide) {
  DirSearch outer, inner;
  ASSERT_EQ(outer.First("C:\\*.*", kAttrDirectory), 0);
  ASSERT_EQ(inner.First("C:\\DOCS\\*.*", 0), 0);
  int outerCount = 1, innerCount = 1;
  while (outer.Next() == 0) ++outerCount;
  while (inner.Next() == 0) ++innerCount;
  EXPECT_EQ(outerCount, 8);
  EXPECT_EQ(innerCount, 2);
  EXPECT_EQ(outer.Next(), -1);  // stays at the end
}

// Every search sees the disk as it is, whatever was listed and resolved by
// the searches before it: once right after the folders were made (their
// times may not yet tell one state from the next) and once after they
// settled (their times alone vouch for what was listed).
TEST_F(DirSearchTest, SearchesFollowChangesMadeBetweenThem) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder)> change;    // host folder of the case
    std::vector<std::pair<std::string, std::string>> expect;  // DOS path below it, content
  };
  const std::string kMissing = "<cannot open>";
  auto write = [](const std::string& path, const char* text) { std::ofstream(path) << text; };
  const std::vector<Case> cases = {
      {"file deleted",
       [](const std::string& f) { unlink((f + "/gone.txt").c_str()); },
       {{"GONE.TXT", kMissing}, {"KEEP.TXT", "keep"}}},
      {"file added",
       [&](const std::string& f) { write(f + "/new.txt", "new"); },
       {{"NEW.TXT", "new"}, {"KEEP.TXT", "keep"}}},
      {"file renamed",
       [](const std::string& f) { rename((f + "/keep.txt").c_str(), (f + "/kept.txt").c_str()); },
       {{"KEEP.TXT", kMissing}, {"KEPT.TXT", "keep"}}},
      {"the exact spelling takes the 8.3 name",
       [&](const std::string& f) { write(f + "/KEEP.TXT", "upper"); },
       {{"KEEP.TXT", "upper"}}},
      {"folder renamed",
       [](const std::string& f) { rename((f + "/sub").c_str(), (f + "/moved").c_str()); },
       {{"SUB\\DEEP.TXT", kMissing}, {"MOVED\\DEEP.TXT", "deep"}}},
      {"folder replaced by a link to it",
       [](const std::string& f) {
         rename((f + "/sub").c_str(), (f + "/real").c_str());
         symlink("real", (f + "/sub").c_str());
       },
       {{"SUB\\DEEP.TXT", kMissing}, {"REAL\\DEEP.TXT", "deep"}}},
      {"folder on the way replaced by another",
       [&](const std::string& f) {
         rename((f + "/sub").c_str(), (f + "/old").c_str());
         mkdir((f + "/sub").c_str(), 0755);
         write(f + "/sub/deep.txt", "other");
       },
       {{"SUB\\DEEP.TXT", "other"}, {"OLD\\DEEP.TXT", "deep"}}},
      {"the exact spelling takes a folder's 8.3 name",
       [&](const std::string& f) {
         mkdir((f + "/SUB").c_str(), 0755);
         write(f + "/SUB/deep.txt", "upper");
       },
       {{"SUB\\DEEP.TXT", "upper"}}},
      {"file deleted deep down",
       [](const std::string& f) { unlink((f + "/sub/deep.txt").c_str()); },
       {{"SUB\\DEEP.TXT", kMissing}, {"KEEP.TXT", "keep"}}},
      {"folder on the way to another renamed",
       [](const std::string& f) { rename((f + "/sub").c_str(), (f + "/moved").c_str()); },
       {{"SUB\\INNER\\LOW.TXT", kMissing}, {"MOVED\\INNER\\LOW.TXT", "low"}}},
      {"folder on the way to another replaced by another",
       [&](const std::string& f) {
         rename((f + "/sub").c_str(), (f + "/old").c_str());
         mkdir((f + "/sub").c_str(), 0755);
         mkdir((f + "/sub/inner").c_str(), 0755);
         write(f + "/sub/inner/low.txt", "other");
       },
       {{"SUB\\INNER\\LOW.TXT", "other"}, {"OLD\\INNER\\LOW.TXT", "low"}}},
      {"folder on the way to another removed",
       [](const std::string& f) {
         unlink((f + "/sub/inner/low.txt").c_str());
         rmdir((f + "/sub/inner").c_str());
       },
       {{"SUB\\INNER\\LOW.TXT", kMissing}, {"SUB\\DEEP.TXT", "deep"}}},
      // SUB\SIDE is never looked at before the change: its walk starts at
      // SUB, through SUB's kept handle where SUB is as it was when that
      // handle was opened, and the handle stays SUB's for the searches after.
      {"folder first looked at below one unchanged",
       [](const std::string& f) { unlink((f + "/sub/inner/low.txt").c_str()); },
       {{"SUB\\SIDE\\SIDE.TXT", "side"},
        {"SUB\\INNER\\LOW.TXT", kMissing},
        {"SUB\\DEEP.TXT", "deep"},
        {"SUB\\SIDE\\SIDE.TXT", "side"}}},
      {"folder first looked at below one changed",
       [&](const std::string& f) {
         rename((f + "/sub/side").c_str(), (f + "/sub/aside").c_str());
         write(f + "/sub/new.txt", "new");
       },
       {{"SUB\\SIDE\\SIDE.TXT", kMissing},
        {"SUB\\ASIDE\\SIDE.TXT", "side"},
        {"SUB\\NEW.TXT", "new"},
        {"SUB\\INNER\\LOW.TXT", "low"}}},
  };
  // What First finds, and Finds (from the listing where its folder's times
  // vouch for it) says the same.
  auto found = [](const std::string& dosPath) {
    DirSearch search;
    const bool first = search.First(dosPath, 0) == 0;
    EXPECT_EQ(DirSearch::Finds(dosPath, 0), first) << dosPath;
    ExpectFindsEachAgrees(dosPath, 0, first);
    return first;
  };
  // Alone, and in a run that keeps the handles of the folders on the way
  // (a scan, the purge), which later searches check those folders through.
  for (const bool keep : {false, true}) {
    for (bool settled : {false, true}) {
      SCOPED_TRACE(std::string(settled ? "settled" : "just made") + (keep ? ", handles kept" : ""));
      std::optional<KeepFolderHandles> handles;
      if (keep) handles.emplace();
      std::vector<std::string> folders;
      for (size_t i = 0; i < cases.size(); ++i) {
        const std::string folder =
            std::string(keep ? "k" : "") + (settled ? "s" : "n") + std::to_string(i);
        folders.push_back(folder);
        tmp_.Write("c/" + folder + "/keep.txt", "keep");
        tmp_.Write("c/" + folder + "/gone.txt", "gone");
        tmp_.Write("c/" + folder + "/sub/deep.txt", "deep");
        tmp_.Write("c/" + folder + "/sub/inner/low.txt", "low");
        tmp_.Write("c/" + folder + "/sub/side/side.txt", "side");
      }
      // The deepest first: its walk goes through folders not resolved before.
      auto look = [&](const std::string& folder) {
        for (const char* p :
             {"SUB\\INNER\\LOW.TXT", "KEEP.TXT", "GONE.TXT", "SUB\\DEEP.TXT", "NEW.TXT"})
          (void)found("C:\\" + folder + "\\" + p);
      };
      if (settled) {
        for (const std::string& folder : folders) look(folder);
        usleep(2100000);  // past the window of the coarsest file system times
        // The listings are checked once more, and trusted from now on.
        for (const std::string& folder : folders) look(folder);
      }
      for (size_t i = 0; i < cases.size(); ++i) {
        // Just made: listed right before the change, most likely within the
        // same tick of the clock that stamps the folder's times.
        if (!settled) look(folders[i]);
        cases[i].change(tmp_.Host("c/" + folders[i]));
        for (const auto& [path, content] : cases[i].expect) {
          const std::string dosPath = "C:\\" + folders[i] + "\\" + path;
          EXPECT_EQ(found(dosPath), content != kMissing) << cases[i].name << ": " << dosPath;
          EXPECT_EQ(ReadAll(dosPath), content) << cases[i].name << ": " << dosPath;
        }
      }
    }
  }
}

TEST_F(DirSearchTest, DriveFolderReplacedBetweenSearches) {
  tmp_.Write("d/first.txt", "1");
  DirSearch search;
  ASSERT_EQ(search.First("D:\\FIRST.TXT", 0), 0);
  ASSERT_EQ(rename(tmp_.Host("d").c_str(), tmp_.Host("d.old").c_str()), 0);
  tmp_.Write("d/second.txt", "2");
  EXPECT_NE(search.First("D:\\FIRST.TXT", 0), 0);
  EXPECT_EQ(ReadAll("D:\\SECOND.TXT"), "2");
}

// Host paths of the process's open handles that lie under folder.
std::vector<std::string> OpenHandlesUnder(const std::string& folder) {
  std::vector<std::string> open;
  DIR* fds = opendir("/proc/self/fd");
  while (struct dirent* d = readdir(fds)) {
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + d->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string path(target, static_cast<size_t>(n));
    if (path.rfind(folder, 0) == 0) open.push_back(path);
  }
  closedir(fds);
  return open;
}

// Folder handles are kept only while a run of searches (a scan, the purge)
// asks for them, so an idle program holds no folder of a drive open.
TEST_F(DirSearchTest, FolderHandlesOutliveOnlyTheRunThatKeepsThem) {
  tmp_.Write("c/one/two/three/deep.txt", "deep");
  auto search = [] {
    DirSearch s;
    EXPECT_EQ(s.First("C:\\ONE\\TWO\\THREE\\DEEP.TXT", 0), 0);
    EXPECT_TRUE(DirSearch::Finds("C:\\ONE\\TWO\\THREE\\DEEP.TXT", 0));
  };
  search();
  search();
  EXPECT_EQ(OpenHandlesUnder(c_), std::vector<std::string>{});
  {
    const KeepFolderHandles keep;
    search();
    search();
    EXPECT_FALSE(OpenHandlesUnder(c_).empty()) << "the drive's folder and those on the way";
  }
  EXPECT_EQ(OpenHandlesUnder(c_), std::vector<std::string>{});
}

std::string ReadStream(PlainFile f) {
  if (!f) return "<not opened>";
  std::string text;
  char block[3];
  for (size_t got; (got = f.Read(block, sizeof block)) > 0;) text.append(block, got);
  return f.Failed() ? "<read failed>" : text;
}

// What a walk reads through the search it lists with: the same bytes as an
// open of the path for a plain file; nothing for the entries the path open
// must decide (a link to a file) or that are no file at all.
TEST_F(DirSearchTest, TheEntryInHandOpensAsItsPathDoesForPlainFilesOnly) {
  const std::string alias = AliasOfLongName();
  const std::map<std::string, std::string> plain = {
      {"README.TXT", "hello"}, {alias, "long"},     {"RO.TXT", "r"},
      {"OLD.TXT", "o"},        {"FUTURE.TXT", "f"},
  };
  std::vector<std::string> seen;
  DirSearch search;
  for (int r = search.First("C:\\*.*", kAttrDirectory); r == 0; r = search.Next()) {
    const std::string name = search.entry().name;
    seen.push_back(name);
    if (name == "BIG.BIN") continue;  // 3 GB of zeros: opened, not read here
    const auto it = plain.find(name);
    const std::string want = it == plain.end() ? "<not opened>" : it->second;
    EXPECT_EQ(ReadStream(search.OpenEntryForRead()), want) << name;
    if (it != plain.end()) {
      EXPECT_EQ(ReadAll("C:\\" + name), want) << name;
    }
  }
  EXPECT_NE(std::find(seen.begin(), seen.end(), "LINKFILE.TXT"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "DOCS"), seen.end());
  EXPECT_EQ(ReadStream(search.OpenEntryForRead()), "<not opened>") << "after the last entry";

  // Changes after the entry was delivered: the name is looked at again.
  struct Change {
    const char* what;
    std::function<void(const std::string& host)> make;
    const char* want;
  };
  const std::vector<Change> changes = {
      {"rewritten", [&](const std::string&) { tmp_.Write("c/docs/b.txt", "new"); }, "new"},
      {"removed", [](const std::string& host) { unlink(host.c_str()); }, "<not opened>"},
      {"replaced by a link",
       [&](const std::string& host) {
         unlink(host.c_str());
         symlink("../readme.txt", host.c_str());
       },
       "<not opened>"},
      {"replaced by a pipe",
       [](const std::string& host) {
         unlink(host.c_str());
         mkfifo(host.c_str(), 0644);
       },
       "<not opened>"},
  };
  for (const Change& change : changes) {
    tmp_.Write("c/docs/b.txt", "b");
    unlink(tmp_.Host("c/docs/a.doc").c_str());
    DirSearch inDocs;
    ASSERT_EQ(inDocs.First("C:\\DOCS\\B.TXT", 0), 0) << change.what;
    const std::string host = tmp_.Host("c/docs/b.txt");
    change.make(host);
    EXPECT_EQ(ReadStream(inDocs.OpenEntryForRead()), change.want) << change.what;
    unlink(host.c_str());
  }
}

TEST_F(DirSearchTest, EntryRemovedDuringSearchIsSkipped) {
  DirSearch search;
  ASSERT_EQ(search.First("C:\\DOCS\\*.*", 0), 0);
  std::string first = search.entry().name;
  unlink(tmp_.Host(first == "A.DOC" ? "c/docs/b.txt" : "c/docs/a.doc").c_str());
  EXPECT_EQ(search.Next(), -1);
}

}  // namespace
}  // namespace dos

namespace dos {
namespace {

// Every entry a search delivers from where it stands, with what its plain
// files read through the search.
std::vector<std::string> Rest(DirSearch& search, int first) {
  std::vector<std::string> seen;
  for (int r = first; r == 0; r = search.Next()) {
    const std::string name = search.entry().name;
    const bool folder = (search.entry().attrib & kAttrDirectory) != 0;
    seen.push_back(folder ? name + "\\" : name + "=" + ReadStream(search.OpenEntryForRead()));
  }
  return seen;
}

std::vector<std::string> RestOfPath(const std::string& pattern) {
  DirSearch search;
  return Rest(search, search.FirstWithoutDots(pattern, kAttrDirectory));
}

// A search begun with the folder in hand of the search above delivers what
// the search of the folder's path delivers, and the plain files it opens
// are the ones that path names.
TEST_F(DirSearchTest, ASearchBelowTheFolderInHandDeliversWhatItsPathDelivers) {
  tmp_.MakeFolder("c/empty");
  tmp_.Write("c/A Long Folder Name/inner.txt", "inner");
  tmp_.Write("c/A Long Folder Name/Another Long Name.txt", "another");
  tmp_.Write("c/docs/sub/deep.txt", "deep");
  tmp_.Write("c/docs/.dot", "hidden");
  symlink("../readme.txt", (c_ + "/docs/up.txt").c_str());
  std::vector<std::string> entered;
  const std::function<void(DirSearch&, const std::string&, int)> walk =
      [&](DirSearch& above, const std::string& path, int r) {
        for (; r == 0; r = above.Next()) {
          if ((above.entry().attrib & kAttrDirectory) == 0) continue;
          const std::string below = path + "\\" + above.entry().name;
          entered.push_back(below);
          DirSearch search;
          ASSERT_TRUE(search.StartBelow(above, kAttrDirectory)) << below;
          const std::vector<std::string> want = RestOfPath(below + "\\*.*");
          DirSearch again;
          ASSERT_TRUE(again.StartBelow(above, kAttrDirectory)) << below;
          EXPECT_EQ(Rest(again, again.Next()), want) << below;
          walk(search, below, search.Next());
        }
      };
  DirSearch root;
  walk(root, "C:", root.FirstWithoutDots("C:\\*.*", kAttrDirectory));
  std::sort(entered.begin(), entered.end());
  ASSERT_EQ(entered.size(), 4u);
  EXPECT_EQ(entered[0].rfind("C:\\ALON", 0), 0u) << entered[0];
  EXPECT_NE(entered[0].find('~'), std::string::npos) << entered[0];
  EXPECT_EQ(entered[1], "C:\\DOCS");
  EXPECT_EQ(entered[2], "C:\\DOCS\\SUB");
  EXPECT_EQ(entered[3], "C:\\EMPTY");
  // What the searches compared: a link to a file is delivered but opened
  // by its path, a hidden file not at all.
  std::vector<std::string> docs = RestOfPath("C:\\DOCS\\*.*");
  std::sort(docs.begin(), docs.end());
  EXPECT_EQ(docs, (std::vector<std::string>{"A.DOC=a", "B.TXT=b", "SUB\\", "UP.TXT=<not opened>"}));
}

// Where the folder in hand cannot be entered through the search above, no
// search begins, and the caller searches by the path.
TEST_F(DirSearchTest, ASearchBelowBeginsOnlyOnAFolderTheSearchAboveHolds) {
  struct Case {
    const char* what;
    std::function<void()> change;  // made after the search above delivered DOCS
  };
  const std::vector<Case> cases = {
      {"removed", [&] { std::filesystem::remove_all(tmp_.Host("c/docs")); }},
      {"replaced by a file",
       [&] {
         std::filesystem::remove_all(tmp_.Host("c/docs"));
         tmp_.Write("c/docs", "a file");
       }},
      {"replaced by a link to a folder",
       [&] {
         std::filesystem::remove_all(tmp_.Host("c/docs"));
         tmp_.MakeFolder("c/elsewhere");
         symlink("elsewhere", (c_ + "/docs").c_str());
       }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(tmp_.Host("c/docs"));
    std::filesystem::remove_all(tmp_.Host("c/elsewhere"));
    tmp_.Write("c/docs/a.doc", "a");
    DirSearch above;
    ASSERT_EQ(above.First("C:\\DOCS", kAttrDirectory), 0) << c.what;
    c.change();
    DirSearch below;
    EXPECT_FALSE(below.StartBelow(above, kAttrDirectory)) << c.what;
    EXPECT_EQ(below.Next(), -1) << c.what;
  }

  // Nothing in hand, or a file in hand.
  std::filesystem::remove_all(tmp_.Host("c/docs"));
  tmp_.Write("c/docs/a.doc", "a");
  DirSearch none;
  DirSearch below;
  EXPECT_FALSE(below.StartBelow(none, kAttrDirectory));
  DirSearch file;
  ASSERT_EQ(file.First("C:\\README.TXT", 0), 0);
  EXPECT_FALSE(below.StartBelow(file, kAttrDirectory));
  DirSearch dry;
  ASSERT_EQ(dry.First("C:\\DOCS", kAttrDirectory), 0);
  ASSERT_EQ(dry.Next(), -1);
  EXPECT_FALSE(below.StartBelow(dry, kAttrDirectory)) << "a search that ran dry holds nothing";
}

// The search above holds its folder: a rename on the way after it was
// opened does not send the search below elsewhere, while the old path now
// leads nowhere.
TEST_F(DirSearchTest, ASearchBelowEntersTheFolderHeldThroughARenameOnTheWay) {
  tmp_.Write("c/docs/inner/x.txt", "x");
  DirSearch above;
  ASSERT_EQ(above.First("C:\\DOCS\\INNER", kAttrDirectory), 0);
  ASSERT_EQ(std::rename(tmp_.Host("c/docs").c_str(), tmp_.Host("c/moved").c_str()), 0);
  DirSearch below;
  ASSERT_TRUE(below.StartBelow(above, kAttrDirectory));
  EXPECT_EQ(Rest(below, below.Next()), std::vector<std::string>{"X.TXT=x"});
  EXPECT_TRUE(RestOfPath("C:\\DOCS\\INNER\\*.*").empty());
}

}  // namespace
}  // namespace dos
