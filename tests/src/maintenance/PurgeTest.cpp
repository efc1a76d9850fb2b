// The purge on catalogues made by logging fixture trees and then changing
// the trees and the settings: what each pass erases, what it keeps, what
// the progress view shows, Cancel in each pass, and indexes that agree with
// their data files afterwards.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "MaintenanceFixture.h"
#include "dos/Profile.h"
#include "maintenance/FileSightings.h"
#include "services/AppState.h"

namespace maintenance::testing {
namespace {

using services::TheFileInfoTable;
using services::TheXrefTable;

constexpr const char* kFilesPass = "Erasing Files...";
constexpr const char* kXrefsPass = "Erasing XREFs...";
constexpr const char* kKeywordsPass = "Erasing Keywords...";

class PurgeTest : public MaintenanceFixture {
 protected:
  store::Status Purge(RecordingPurgeView& view) { return RunPurge(view); }
  store::Status Purge() {
    RecordingPurgeView view;
    return Purge(view);
  }
  void ExpectCounters(int32_t files, int32_t xrefs, int32_t keywords) {
    EXPECT_EQ(PurgeCounters.FilesErased, files);
    EXPECT_EQ(PurgeCounters.XrefsErased, xrefs);
    EXPECT_EQ(PurgeCounters.KeywordsErased, keywords);
  }
  void Remove(const std::string& relative) {
    ASSERT_TRUE(std::filesystem::remove(drive_ / relative));
  }
  // A fresh catalogue of the files named, in folders A and B by turns (so
  // that in "File Name" order the searches go A, B, A, B, ...), logged;
  // each file holds one word of its own, its name.
  void LogInTwoFolders(const std::vector<std::string>& names) {
    StartAfresh();
    std::filesystem::remove_all(drive_.string() + ".old");
    std::filesystem::remove_all(drive_);
    std::filesystem::create_directories(drive_);
    for (size_t i = 0; i < names.size(); ++i) {
      Write((i % 2 ? "B/" : "A/") + names[i], names[i].substr(0, names[i].find('.')) + "\n");
    }
    Configure("C", {"TXT"}, {});
    Scan();
  }
};

// Makes a change from the view's pump after record `at` of the purge.
class ChangingView : public RecordingPurgeView {
 public:
  void Pump() override {
    RecordingPurgeView::Pump();
    if (pumps == at && change) change();
  }
  int at = 0;
  std::function<void()> change;
};

TEST_F(PurgeTest, EmptyCatalogueRunsThreePassesWithNothingToDo) {
  RecordingPurgeView view;
  PurgeCounters = {7, 7, 7};
  EXPECT_EQ(Purge(view), store::kOk);
  ExpectCounters(0, 0, 0);
  EXPECT_EQ(view.All(kPurgeFieldStatus),
            (std::vector<std::string>{kFilesPass, kXrefsPass, kKeywordsPass}));
  for (const char* pass : {kFilesPass, kXrefsPass, kKeywordsPass}) {
    EXPECT_EQ(view.During(pass, kPurgeFieldChecked), std::vector<std::string>{""}) << pass;
    EXPECT_EQ(view.During(pass, kPurgeFieldErased), std::vector<std::string>{""}) << pass;
  }
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(view.pumps, 0);
}

TEST_F(PurgeTest, DeletedFileGoesInPassOneItsXrefsInTwoAndItsOwnKeywordsInThree) {
  Write("A.TXT", "alpha shared\n");
  Write("B.TXT", "bravo shared\n");
  Write("DOCS/C.BIN", "data");
  Configure("C", {"TXT"}, {"BIN"});
  Scan();
  ASSERT_EQ(Xrefs().size(), 4u);
  Remove("A.TXT");

  RecordingPurgeView view;
  EXPECT_EQ(Purge(view), store::kOk);
  ExpectCounters(1, 2, 1);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"B.TXT", "C.BIN"}));
  const auto keywords = Keywords();
  EXPECT_EQ(keywords.count("ALPHA"), 0u);
  EXPECT_EQ(keywords.count("BRAVO"), 1u);
  EXPECT_EQ(keywords.count("SHARED"), 1u) << "still used by B.TXT";
  const int32_t b = Files()[0].FileNo;
  for (const auto& [keyNo, fileNo] : Xrefs()) EXPECT_EQ(fileNo, b);
  EXPECT_EQ(view.During(kFilesPass, kPurgeFieldErased), (std::vector<std::string>{"", "1"}));
  EXPECT_EQ(view.During(kXrefsPass, kPurgeFieldErased), (std::vector<std::string>{"", "1", "2"}));
  EXPECT_EQ(view.During(kKeywordsPass, kPurgeFieldErased), (std::vector<std::string>{"", "1"}));
  EXPECT_EQ(view.pumps, 3 + 4 + 3) << "one pump after every record of every pass";
  ExpectSoundOnDisk("after the purge");

  // A second purge finds nothing more.
  EXPECT_EQ(Purge(), store::kOk);
  ExpectCounters(0, 0, 0);
}

