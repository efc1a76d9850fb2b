/*
 * Runs the indexed table against real files and checks its answers, the bytes on disk and the
 * soundness of its indexes. Tests build small tables through the fixture's helpers, change them,
 * close or damage the files, and then walk the indexes or build a new table on what was left. The
 * last two tests play the same random steps through two ways of adding and compare the resulting
 * files. File access, the lock retry time and the block cache size are settings shared by the
 * whole process, so a test that changes one puts a value back for the tests that follow.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>

#include "StoreTestSupport.h"
#include "store/BlockCache.h"
#include "store/IndexCheck.h"
#include "store/Table.h"

namespace store_test {
namespace {

using store::kNone;
using store::kOk;

class TableTest : public StoreTest {
 protected:
  static void AddFile(FileLikeTable& t, const std::string& name, const std::string& dir,
                      int32_t fileNo, int32_t payload = 0) {
    t.Set(name, dir, fileNo, payload);
    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
    // failed but goes on.
    ASSERT_EQ(t.Add(), kOk) << name << " " << dir << " " << fileNo;
  }
  static void ExpectSound(store::Table& t, const char* when) {
    // An empty list of checks passes silently, and a table that could not be opened gives just
    // that, so this alone does not prove that a table works.
    for (const auto& v : store::CheckIndexes(t))
      EXPECT_TRUE(v.ok) << when << ": " << v.name << ": " << v.detail;
  }
  // Leaves the given index selected and the walk at its end. A test that needs another index or a
  // current record must set it up again afterwards.
  static std::vector<int32_t> WalkFileNos(FileLikeTable& t, int16_t index) {
    std::vector<int32_t> seen;
    EXPECT_EQ(t.SelectIndexNo(index), kOk);
    t.Rewind();
    while (t.Next() == kOk) seen.push_back(t.FileNo);
    return seen;
  }
  // FILES.DTA with n records "Fnnn" in C:\, file numbers 1..n.
  static void MakeFiles(int n) {
    // The table goes out of scope on return, so both files are closed before the caller reads,
    // damages or removes them. Adding 1000 keeps the names at four digits, which makes name order
    // and number order agree.
    FileLikeTable t;
    for (int i = 1; i <= n; ++i) AddFile(t, "F" + std::to_string(1000 + i), "C:\\", i);
  }
  // What FindOrAdd stands for: Find, and Add when Find does not answer.
  static store::Status FindThenAdd(PairTable& t, bool& added) {
    // Any answer but kOk counts as a miss. The flag is written only after a miss, so the caller
    // must start it as false.
    store::Status s = t.Find();
    if (s != kOk) {
      s = t.Add();
      added = s == kOk;
    }
    return s;
  }
  // One step's answer, loaded record and number as the two forms are compared.
  static std::string Answer(store::Status s, bool added, const PairTable& t) {
    // A pair added at step 5 into record 3 ends in "+5@3". Met again at step 90 it ends in " 5@3"
    // if the stored record was loaded, because Set had put 90 into the payload.
    return std::to_string(s) + (added ? "+" : " ") + std::to_string(t.Payload) + "@" +
           std::to_string(t.CurrentRecord());
  }
  // A run of pair-table steps in a folder of its own (NAME-fast or
  // NAME-plain): the answers the steps gave, and both files once the steps
  // (which own the table) are done.
  struct PairRun {
    std::vector<std::string> answers;
    std::vector<uint8_t> data;
    std::vector<uint8_t> index;
  };
  template <typename Steps>
  static PairRun RunPairs(const char* name, bool fast, Steps steps) {
    const std::filesystem::path folder = std::string(name) + (fast ? "-fast" : "-plain");
    std::filesystem::create_directory(folder);
    // Both runs use the same file names, so each needs a folder of its own. The path is relative,
    // and the step back to ".." below lets the next run start from the same place.
    std::filesystem::current_path(folder);
    PairRun run;
    steps(run.answers);
    // The table made inside steps is gone by now, so index changes it held in memory have reached
    // the file.
    run.data = FileBytes(PairTable::kData);
    run.index = FileBytes(PairTable::kIndex);
    std::filesystem::current_path("..");
    return run;
  }
  // The fast run answered and wrote what the plain one did, on a tree big
  // enough to have split.
  static void ExpectSameRuns(const PairRun& fast, const PairRun& plain, const char* name,
                             size_t indexBytesAtLeast) {
    EXPECT_EQ(fast.answers, plain.answers) << name;
    EXPECT_TRUE(fast.data == plain.data) << name << ": the data files differ";
    EXPECT_TRUE(fast.index == plain.index) << name << ": the index files differ";
    // Guards the comparison itself: two small indexes of a single node would agree without testing
    // any split.
    EXPECT_GT(plain.index.size(), indexBytesAtLeast) << name << ": too few nodes to split";
  }
};

// Each index reports its own rebuild, one after the other. Progress is shown at every tenth record
// and once more with the total at the end, so 25 records give 10, 20, 25, while 20 records give 20
// twice. Below ten records not even the opening is reported.
TEST_F(TableTest, MissingIndexFileIsRebuiltWithProgressFromTheTenthRecord) {
  struct Case {
    int records;
    std::vector<std::string> per_index;  // events for one index, without the open
  };
  const Case cases[] = {
      {25, {"show 10", "show 20", "show 25", "close"}},
      {20, {"show 10", "show 20", "show 20", "close"}},
      {10, {"show 10", "show 10", "close"}},
      {9, {}},
      {0, {}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(FileLikeTable::kData);
    std::filesystem::remove(FileLikeTable::kIndex);
    MakeFiles(c.records);
    // MakeFiles has just left a good index file; without this removal there would be nothing to
    // rebuild.
    std::filesystem::remove(FileLikeTable::kIndex);
    // Drops what the case before recorded, which would otherwise be compared as well.
    progress_.events.clear();
    FileLikeTable t;
    EXPECT_TRUE(t.RebuiltAtConstruction()) << c.records;
    std::vector<std::string> want;
    for (const char* name : {"File Name", "File No"}) {
      if (c.per_index.empty()) continue;
      want.push_back(std::string("open FILES.DTX / ") + name);
      want.insert(want.end(), c.per_index.begin(), c.per_index.end());
    }
    EXPECT_EQ(progress_.events, want) << c.records << " records";
    ExpectSound(t, "after the rebuild");
    EXPECT_EQ(WalkFileNos(t, 1).size(), static_cast<size_t>(c.records));
  }
}

TEST_F(TableTest, IndexFileIsKeptWhenSoundAndStartedAgainWhenNot) {
  MakeFiles(30);
  // Kept to show further down that throwing away the index leaves the records as they were.
  const auto data = FileBytes(FileLikeTable::kData);
  {
    FileLikeTable t;
    EXPECT_FALSE(t.RebuiltAtConstruction());
  }
  WriteFileBytes(FileLikeTable::kIndex, std::vector<uint8_t>(3000, 0x33));
  {
    FileLikeTable t;
    EXPECT_TRUE(t.RebuiltAtConstruction()) << "not an index file";
    ExpectSound(t, "rebuilt from garbage");
    EXPECT_EQ(WalkFileNos(t, 0).size(), 30u);
  }
  EXPECT_EQ(FileBytes(FileLikeTable::kData), data) << "a rebuild never writes the data file";
  EXPECT_TRUE(reporter_.messages.empty());

  // A data file that had to be created makes any old index file stale.
  std::filesystem::remove(FileLikeTable::kData);
  // The index file still lists 30 records that the new, empty data file does not have.
  FileLikeTable t;
  EXPECT_TRUE(t.RebuiltAtConstruction());
  EXPECT_TRUE(WalkFileNos(t, 0).empty());
  // The old index held this very name and number, so an entry left over from it would refuse the
  // add as a duplicate.
  AddFile(t, "F1001", "C:\\", 1);
}

TEST_F(TableTest, AddRefusedBySecondIndexIsRolledBack) {
  FileLikeTable t;
  AddFile(t, "A.TXT", "C:\\", 1);
  AddFile(t, "B.TXT", "C:\\", 2);
  // The name is new, so the first index takes it; the number 2 belongs to B.TXT, so the second
  // refuses. By then a slot and a name entry exist, and both must be taken back.
  t.Set("C.TXT", "C:\\", 2);
  EXPECT_EQ(t.Add(), store::kFailed);
  EXPECT_EQ(t.CurrentRecord(), kNone);
  t.Set("C.TXT", "C:\\", 99);
  EXPECT_NE(t.Find(), kOk) << "the first index kept nothing";
  const auto b = FileBytes(FileLikeTable::kData);
  // A slot is the 86-byte record with two bytes in front, so the file is 1024 + 3 * 88 = 1288
  // bytes long. The refused record's slot stays in the file.
  EXPECT_EQ(b.size(), 1024u + 3 * (FileLikeTable::kRecordLength + 2)) << "one slot longer";
  EXPECT_EQ(I32At(b, 2), 2) << "that slot is on the free stack";
  // Slot 2 starts at 1024 + 2 * 88 = 1200; these are the two bytes in front of its record.
  EXPECT_EQ(U16At(b, 1024 + 2 * (FileLikeTable::kRecordLength + 2)), 1);
  ExpectSound(t, "after the refused add");
  // With a free number the same name now goes in, and it takes slot 2 instead of making the file
  // longer.
  AddFile(t, "C.TXT", "C:\\", 3);
  EXPECT_EQ(t.CurrentRecord(), 2) << "the slot is used again";
}

// Each case starts from the same three records and edits record 1. The last two rows collide in
// one index each, so a refusal by either must leave the record and both indexes as they were.
TEST_F(TableTest, UpdateKeepsTheRecordNumberAndRefusesAKeyOfAnotherRecord) {
  struct Case {
    const char* name;
    std::string new_name;
    int32_t new_file_no;
    store::Status result;
    int32_t stored_file_no;  // what a walk by record number then finds in record 1
  };
  const Case cases[] = {
      {"payload only", "B.TXT", 2, kOk, 2},
      {"new file number", "B.TXT", 20, kOk, 20},
      {"new name", "Z.TXT", 2, kOk, 2},
      {"both keys new", "Z.TXT", 20, kOk, 20},
      {"name of another record", "A.TXT", 2, store::kFailed, 2},
      {"file number of another record", "B.TXT", 3, store::kFailed, 2},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(FileLikeTable::kData);
    std::filesystem::remove(FileLikeTable::kIndex);
    FileLikeTable t;
    AddFile(t, "A.TXT", "C:\\", 1);
    AddFile(t, "B.TXT", "C:\\", 2, 7);
    AddFile(t, "C.TXT", "C:\\", 3);
    const size_t size = FileBytes(FileLikeTable::kData).size();
    // The number can be 0 here because the name index does not look at it; Find then loads the
    // stored record.
    t.Set("B.TXT", "C:\\", 0);
    ASSERT_EQ(t.SelectIndexNo(0), kOk);
    ASSERT_EQ(t.Find(), kOk);
    ASSERT_EQ(t.CurrentRecord(), 1);
    // Every case writes payload 8 over the stored 7, so the payload read back tells whether the
    // update was stored or refused.
    t.Set(c.new_name, "C:\\", c.new_file_no, 8);
    EXPECT_EQ(t.Update(), c.result) << c.name;
    EXPECT_EQ(FileBytes(FileLikeTable::kData).size(), size) << c.name;
    // Loads the stored record over the edits still in the fields; without it the checks below
    // would look at the test's own values.
    ASSERT_EQ(t.Read(1), kOk);
    EXPECT_EQ(t.FileNo, c.stored_file_no) << c.name;
    EXPECT_EQ(t.Payload, c.result == kOk ? 8 : 7) << c.name;
    // Both indexes lead to record 1 under its stored keys, and only those.
    const std::string storedName = c.result == kOk ? c.new_name : "B.TXT";
    t.Set(storedName, "C:\\", 0);
    ASSERT_EQ(t.SelectIndexNo(0), kOk);
    EXPECT_EQ(t.Find(), kOk) << c.name;
    EXPECT_EQ(t.CurrentRecord(), 1) << c.name;
    // The number index builds its key from FileNo alone, so the empty name and directory do not
    // matter.
    t.Set("", "", c.stored_file_no);
    ASSERT_EQ(t.SelectIndexNo(1), kOk);
    EXPECT_EQ(t.Find(), kOk) << c.name;
    EXPECT_EQ(t.CurrentRecord(), 1) << c.name;
    ExpectSound(t, c.name);
  }
}

TEST_F(TableTest, UpdateAndDeleteNeedACurrentRecord) {
  FileLikeTable t;
  AddFile(t, "A.TXT", "C:\\", 1);
  // Add leaves the new record current, so the walk has to be put back to its start before there is
  // no current record.
  t.Rewind();
  EXPECT_EQ(t.Update(), store::kFailed);
  EXPECT_EQ(t.Delete(), store::kFailed);
  t.Set("NONE", "C:\\", 5);
  EXPECT_EQ(t.Find(), store::kNotFound);
  EXPECT_EQ(t.Update(), store::kFailed) << "a failed Find leaves no current record";
}

TEST_F(TableTest, DeleteRemovesTheEntriesOfTheStoredValuesNotOfTheEdits) {
  FileLikeTable t;
  AddFile(t, "A.TXT", "C:\\", 1);
  AddFile(t, "B.TXT", "C:\\", 2);
  t.Set("A.TXT", "C:\\", 0);
  ASSERT_EQ(t.Find(), kOk);
  // The fields now hold both keys of B.TXT while A.TXT is still the current record. Keys built
  // from the fields would take out B's entries and leave A's pointing at a deleted record.
  t.Set("B.TXT", "C:\\", 2);  // edits naming the other record
  ASSERT_EQ(t.Delete(), kOk);
  EXPECT_EQ(t.CurrentRecord(), kNone);
  EXPECT_EQ(WalkFileNos(t, 0), std::vector<int32_t>{2});
  EXPECT_EQ(WalkFileNos(t, 1), std::vector<int32_t>{2});
  ExpectSound(t, "after the delete");
}

TEST_F(TableTest, FailedFindLeavesTheCursorOnTheNextGreaterKey) {
  FileLikeTable t;
  for (int i : {10, 30, 20, 50}) AddFile(t, "N" + std::to_string(i), "C:\\", i);
  // N25 falls between N20 and N30. The names are added out of order, so the position found comes
  // from the index and not from the order of adding.
  t.Set("N25", "C:\\", 0);
  const char untouched[] = "N25";
  EXPECT_EQ(t.Find(), store::kNotFound);
  EXPECT_STREQ(t.Name, untouched) << "the buffer is not touched";
  // Loads the entry the failed search stopped at without moving on, which is why the Next after it
  // gives 50 and not 30.
  ASSERT_EQ(t.ReadCursor(), kOk);
  EXPECT_EQ(t.FileNo, 30);
  ASSERT_EQ(t.Next(), kOk);
  EXPECT_EQ(t.FileNo, 50);
  EXPECT_NE(t.Next(), kOk);
  // The failed Next has left the cursor behind the last entry, so one step back lands on 50 again.
  ASSERT_EQ(t.Prev(), kOk);
  EXPECT_EQ(t.FileNo, 50);
}

TEST_F(TableTest, FindAtOrAfterCrossesANodeWhoseSeparatorLiesAboveItsKeys) {
  PairTable t;
  // 84 keys split the leaf into 1..42 and 43..84 with separator 42.
  for (int i = 1; i <= 84; ++i) {
    t.Set(i, 0, i);
    ASSERT_EQ(t.Add(), kOk);
  }
  // Removes the two greatest keys of the left leaf. It now ends at 40 while its separator still
  // says 42.
  for (int i : {42, 41}) {
    t.Set(i, 0);
    ASSERT_EQ(t.Find(), kOk);
    ASSERT_EQ(t.Delete(), kOk);
  }
  // (41, 5) lies below the separator 42, so the search goes down to the left leaf, where nothing
  // is as great. Find stops there with no entry under the cursor; FindAtOrAfter goes on to the
  // next leaf and finds 43.
  t.Set(41, 5);
  EXPECT_NE(t.Find(), kOk);
  EXPECT_NE(t.ReadCursor(), kOk) << "the search ended after the first leaf";
  t.Set(41, 5);
  ASSERT_EQ(t.FindAtOrAfter(), kOk);
  EXPECT_EQ(t.A, 43);
  // The search before loaded record 43 into the fields, so the key has to be set anew.
  t.Set(40, 0);
  ASSERT_EQ(t.FindAtOrAfter(), kOk);
  EXPECT_EQ(t.A, 40) << "an exact key is found as it is";
  t.Set(85, 0);
  EXPECT_NE(t.FindAtOrAfter(), kOk) << "nothing at or after the greatest key";
  EXPECT_EQ(t.CurrentRecord(), kNone);
}

TEST_F(TableTest, WalksInKeyOrderAndInSlotOrder) {
  // Added so that the three orders differ: by name the numbers run 2, 1, 3, by number 1, 2, 3, and
  // by slot 3, 2, 1.
  FileLikeTable t;
  AddFile(t, "C", "C:\\", 3);
  AddFile(t, "A", "C:\\", 2);
  AddFile(t, "B", "C:\\", 1);
  EXPECT_EQ(WalkFileNos(t, 0), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(WalkFileNos(t, 1), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(WalkFileNos(t, store::Table::kPhysicalOrder), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(t.CurrentRecord(), 3) << "physical walk ends past the last slot";
  EXPECT_NE(t.Prev(), kOk) << "no Prev in physical order";
}

TEST_F(TableTest, DeletingDuringAWalkVisitsEveryRecordOnce) {
  struct Case {
    int16_t index;
    int every;
  };
  // Deletes every record, or every second or third one, through either index. Deleting all of them
  // empties node after node under the walk, which must neither skip nor repeat an entry.
  const Case cases[] = {{0, 1}, {0, 3}, {1, 1}, {1, 2}};
  for (const Case& c : cases) {
    std::filesystem::remove(FileLikeTable::kData);
    std::filesystem::remove(FileLikeTable::kIndex);
    FileLikeTable t;
    // Names and numbers grow together, so both indexes must give 1 to 300 and one check serves all
    // cases.
    for (int i = 1; i <= 300; ++i) AddFile(t, "F" + std::to_string(1000 + i), "D:\\", i);
    ASSERT_EQ(t.SelectIndexNo(c.index), kOk);
    t.Rewind();
    std::vector<int32_t> seen;
    while (t.Next() == kOk) {
      seen.push_back(t.FileNo);
      if (t.FileNo % c.every == 0) {
        ASSERT_EQ(t.Delete(), kOk);
      }
    }
    ASSERT_EQ(seen.size(), 300u) << c.index << "/" << c.every;
    for (int i = 0; i < 300; ++i) ASSERT_EQ(seen[i], i + 1);
    // Whole-number division gives what was deleted: 300 - 300 / 3 leaves 200, and 300 - 300 / 1
    // leaves none.
    EXPECT_EQ(WalkFileNos(t, c.index).size(), static_cast<size_t>(300 - 300 / c.every));
    ExpectSound(t, "after deleting during a walk");
  }
}

// Unlike a walk by index, a walk by slot does not carry on after a delete. It gives 0 and 1,
// deletes 1, starts over with 0, passes the freed slot and ends with 2 and 3. The loop ends
// because number 1 is met only once.
TEST_F(TableTest, DeleteInSlotOrderStartsTheWalkAgainFromRecordZero) {
  FileLikeTable t;
  for (int i = 0; i < 4; ++i) AddFile(t, "F" + std::to_string(i), "C:\\", i);
  ASSERT_EQ(t.SelectIndexNo(store::Table::kPhysicalOrder), kOk);
  t.Rewind();
  std::vector<int32_t> seen;
  while (t.Next() == kOk) {
    seen.push_back(t.FileNo);
    if (t.FileNo == 1) {
      ASSERT_EQ(t.Delete(), kOk);
    }
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 0, 2, 3}));
}

TEST_F(TableTest, IndexSelectionByNameAndNumber) {
  FileLikeTable t;
  EXPECT_EQ(t.SelectIndex("File No"), kOk);
  EXPECT_EQ(t.CurrentIndex(), 1);
  // -1 is the lowest number accepted. The cases below try its neighbour -2 and 2, which is one
  // past the last index.
  EXPECT_EQ(t.SelectIndexNo(-1), kOk);
  EXPECT_EQ(t.CurrentIndex(), -1);
  EXPECT_TRUE(reporter_.messages.empty());
  struct Case {
    std::function<store::Status(FileLikeTable&)> call;
    const char* message;
  };
  const Case cases[] = {
      {[](FileLikeTable& t) { return t.SelectIndex("file no"); }, "Invalid Index Name"},
      {[](FileLikeTable& t) { return t.SelectIndexNo(2); }, "Invalid Index No"},
      {[](FileLikeTable& t) { return t.SelectIndexNo(-2); }, "Invalid Index No"},
  };
  for (const Case& c : cases) {
    // Assigned in place, because the store was given the address of reporter_ in SetUp.
    reporter_ = RecordingReporter();
    // Selects index 1 anew for each case, so that a refused call which still changed the selection
    // would show.
    ASSERT_EQ(t.SelectIndexNo(1), kOk);
    EXPECT_EQ(c.call(t), store::kFailed) << c.message;
    EXPECT_EQ(reporter_.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(reporter_.ends, 1) << "the program is ended through the reporter";
    EXPECT_EQ(t.CurrentIndex(), 1) << "a refused selection changes nothing";
  }
}

TEST_F(TableTest, DataFileThatCannotBeOpenedIsAFatalErrorNamingItAndTheReason) {
  struct Case {
    const char* name;
    std::function<dos::FileHandle()> prepare;  // returns a handle to close afterwards
    const char* reason;
    const char* file = FileLikeTable::kData;
  };
  const Case cases[] = {
      {"held by another program",
       [] {
         MakeFiles(1);
         // The handle is left open with all sharing denied, so the table's own attempt to open the
         // file is refused until the test closes it.
         return dos::HostFiles().Open(FileLikeTable::kData, dos::Share::kDenyReadWrite);
       },
       "another program", FileLikeTable::kData},
      {"index file held by another program",
       [] {
         MakeFiles(1);
         return dos::HostFiles().Open(FileLikeTable::kIndex, dos::Share::kDenyReadWrite);
       },
       "another program", FileLikeTable::kIndex},
      {"another record length",
       [] {
         // Leaves a data file made for 50-byte records, where the table expects 86. The object
         // closes it at the end of this function, so there is no handle to hand back.
         store::DataFile other(FileLikeTable::kData, 50, store::AccessMode::kDirect,
                               store::kOpenNow);
         return dos::kNoHandle;
       },
       "record length", FileLikeTable::kData},
  };
  // Keeps the waiting on a held file short. The setting is static and would carry over into later
  // tests, so it is set again at the end.
  store::DataFile::SetLockRetryMillis(100);
  for (const Case& c : cases) {
    std::filesystem::remove(FileLikeTable::kData);
    std::filesystem::remove(FileLikeTable::kIndex);
    const dos::FileHandle holder = c.prepare();
    const auto before = FileBytes(FileLikeTable::kData);
    // Asked separately because FileBytes gives the same empty answer for a missing index file and
    // an empty one.
    const bool hadIndex = std::filesystem::exists(FileLikeTable::kIndex);
    const auto indexBefore = FileBytes(FileLikeTable::kIndex);
    reporter_ = RecordingReporter();
    // Declared outside the block so that it outlives the table, whose destructor also runs while
    // the counting is on.
    CountingFiles files;
    {
      FileLikeTable t;
      ASSERT_EQ(reporter_.messages.size(), 1u) << c.name;
      EXPECT_NE(reporter_.messages[0].find(c.file), std::string::npos) << reporter_.messages[0];
      EXPECT_NE(reporter_.messages[0].find(c.reason), std::string::npos) << reporter_.messages[0];
      EXPECT_EQ(reporter_.ends, 1);
      EXPECT_FALSE(t.Usable());
      // Installed only after the constructor has failed, so the attempts to open the files are not
      // counted. From here on even closing and reopening must stay off the disk.
      dos::SetFiles(&files);
      t.Set("A", "B", 1);
      EXPECT_NE(t.Add(), kOk);
      EXPECT_NE(t.Find(), kOk);
      EXPECT_NE(t.FindAtOrAfter(), kOk);
      EXPECT_NE(t.Next(), kOk);
      EXPECT_NE(t.Prev(), kOk);
      EXPECT_NE(t.Delete(), kOk);
      EXPECT_NE(t.Update(), kOk);
      EXPECT_NE(t.RebuildIndexes(), kOk);
      t.Rewind();
      t.CloseFiles();
      EXPECT_NE(t.ReopenFiles(), kOk);
      EXPECT_TRUE(store::CheckIndexes(t).empty());
    }
    dos::SetFiles(nullptr);
    EXPECT_EQ(files.Calls(), 0) << c.name << ": nothing touched after the failure";
    if (holder != dos::kNoHandle) dos::HostFiles().Close(holder);
    EXPECT_EQ(FileBytes(FileLikeTable::kData), before) << c.name;
    EXPECT_EQ(std::filesystem::exists(FileLikeTable::kIndex), hadIndex) << c.name;
    EXPECT_EQ(FileBytes(FileLikeTable::kIndex), indexBefore) << c.name;
  }
  store::DataFile::SetLockRetryMillis(5000);
}

TEST_F(TableTest, DuplicateKeyMetWhileRebuildingIsAFatalError) {
  {
    PairTable t;
    for (int i : {1, 2, 3}) {
      t.Set(7, i);
      ASSERT_EQ(t.Add(), kOk);
    }
  }
  // Record 2 now carries the key of record 0.
  auto b = FileBytes(PairTable::kData);
  // Record 2 starts at 1024 + 2 * 14 = 1052. Two bytes in front of the record and four for A lead
  // to 1058, the lowest byte of B. Changing it from 3 to 1 turns (7, 3) into (7, 1).
  b[1024 + 2 * (PairTable::kRecordLength + 2) + 2 + 4] = 1;
  WriteFileBytes(PairTable::kData, b);
  // The index file still holds three different keys; only a rebuild reads the changed record and
  // meets the duplicate.
  std::filesystem::remove(PairTable::kIndex);
  PairTable t;
  EXPECT_EQ(reporter_.messages, std::vector<std::string>{store::Table::kDuplicateRebuildText});
  EXPECT_EQ(reporter_.ends, 1);
  EXPECT_EQ(FileBytes(PairTable::kData), b);
}

TEST_F(TableTest, IndexChangesReachTheDiskOnlyWhenTheFilesAreClosed) {
  FileLikeTable t;
  AddFile(t, "A", "C:\\", 1);
  // Closing and reopening gets the first record's index changes out of the way, so the count
  // starts with a clean index file.
  t.CloseFiles();
  ASSERT_EQ(t.ReopenFiles(), kOk);
  CountingFiles files;
  dos::SetFiles(&files);
  for (int i = 2; i <= 6; ++i) AddFile(t, "F" + std::to_string(i), "C:\\", i);
  // Each Add: one slot image and one head for the data file; the index file
  // sees only its dirty mark, once.
  EXPECT_EQ(files.writes, 5 * 2 + 1);
  files.Reset();
  t.CloseFiles();
  // The two dirty leaves lie next to each other in the file: one write.
  EXPECT_EQ(files.writes, 2) << "two dirty leaves written back, then the mark cleared";
  // Two leaves of 1024 bytes go out as one write of 2048, and the 4-byte mark comes last. In that
  // order a run that stops in between leaves the mark set, and the index is rebuilt.
  EXPECT_EQ(files.write_lengths, (std::vector<uint32_t>{2048, 4}));
  dos::SetFiles(nullptr);
  EXPECT_EQ(I32At(FileBytes(FileLikeTable::kIndex), store::IndexFile::kDirtyMarkOffset), 0);
  ASSERT_EQ(t.ReopenFiles(), kOk);
  EXPECT_EQ(WalkFileNos(t, 1), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(TableTest, CloseAfterConstructionLeavesTheTableClosedUntilReopened) {
  // The files exist beforehand, so the walk after reopening has three records to find.
  MakeFiles(3);
  FileLikeTable t(store::kCloseAfterConstruction);
  EXPECT_FALSE(t.IsOpen());
  EXPECT_NE(t.Next(), kOk);
  ASSERT_EQ(t.ReopenFiles(), kOk);
  EXPECT_EQ(WalkFileNos(t, 0).size(), 3u);
  t.Clear();
  EXPECT_EQ(t.FileNo, 0);
  EXPECT_EQ(t.Name[0], '\0');
}

// A child process adds records until it is killed: the index file it leaves
// carries the dirty mark, and the next table rebuilds it from the data file.
TEST_F(TableTest, IndexLeftByAKilledRunIsRebuilt) {
  // The pipe lets the parent wait until the child has added 3000 records, so the kill comes in the
  // middle of real work and not before it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    FileLikeTable t;
    for (int i = 1;; ++i) {
      // 100003 is prime, so the first 100003 steps give different names, scattered over the index
      // instead of growing: step 1 gives F7919 and step 13 gives F2944.
      t.Set("F" + std::to_string(i * 7919 % 100003), "C:\\D" + std::to_string(i % 17), i);
      // _exit leaves without running destructors or the test program's own exit work, which
      // belongs to the parent.
      if (t.Add() != kOk) _exit(3);
      if (i == 3000) {
        const char go = 'g';
        if (write(ready[1], &go, 1) != 1) _exit(4);
      }
    }
  }
  // With the parent's own write end still open, the read below would wait for ever if the child
  // died early. Once it is closed, the read returns 0 and the test fails.
  close(ready[1]);
  char go = 0;
  ASSERT_EQ(read(ready[0], &go, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // Shows that the signal ended the child, not one of its own exits with 3 or 4.
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_NE(I32At(FileBytes(FileLikeTable::kIndex), store::IndexFile::kDirtyMarkOffset), 0);
  FileLikeTable t;
  EXPECT_TRUE(t.RebuiltAtConstruction());
  ExpectSound(t, "after the killed run");
  const size_t live = WalkFileNos(t, 1).size();
  // The child went on adding after it sent its byte, so the exact number is not known, only that
  // it is at least 3000.
  EXPECT_GE(live, 3000u);
  // Negative numbers and a directory of their own keep these records clear of every key the child
  // may have written.
  for (int i = 0; i < 200; ++i) AddFile(t, "NEW" + std::to_string(i), "E:\\", -1 - i);
  ExpectSound(t, "after more adds");
  EXPECT_EQ(WalkFileNos(t, 0).size(), live + 200);
}

TEST_F(TableTest, CleanlyClosedIndexFileIsNotRebuilt) {
  MakeFiles(50);
  EXPECT_EQ(I32At(FileBytes(FileLikeTable::kIndex), store::IndexFile::kDirtyMarkOffset), 0);
  progress_.events.clear();
  FileLikeTable t;
  EXPECT_FALSE(t.RebuiltAtConstruction());
  EXPECT_TRUE(progress_.events.empty());
}

// FindOrAdd against Find followed by Add where Find missed: the same
// answers, the same records loaded, and the same files byte for byte, over
// enough pairs (a third of them repeats) to split leaves and branches, with
// deletions in between, in the classic pool and in a large one.
TEST_F(TableTest, FindOrAddWritesTheFilesThatFindThenAddWrite) {
  struct Case {
    const char* name;
    int32_t cacheMegabytes;
    int32_t cacheSlots;  // a large pool this small runs full
    bool deletes;
  };
  constexpr Case kCases[] = {{"classic", 0, 0, false},
                             {"large", 64, 0, false},
                             {"large-deletes", 64, 0, true},
                             {"large-full", 64, 40, true}};
  const auto run = [](const Case& c, bool fast) {
    return RunPairs(c.name, fast, [&](std::vector<std::string>& answers) {
      PairTable t;
      // A fixed seed gives the plain and the fast run the same steps, without which their files
      // could not be compared.
      std::mt19937 rng(7);
      for (int i = 0; i < 6000; ++i) {
        // Gives 900 * 6 = 5400 possible pairs, with first numbers from -450 to 449, so keys of
        // both signs are mixed. The payload is the step number and tells which step stored the
        // record.
        t.Set(static_cast<int32_t>(rng() % 900) - 450, static_cast<int32_t>(rng() % 6), i);
        bool added = false;
        const store::Status s = fast ? t.FindOrAdd(added) : FindThenAdd(t, added);
        answers.push_back(Answer(s, added, t));
        // At every fifth step, deletes the record just found or added, so freed slots and thinned
        // nodes are used again by later adds.
        if (c.deletes && i % 5 == 4 && s == kOk) {
          EXPECT_EQ(t.Delete(), kOk);
        }
      }
      ExpectSound(t, c.name);
    });
  };
  for (const Case& c : kCases) {
    // Set before the run builds its table. Both runs of a case get the same pool, so only the way
    // of adding differs.
    store::BlockCache::SetCapacityMegabytes(c.cacheMegabytes);
    store::BlockCache::SetCapacitySlots(c.cacheSlots);
    const PairRun plain = run(c, false);
    ExpectSameRuns(run(c, true), plain, c.name, 1024u * 40);
  }
  // The pool settings are static and would otherwise stay in force for later tests.
  store::BlockCache::SetCapacityMegabytes(store::BlockCache::kDefaultMegabytes);
  store::BlockCache::SetCapacitySlots(0);
}

// FindOrAdd given leaf hints against Find followed by Add: whatever node a
// hint names (the leaf the key's neighbour went into, as the scan gives
// them; one that split since; any node at all: the header, branches, freed
// nodes, nodes past the end, a leaf of the file's other index) the answers
// and the files are those of the plain calls.
TEST_F(TableTest, FindOrAddWithLeafHintsWritesTheFilesThatFindThenAddWrite) {
  struct Case {
    const char* name;
    int32_t cacheSlots;  // 0: a 64 MB pool
    bool scanOrder;      // pairs as a scan makes them: the second number grows
    int anyNodeIn;       // one hint in this many names any node (0: none)
    bool deletes;
    bool twoIndexes;
  };
  constexpr Case kCases[] = {{"scan-order", 0, true, 0, false, false},
                             {"scan-order-any", 0, true, 3, false, false},
                             {"random-deletes", 0, false, 2, true, false},
                             {"scan-order-deletes-full", 40, true, 4, true, false},
                             {"two-indexes", 0, true, 2, true, true}};
  const auto run = [](const Case& c, bool fast) {
    return RunPairs(c.name, fast, [&](std::vector<std::string>& answers) {
      PairTable t(store::kStayOpen, c.twoIndexes);
      std::mt19937 rng(11);
      // Remembers, for each first number, the leaf its last pair went to. kNone stands for a
      // number not met so far.
      std::vector<int32_t> leafOf(600, kNone);
      for (int i = 0; i < 8000; ++i) {
        const int32_t a = static_cast<int32_t>(rng() % 600);
        // In scan order the second number goes up by one every 40 steps, from 0 to 199. A new pair
        // then sorts right behind the earlier pairs of the same first number, and the remembered
        // leaf is usually close.
        const int32_t b = c.scanOrder ? i / 40 : static_cast<int32_t>(rng() % 40);
        t.Set(a - 300, b, i);
        // Both runs draw the same numbers.
        const int32_t anyNode = static_cast<int32_t>(rng() % 420) - 4;
        // Drawn outside the branch on fast, though only the fast run uses it. A draw made in one
        // run alone would put the two sequences out of step.
        const bool useAny = c.anyNodeIn > 0 && rng() % c.anyNodeIn == 0;
        bool added = false;
        store::Status s;
        if (fast) {
          // Goes in as the hint and comes back as the leaf to remember for this first number. It
          // is kept only after success, and a wrong hint may change the work done but not the
          // result.
          int32_t leaf = useAny ? anyNode : leafOf[a];
          s = t.FindOrAdd(added, leaf);
          if (s == kOk) leafOf[a] = leaf;
        } else {
          s = FindThenAdd(t, added);
        }
        answers.push_back(Answer(s, added, t));
        // Deletes at every seventh step, so remembered leaves can lose entries or be freed before
        // their hint is used again.
        if (c.deletes && i % 7 == 6 && s == kOk) {
          EXPECT_EQ(t.Delete(), kOk);
        }
      }
      ExpectSound(t, c.name);
    });
  };
  for (const Case& c : kCases) {
    // Each case has 64 MB; the case with 40 slots keeps the pool full, so nodes have to leave it
    // while hints still name them.
    store::BlockCache::SetCapacityMegabytes(64);
    store::BlockCache::SetCapacitySlots(c.cacheSlots);
    const PairRun plain = run(c, false);
    ExpectSameRuns(run(c, true), plain, c.name, 1024u * 100);
  }
  store::BlockCache::SetCapacityMegabytes(store::BlockCache::kDefaultMegabytes);
  store::BlockCache::SetCapacitySlots(0);
}

}  // namespace
}  // namespace store_test