// What makes files go although (most of) them are still on the disk.
struct ChangeCase {
  const char* name;
  std::function<void(PurgeTest&)> change;
  std::set<std::string> erased;
};

class PurgeChangeTest : public PurgeTest, public ::testing::WithParamInterface<ChangeCase> {
 public:
  void Reconfigure(const char* drives, std::vector<const char*> autoScan,
                   std::vector<const char*> noScan) {
    // As the setup dialogs do: load the stored record, change it, save it.
    services::TheControlTable->Key = 0;
    ASSERT_EQ(services::TheControlTable->Find(), store::kOk);
    Configure(drives, autoScan, noScan);
  }
  void MapDrives(const std::string& lines) {
    std::ofstream(root_ / "profile.ini") << "[Drives]\n" << lines;
    dos::ReloadProfile();
  }
  std::filesystem::path Drive() const { return drive_; }
  void ReplaceWithPipe(const std::string& relative) {
    std::filesystem::remove(drive_ / relative);
    ASSERT_EQ(::mkfifo((drive_ / relative).c_str(), 0600), 0);
  }
};

TEST_P(PurgeChangeTest, ErasesWhatNoLongerBelongs) {
  const ChangeCase& c = GetParam();
  Write("A.TXT", "alpha\n");
  Write("B.BIN", "bytes");
  Write("SUB/C.TXT", "charlie\n");
  Configure("C", {"TXT"}, {"BIN"});
  Scan();
  ASSERT_EQ(FileNames().size(), 3u);
  c.change(*this);

  ASSERT_EQ(Purge(), store::kOk);
  const std::vector<std::string> names = FileNames();
  const std::set<std::string> left(names.begin(), names.end());
  std::set<std::string> expected = {"A.TXT", "B.BIN", "C.TXT"};
  for (const auto& gone : c.erased) expected.erase(gone);
  EXPECT_EQ(left, expected);
  EXPECT_EQ(PurgeCounters.FilesErased, static_cast<int32_t>(c.erased.size()));
  // Cross references and keywords follow their files.
  const int32_t textFilesErased =
      static_cast<int32_t>(c.erased.count("A.TXT") + c.erased.count("C.TXT"));
  EXPECT_EQ(PurgeCounters.XrefsErased, textFilesErased);
  EXPECT_EQ(PurgeCounters.KeywordsErased, textFilesErased);
  ExpectSoundOnDisk(c.name);
}

const ChangeCase kChangeCases[] = {
    {"extension off both lists",
     [](PurgeTest& t) { static_cast<PurgeChangeTest&>(t).Reconfigure("C", {}, {"BIN"}); },
     {"A.TXT", "C.TXT"}},
    {"extension moved to the other list",
     [](PurgeTest& t) {
       static_cast<PurgeChangeTest&>(t).Reconfigure("C", {}, {"BIN", "TXT"});
     },
     {}},
    {"drive letter out of Drives",
     [](PurgeTest& t) { static_cast<PurgeChangeTest&>(t).Reconfigure("D", {"TXT"}, {"BIN"}); },
     {"A.TXT", "B.BIN", "C.TXT"}},
    {"drive no longer mapped",
     [](PurgeTest& t) { static_cast<PurgeChangeTest&>(t).MapDrives("D=/tmp\n"); },
     {"A.TXT", "B.BIN", "C.TXT"}},
    {"drive folder missing",
     [](PurgeTest& t) {
       auto& p = static_cast<PurgeChangeTest&>(t);
       std::filesystem::rename(p.Drive(), p.Drive().string() + ".away");
     },
     {"A.TXT", "B.BIN", "C.TXT"}},
    {"file no longer an ordinary file",
     [](PurgeTest& t) { static_cast<PurgeChangeTest&>(t).ReplaceWithPipe("B.BIN"); },
     {"B.BIN"}},
    {"folder gone",
     [](PurgeTest& t) {
       std::filesystem::remove_all(static_cast<PurgeChangeTest&>(t).Drive() / "SUB");
     },
     {"C.TXT"}},
};

INSTANTIATE_TEST_SUITE_P(Changes, PurgeChangeTest, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST_F(PurgeTest, ChangedAutoScanFileLosesTheXrefsOfItsOldNumber) {
  Write("A.TXT", "alpha\n");
  Configure("C", {"TXT"}, {});
  Scan();
  const int32_t oldNo = Files()[0].FileNo;
  Write("A.TXT", "alpha omega\n");  // another size: the scan adds it again
  Scan();
  const int32_t newNo = Files()[0].FileNo;
  ASSERT_NE(newNo, oldNo);
  ASSERT_EQ(Xrefs().size(), 3u) << "the old number's cross reference is still there";

  ASSERT_EQ(Purge(), store::kOk);
  ExpectCounters(0, 1, 0);
  for (const auto& [keyNo, fileNo] : Xrefs()) EXPECT_EQ(fileNo, newNo);
  EXPECT_EQ(KeywordsOf(newNo), (std::vector<std::string>{"ALPHA", "OMEGA"}));
  ExpectSoundOnDisk("after the purge");
}

// Keyword T = n + 1 is used by file 5000 and by five files that are gone.
// The XREF entries, in key order: (k, 5000) for k = 1..n, (T, 1..5),
// (T, 5000), (k, 5000) for k = n + 2 .. n + 200. n is chosen so that
// (T, 5000) begins a leaf: once pass 2 has erased (T, 1..5), which ended the
// leaf before, that leaf's separator still reads (T, 5), so the search for
// (T, 0) ends after the last entry of the leaf before.
class KeywordAtNodeStartTest : public PurgeTest {
 protected:
  static constexpr int32_t kKept = 5000;
  void Build(int32_t n) {
    Write("KEEP.TXT", "x");
    Configure("C", {"TXT"}, {});
    AddFileRecord("KEEP.TXT", "C:\\", kKept);
    const int32_t t = n + 1;
    for (int32_t k = 1; k <= n + 200; ++k) {
      char name[11];
      std::snprintf(name, sizeof name, "K%05d", k);
      AddKeyword(name, k);
      if (k == t) {
        for (int32_t f = 1; f <= 5; ++f) AddXref(t, f);
      }
      AddXref(k, kKept);
    }
  }
  // True when (t, 5000) begins a leaf and the leaf before ends in keyword t.
  bool StartsALeaf(int32_t t) {
    // Reading nodes moves the index's cursor; it is rewound afterwards.
    store::IndexFile& index = TheXrefTable->Index(0);
    bool found = false;
    int32_t previousLast = -1;
    bool first = true;
    for (int32_t node = index.FirstLeaf(); node != store::kNone && !found;) {
      if (index.LoadNode(node) != store::kOk) break;
      const store::IndexNode& leaf = index.Node();
      for (int16_t e = 0; e < leaf.Count(); ++e) {
        const auto key = leaf.Key(e);
        const int32_t keyNo = DecodeNumber(key.data());
        if (keyNo == t && DecodeNumber(key.data() + 4) == kKept) {
          found = e == 0 && !first && previousLast == t;
          node = store::kNone;
          break;
        }
        previousLast = keyNo;
      }
      if (node == store::kNone) break;
      first = false;
      node = leaf.Next();
    }
    TheXrefTable->Rewind();
    return found;
  }
  static int32_t DecodeNumber(const uint8_t* p) {
    const uint32_t u =
        (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    return static_cast<int32_t>(u ^ 0x80000000u);
  }
};

TEST_F(KeywordAtNodeStartTest, KeywordStillUsedIsKeptWhenItsEntryBeginsTheNextNode) {
  int32_t n = 0;
  for (int32_t candidate = 1; candidate < 200 && n == 0; ++candidate) {
    StartAfresh();
    Build(candidate);
    if (StartsALeaf(candidate + 1)) n = candidate;
  }
  ASSERT_NE(n, 0) << "no layout puts (T, 5000) at the start of a leaf";
  const int32_t t = n + 1;

  ASSERT_EQ(Purge(), store::kOk);
  ExpectCounters(0, 5, 0);
  EXPECT_EQ(Keywords().size(), static_cast<size_t>(n + 200)) << "every keyword is still used";
  EXPECT_EQ(KeywordsOf(kKept).size(), static_cast<size_t>(n + 200));
  // The case the test stands for: Find and the cursor alone miss the entry.
  catalogue::XrefTable& x = *TheXrefTable;
  x.KeyNo = t;
  x.FileNo = 0;
  EXPECT_NE(x.Find(), store::kOk);
  EXPECT_NE(x.ReadCursor(), store::kOk) << "the search ended after the last entry of a node";
  x.KeyNo = t;
  x.FileNo = 0;
  EXPECT_EQ(x.FindAtOrAfter(), store::kOk);
  EXPECT_EQ(x.KeyNo, t);
  ExpectSoundOnDisk("after the purge");
}

TEST_F(PurgeTest, KeywordWhoseLastXrefGoesInPassTwoGoesInPassThree) {
  // The same purge erases a cross reference and then the keyword it left
  // without any, wherever the keyword sits in the index.
  Write("A.TXT", "zulu\n");
  Write("B.TXT", "alpha\n");
  Configure("C", {"TXT"}, {});
  Scan();
  Remove("A.TXT");
  Remove("B.TXT");
  ASSERT_EQ(Purge(), store::kOk);
  ExpectCounters(2, 2, 2);
  EXPECT_TRUE(Keywords().empty());
}

// Files and folders that change while pass 1 runs, between the disk
// searches of two records: each search sees the disk as it is then, both
// when the folders were written just before the purge and when they had
// settled (their listings then vouched for by their times alone). The fast
// purge looks at the disk once for a run of records (here two): it sees
// the change from the next run on.
TEST_F(PurgeTest, PassOneSeesChangesMadeBetweenItsSearches) {
  for (bool fast : {false, true}) {
    for (bool settled : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << (fast ? "fast, " : "plain, ") << (settled ? "settled" : "just written"));
      LogInTwoFolders(
          {"ALPHA.TXT", "BRAVO.TXT", "CHARLIE.TXT", "DELTA.TXT", "ECHO.TXT", "FOXTROT.TXT"});
      SetFastPurgeEnabled(fast);
      SetSightingRun(2, std::chrono::milliseconds(0));
      if (settled) usleep(2100000);  // past the window of the coarsest file system times

      ChangingView view;
      view.at = 2;
      view.change = [&] {  // after ALPHA and BRAVO were found
        Remove("A/CHARLIE.TXT");
        std::filesystem::remove(drive_ / "A/ECHO.TXT");
        Write("A/echo.txt", "echo again\n");  // the same 8.3 name, spelled otherwise
        std::filesystem::rename(drive_ / "B", drive_ / "B2");
        Write("B/FOXTROT.TXT", "another B\n");
      };
      ASSERT_EQ(Purge(view), store::kOk);
      EXPECT_EQ(FileNames(),
                (std::vector<std::string>{"ALPHA.TXT", "BRAVO.TXT", "ECHO.TXT", "FOXTROT.TXT"}));
      ExpectCounters(2, 2, 2);  // CHARLIE and DELTA, their words only theirs
      ExpectSoundOnDisk("after the purge");
    }
  }
  SetFastPurgeEnabled(true);
  SetSightingRun(0, std::chrono::milliseconds(0));
}

// Folders below others, changed between two runs of the fast purge (runs
// of two records): the first run's look walked into A\SUB and A\SUB\DEEP
// and kept the handles of the folders with folders in them, and the next
// look must see the folders as they are then, as the plain purge's
// searches do.
TEST_F(PurgeTest, PassOneSeesFoldersChangedBelowThoseItWentThrough) {
  struct Case {
    const char* name;
    std::function<void()> change;   // after BRAVO, the second record
    std::vector<std::string> left;  // plain and fast alike
  };
  const std::vector<Case> cases = {
      {"folder on the way replaced by another",
       [this] {
         std::filesystem::rename(drive_ / "A/SUB", drive_ / "A/OLD");
         Write("A/SUB/DEEP/DELTA.TXT", "another delta\n");
       },
       {"ALPHA.TXT", "BRAVO.TXT", "DELTA.TXT", "FOXTROT.TXT"}},
      {"folder below it renamed",
       [this] { std::filesystem::rename(drive_ / "A/SUB/DEEP", drive_ / "A/SUB/LOW"); },
       {"ALPHA.TXT", "BRAVO.TXT", "CHARLIE.TXT", "FOXTROT.TXT"}},
      {"files deleted in the folders it went through",
       [this] {
         Remove("A/SUB/CHARLIE.TXT");
         Remove("A/SUB/DEEP/ECHO.TXT");
       },
       {"ALPHA.TXT", "BRAVO.TXT", "DELTA.TXT", "FOXTROT.TXT"}},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      for (bool settled : {false, true}) {
        SCOPED_TRACE(::testing::Message() << c.name << (fast ? ", fast" : ", plain")
                                          << (settled ? ", settled" : ", just written"));
        StartAfresh();
        std::filesystem::remove_all(drive_);
        std::filesystem::create_directories(drive_);
        // In "File Name" order: A, A\SUB, A\SUB, A\SUB\DEEP, A\SUB\DEEP, A.
        Write("A/ALPHA.TXT", "alpha\n");
        Write("A/SUB/BRAVO.TXT", "bravo\n");
        Write("A/SUB/CHARLIE.TXT", "charlie\n");
        Write("A/SUB/DEEP/DELTA.TXT", "delta\n");
        Write("A/SUB/DEEP/ECHO.TXT", "echo\n");
        Write("A/FOXTROT.TXT", "foxtrot\n");
        Configure("C", {"TXT"}, {});
        Scan();
        SetFastPurgeEnabled(fast);
        SetSightingRun(2, std::chrono::milliseconds(0));
        if (settled) usleep(2100000);  // past the window of the coarsest file system times
        ChangingView view;
        view.at = 2;
        view.change = c.change;
        ASSERT_EQ(Purge(view), store::kOk);
        EXPECT_EQ(FileNames(), c.left);
        ExpectSoundOnDisk(c.name);
      }
    }
  }
  SetFastPurgeEnabled(true);
  SetSightingRun(0, std::chrono::milliseconds(0));
}

// Changes made inside a run of the fast purge, after its look at the disk
// (at the first record, ALPHA) and before the records they touch come up.
// A file seen by the look is kept, as it was there then; one that was not
// is searched for at its record's turn, so no record goes on what the
// disk was like before. A run whose look has aged past its time is looked
// at again. The plain purge searches at each record's turn.
TEST_F(PurgeTest, ChangesWithinALookAheadRun) {
  struct Case {
    const char* name;
    std::function<void()> before;          // before the purge
    std::function<void()> change;          // after the first record
    std::chrono::milliseconds runTime;     // 0: the default
    std::vector<std::string> plain, fast;  // what is left
  };
  const std::vector<std::string> all = {"ALPHA.TXT", "BRAVO.TXT", "CHARLIE.TXT", "DELTA.TXT"};
  const auto noChange = [] {};
  const std::vector<Case> cases = {
      {"file deleted after the look",
       noChange,
       [this] { Remove("A/CHARLIE.TXT"); },
       {},
       {"ALPHA.TXT", "BRAVO.TXT", "DELTA.TXT"},
       all},
      {"file missing at the look and back at its turn",
       [this] { Remove("A/CHARLIE.TXT"); },
       [this] { Write("A/CHARLIE.TXT", "again\n"); },
       {},
       all,
       all},
      {"file missing at the look and still missing",
       [this] { Remove("A/CHARLIE.TXT"); },
       noChange,
       {},
       {"ALPHA.TXT", "BRAVO.TXT", "DELTA.TXT"},
       {"ALPHA.TXT", "BRAVO.TXT", "DELTA.TXT"}},
      {"folder renamed after the look",
       noChange,
       [this] { std::filesystem::rename(drive_ / "B", drive_ / "B2"); },
       {},
       {"ALPHA.TXT", "CHARLIE.TXT"},
       all},
      {"drive folder replaced after the look",
       noChange,
       [this] {
         std::filesystem::rename(drive_, drive_.string() + ".old");
         std::filesystem::create_directories(drive_ / "B");
         Write("B/DELTA.TXT", "another\n");
       },
       {},
       {"ALPHA.TXT", "DELTA.TXT"},
       all},
      {"a look aged past its time is made again",
       noChange,
       [this] {
         Remove("A/CHARLIE.TXT");
         usleep(20000);
       },
       std::chrono::milliseconds(5),
       {"ALPHA.TXT", "BRAVO.TXT", "DELTA.TXT"},
       {"ALPHA.TXT", "BRAVO.TXT", "DELTA.TXT"}},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (fast ? ", fast" : ", plain"));
      LogInTwoFolders(all);
      c.before();
      SetFastPurgeEnabled(fast);
      SetSightingRun(0, c.runTime);
      ChangingView view;
      view.at = 1;
      view.change = c.change;
      ASSERT_EQ(Purge(view), store::kOk);
      EXPECT_EQ(FileNames(), fast ? c.fast : c.plain);
      ExpectSoundOnDisk(c.name);
    }
  }
  SetFastPurgeEnabled(true);
  SetSightingRun(0, std::chrono::milliseconds(0));
}

TEST_F(PurgeTest, CheckedCountShowsAtMultiplesOfTenAndWithEachErase) {
  Write("A.TXT", "alpha bravo charlie delta echo\n");
  for (int i = 0; i < 25; ++i)
    Write("F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".BIN", "b");
  Configure("C", {"TXT"}, {"BIN"});
  Scan();
  Remove("F02.BIN");  // the fourth in name order, after A.TXT, F00.BIN, F01.BIN

  RecordingPurgeView view;
  ASSERT_EQ(Purge(view), store::kOk);
  ExpectCounters(1, 0, 0);
  EXPECT_EQ(view.During(kFilesPass, kPurgeFieldChecked),
            (std::vector<std::string>{"", "4", "10", "20"}))
      << "26 records: shown at the erase and at 10 and 20, not at the end";
  EXPECT_EQ(view.During(kFilesPass, kPurgeFieldErased), (std::vector<std::string>{"", "1"}));
  // Five records each and nothing erased: the count never shows.
  EXPECT_EQ(view.During(kXrefsPass, kPurgeFieldChecked), std::vector<std::string>{""});
  EXPECT_EQ(view.During(kKeywordsPass, kPurgeFieldChecked), std::vector<std::string>{""});
}

TEST_F(PurgeTest, CancelEndsThePassAfterTheRecordInHand) {
  struct Case {
    const char* name;
    int cancelAtPump;
    std::vector<std::string> passes;
    int32_t files, xrefs, keywords;
  };
  // Two files (B deleted), four cross references, four keywords: pumps 1-2
  // are pass 1, 3-6 pass 2, 7-10 pass 3.
  const Case cases[] = {
      {"first record of pass 1", 1, {kFilesPass}, 0, 0, 0},
      {"last record of pass 1", 2, {kFilesPass}, 1, 0, 0},
      {"first record of pass 2", 3, {kFilesPass, kXrefsPass}, 1, 0, 0},
      {"last record of pass 2", 6, {kFilesPass, kXrefsPass}, 1, 2, 0},
      {"first record of pass 3", 7, {kFilesPass, kXrefsPass, kKeywordsPass}, 1, 2, 0},
      {"last record of pass 3", 10, {kFilesPass, kXrefsPass, kKeywordsPass}, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAfresh();
    Write("A.TXT", "alpha beta\n");
    Write("B.TXT", "gamma delta\n");
    Configure("C", {"TXT"}, {});
    Scan();
    Remove("B.TXT");

    RecordingPurgeView view;
    view.cancelAtPump = c.cancelAtPump;
    EXPECT_EQ(Purge(view), store::kFailed);
    EXPECT_EQ(view.pumps, c.cancelAtPump);
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(view.All(kPurgeFieldStatus), c.passes);
    ExpectCounters(c.files, c.xrefs, c.keywords);
    EXPECT_EQ(TheFileInfoTable->CurrentIndex(), catalogue::FileInfoTable::kFileNameIndex);
    ExpectSoundOnDisk(c.name);
  }
}

TEST_F(PurgeTest, LargePurgesLeaveSoundIndexes) {
  // Enough records for index trees of several levels in FILEINFO's name
  // index; erasing them all empties and frees nodes.
  struct Case {
    const char* name;
    int every;  // files whose number is a multiple of this are deleted
  };
  for (const Case& c : {Case{"every third", 3}, Case{"all", 1}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(drive_);
    std::filesystem::create_directories(drive_);
    StartAfresh();
    constexpr int kFiles = 600;
    for (int i = 0; i < kFiles; ++i) {
      Write("D" + std::to_string(i % 7) + "/F" + std::to_string(i) + ".TXT",
            "word" + std::to_string(i) + " common\n");
    }
    Configure("C", {"TXT"}, {});
    Scan();
    ASSERT_EQ(FileNames().size(), static_cast<size_t>(kFiles));
    int deleted = 0;
    for (int i = 0; i < kFiles; i += c.every) {
      Remove("D" + std::to_string(i % 7) + "/F" + std::to_string(i) + ".TXT");
      ++deleted;
    }
    ASSERT_EQ(Purge(), store::kOk);
    const int keywordsErased = deleted + (deleted == kFiles ? 1 : 0);  // COMMON goes with the last
    ExpectCounters(deleted, 2 * deleted, keywordsErased);
    EXPECT_EQ(FileNames().size(), static_cast<size_t>(kFiles - deleted));
    ExpectSoundOnDisk(c.name);
  }
}

}  // namespace
}  // namespace maintenance::testing
