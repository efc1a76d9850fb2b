// Randomized workloads on a two-index table checked against an in-memory
// model, with the files closed and reopened along the way; once more with
// the data file's pages held in memory (a ReadCacheScope over the whole run)
// and writes kept pending in batches of 50 steps, so that every read the
// pages answer is checked against the model too.
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <tuple>

#include "StoreTestSupport.h"
#include "store/IndexCheck.h"
#include "store/ReadCache.h"
#include "store/WriteBehind.h"

namespace store_test {
namespace {

using store::kNone;
using store::kOk;
using store::RecordNo;

// Name and directory together are the key of index 0, file_no is the key of index 1, and payload
// is in neither, so changing it alone moves no index entry.
struct Rec {
  std::string name, dir;
  int32_t file_no = 0, payload = 0;
  bool operator==(const Rec&) const = default;
};

// Answers every question by scanning one map, so it shares no search or ordering code with the
// table it is compared to.
class Model {
 public:
  // Keyed by record number, so iterating it gives the physical order of the table.
  std::map<RecordNo, Rec> records;

  // An update passes its own record as except, since keeping one's name is no collision; an add
  // passes nothing, and kNone matches no record.
  bool NameTaken(const Rec& r, RecordNo except = kNone) const {
    for (const auto& [n, rec] : records) {
      if (n != except && rec.name == r.name && rec.dir == r.dir) return true;
    }
    return false;
  }
  bool FileNoTaken(const Rec& r, RecordNo except = kNone) const {
    for (const auto& [n, rec] : records) {
      if (n != except && rec.file_no == r.file_no) return true;
    }
    return false;
  }
  // The first match is the only one, because a pair already taken is never added to the model.
  std::optional<RecordNo> ByName(const std::string& name, const std::string& dir) const {
    for (const auto& [n, rec] : records) {
      if (rec.name == name && rec.dir == dir) return n;
    }
    return std::nullopt;
  }
  // Index 0 orders by name and then directory, as strings, so F10.TXT comes before F2.TXT; index 1
  // orders by number. Another value, such as the -1 used for the physical walk, leaves the rows in
  // record order.
  std::vector<int32_t> FileNosIn(int16_t index) const {
    std::vector<std::tuple<std::string, std::string, int32_t, RecordNo>> rows;
    for (const auto& [n, rec] : records) rows.emplace_back(rec.name, rec.dir, rec.file_no, n);
    if (index == 0) std::sort(rows.begin(), rows.end());
    if (index == 1) {
      // Comparing the file number alone is enough: no two records share one, so ties cannot make
      // the order uncertain.
      std::sort(rows.begin(), rows.end(),
                [](const auto& a, const auto& b) { return std::get<2>(a) < std::get<2>(b); });
    }
    std::vector<int32_t> out;
    for (const auto& row : rows) out.push_back(std::get<2>(row));
    return out;
  }
};

class Workload : public StoreTest {
 protected:
  // With fileNos at 3000 the numbers run from -750 to 2249, so negative keys must sort below
  // positive ones. Small ranges make collisions and hits frequent. A seed repeats a run only while
  // the order of the draws here stays the same.
  Rec Random(std::mt19937& rng, int names, int fileNos) {
    Rec r;
    r.name = "F" + std::to_string(rng() % names) + ".TXT";
    r.dir = "C:\\D" + std::to_string(rng() % 5);
    r.file_no = static_cast<int32_t>(rng() % fileNos) - fileNos / 4;
    r.payload = static_cast<int32_t>(rng());
    return r;
  }
  static void Load(FileLikeTable& t, const Rec& r) { t.Set(r.name, r.dir, r.file_no, r.payload); }
  static Rec Fields(const FileLikeTable& t) { return {t.Name, t.Directory, t.FileNo, t.Payload}; }
  // Leaves the given index selected and the table past its last record, so callers must select and
  // position again.
  static std::vector<int32_t> Walk(FileLikeTable& t, int16_t index) {
    std::vector<int32_t> seen;
    EXPECT_EQ(t.SelectIndexNo(index), kOk);
    t.Rewind();
    while (t.Next() == kOk) seen.push_back(t.FileNo);
    return seen;
  }
  // Expects one verdict for each of the two indexes, and each must count exactly the live records:
  // an index that is sound in itself but lacks an entry still fails.
  static void ExpectSound(FileLikeTable& t, size_t records, const std::string& when) {
    const auto verdicts = store::CheckIndexes(t);
    ASSERT_EQ(verdicts.size(), 2u);
    for (const auto& v : verdicts) {
      EXPECT_TRUE(v.ok) << when << ": " << v.name << ": " << v.detail;
      EXPECT_EQ(v.records, static_cast<int32_t>(records)) << when;
    }
  }
};

// (seed, pages held and batches)
class ModelTest : public Workload,
                  public ::testing::WithParamInterface<std::tuple<unsigned, bool>> {};

TEST_P(ModelTest, TableAgreesWithAModelThroughRandomOperationsAndReopens) {
  const unsigned seed = std::get<0>(GetParam());
  const bool held = std::get<1>(GetParam());
  std::optional<store::ReadCacheScope> pages;
  std::optional<store::WriteBatch> batch;
  // Declared before the table and so destroyed after it: the pages stay held through every reopen
  // and the final close.
  if (held) pages.emplace();
  std::mt19937 rng(seed);
  Model model;
  auto table = std::make_unique<FileLikeTable>();
  std::vector<RecordNo> live;
  // Rebuilt after each add or delete so that pick never draws a deleted record. pick divides by
  // the size and must not run on an empty list, which is why an empty model always gets an add.
  auto refreshLive = [&] {
    live.clear();
    for (const auto& [n, rec] : model.records) live.push_back(n);
  };
  auto pick = [&]() -> RecordNo { return live[rng() % live.size()]; };
  int added = 0, refused = 0, updated = 0, deleted = 0;

  for (int step = 0; step < 6000; ++step) {
    if (held && step % 50 == 0) {
      // The old batch ends before the next begins, so two never overlap. Batches also span
      // reopens, since only the step number ends them.
      batch.reset();
      batch.emplace();
    }
    // Taken anew each step, because a reopen replaces the table object.
    FileLikeTable& t = *table;
    const std::string at =
        "seed " + std::to_string(seed) + (held ? " held" : "") + " step " + std::to_string(step);
    const unsigned op = rng() % 100;
    if (op < 40 || live.empty()) {  // Add
      const Rec r = Random(rng, 1500, 3000);
      // Decided before Add runs, from the model alone; one taken key of the two is enough for a
      // refusal.
      const bool should = !model.NameTaken(r) && !model.FileNoTaken(r);
      Load(t, r);
      const store::Status s = t.Add();
      ASSERT_EQ(s == kOk, should) << at << " add " << r.name << " " << r.file_no;
      if (s == kOk) {
        // A deleted record's number may come back, but a live one must never be handed out again.
        ASSERT_FALSE(model.records.contains(t.CurrentRecord())) << at;
        model.records[t.CurrentRecord()] = r;
        ++added;
      } else {
        ASSERT_EQ(t.CurrentRecord(), kNone) << at;
        ++refused;
      }
      refreshLive();
    } else if (op < 55) {  // Update, positioned by file number
      const RecordNo n = pick();
      Rec r = model.records[n];
      // Name and directory are blanked, so the comparison of all fields below passes only if Find
      // really loaded the record.
      t.Set("", "", r.file_no);
      ASSERT_EQ(t.SelectIndexNo(1), kOk);
      ASSERT_EQ(t.Find(), kOk) << at;
      ASSERT_EQ(t.CurrentRecord(), n) << at;
      ASSERT_EQ(Fields(t), r) << at;
      // The four cases change no key, only the number, only the name and directory, or everything,
      // so each index is also updated while the other one stays put.
      const Rec other = Random(rng, 1500, 3000);
      switch (rng() % 4) {
        case 0:
          r.payload = other.payload;
          break;
        case 1:
          r.file_no = other.file_no;
          break;
        case 2:
          r.name = other.name, r.dir = other.dir;
          break;
        default:
          r = other;
          break;
      }
      const bool should = !model.NameTaken(r, n) && !model.FileNoTaken(r, n);
      Load(t, r);
      ASSERT_EQ(t.Update() == kOk, should) << at << " update " << n;
      if (should) {
        ASSERT_EQ(t.CurrentRecord(), n) << at << " keeps its number";
        model.records[n] = r;
        ++updated;
      }
      // Read again from the table: after a refused update the record must still hold its old
      // fields, since the model was not changed either.
      ASSERT_EQ(t.Read(n), kOk);
      ASSERT_EQ(Fields(t), model.records[n]) << at;
    } else if (op < 75) {  // Delete, positioned by name
      const RecordNo n = pick();
      // Refers into the model, so it must not be used once the record is erased below.
      const Rec& r = model.records[n];
      t.Set(r.name, r.dir, 0);
      ASSERT_EQ(t.SelectIndexNo(0), kOk);
      ASSERT_EQ(t.Find(), kOk) << at;
      ASSERT_EQ(t.CurrentRecord(), n) << at;
      ASSERT_EQ(t.Delete(), kOk) << at;
      model.records.erase(n);
      refreshLive();
      ++deleted;
    } else if (op < 88) {  // Find by name
      const Rec probe = Random(rng, 1500, 3000);
      t.Set(probe.name, probe.dir, 0);
      ASSERT_EQ(t.SelectIndexNo(0), kOk);
      const auto want = model.ByName(probe.name, probe.dir);
      ASSERT_EQ(t.Find() == kOk, want.has_value()) << at << " find " << probe.name;
      if (want) {
        ASSERT_EQ(t.CurrentRecord(), *want) << at;
        ASSERT_EQ(Fields(t), model.records[*want]) << at;
      }
    } else if (op < 96) {  // FindAtOrAfter by file number
      const int32_t x = static_cast<int32_t>(rng() % 3000) - 750;
      std::optional<int32_t> want;
      for (const auto& [n, rec] : model.records) {
        // Keeps the smallest number not below x: with 5 and 9 present, 6 gives 9, and 10 gives
        // nothing, where the search must fail.
        if (rec.file_no >= x && (!want || rec.file_no < *want)) want = rec.file_no;
      }
      t.Set("", "", x);
      ASSERT_EQ(t.SelectIndexNo(1), kOk);
      ASSERT_EQ(t.FindAtOrAfter() == kOk, want.has_value()) << at << " at or after " << x;
      if (want) {
        ASSERT_EQ(t.FileNo, *want) << at;
      }
    } else if (op < 99) {  // full walks, and one backwards
      for (int16_t index : {int16_t{0}, int16_t{1}}) {
        ASSERT_EQ(Walk(t, index), model.FileNosIn(index)) << at << " index " << index;
      }
      std::vector<int32_t> bySlot;
      ASSERT_EQ(t.SelectIndexNo(store::Table::kPhysicalOrder), kOk);
      t.Rewind();
      while (t.Next() == kOk) bySlot.push_back(t.FileNo);
      ASSERT_EQ(bySlot, model.FileNosIn(-1)) << at;
      ASSERT_EQ(t.SelectIndexNo(1), kOk);
      t.Rewind();
      // Runs off the end on purpose, so that the first Prev delivers the last record and the
      // backward walk covers them all.
      while (t.Next() == kOk) {
      }
      std::vector<int32_t> back;
      while (t.Prev() == kOk) back.push_back(t.FileNo);
      std::reverse(back.begin(), back.end());
      ASSERT_EQ(back, model.FileNosIn(1)) << at << " backwards";
    } else if (rng() % 2) {  // reopen the whole table
      // The old table must be gone before the new one opens the same files.
      table.reset();
      table = std::make_unique<FileLikeTable>();
      ASSERT_FALSE(table->RebuiltAtConstruction()) << at << ": closed cleanly";
    } else {
      t.CloseFiles();
      ASSERT_EQ(t.ReopenFiles(), kOk) << at;
    }
  }
  // Guards against a run that agrees only because it did too little, for instance one where nearly
  // every add was refused.
  EXPECT_GT(added, 1000);
  EXPECT_GT(refused, 50);
  EXPECT_GT(updated, 200);
  EXPECT_GT(deleted, 500);
  // Ends the last batch, so the checks and the final close run with no batch open.
  batch.reset();
  ExpectSound(*table, model.records.size(), "at the end");
  table.reset();
  FileLikeTable reopened;
  ExpectSound(reopened, model.records.size(), "reopened at the end");
}

// Three seeds, each with and without held pages, make six runs.
INSTANTIATE_TEST_SUITE_P(Seeds, ModelTest,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u), ::testing::Bool()));

// Growing and shrinking a deep tree (12 keys a node) lowers leaves below
// their separators and then splits branches above them; no key may be lost
// from Find's reach, and no key may be taken twice.
class AddDeleteTest : public Workload, public ::testing::WithParamInterface<unsigned> {};

TEST_P(AddDeleteTest, EveryLiveRecordStaysReachableByBothIndexes) {
  std::mt19937 rng(GetParam());
  FileLikeTable t;
  std::map<std::pair<std::string, std::string>, Rec> live;
  std::set<int32_t> fileNos;
  int32_t nextFileNo = 0;
  for (int step = 0; step < 5000; ++step) {
    // Below 50 records it always adds; above that, 58 adds to 42 deletes in a hundred steps let
    // the tree grow by some 16 while entries keep leaving it.
    const bool add = live.size() < 50 || rng() % 100 < 58;
    if (add) {
      Rec r = Random(rng, 4000, 1);
      // The counter replaces the drawn number, so a file number never collides and only a name
      // already live has to be skipped.
      r.file_no = nextFileNo++;
      if (live.contains({r.name, r.dir})) continue;
      Load(t, r);
      ASSERT_EQ(t.Add(), kOk) << step;
      live[{r.name, r.dir}] = r;
      fileNos.insert(r.file_no);
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      t.Set(it->second.name, it->second.dir, 0);
      ASSERT_EQ(t.SelectIndexNo(0), kOk);
      ASSERT_EQ(t.Find(), kOk) << step << " " << it->second.name << " " << it->second.dir;
      // Deletes the record the Find above positioned on, so a key lost from index 0 stops the test
      // before this line.
      ASSERT_EQ(t.Delete(), kOk);
      fileNos.erase(it->second.file_no);
      live.erase(it);
    }
  }
  ASSERT_GT(live.size(), 300u);
  ExpectSound(t, live.size(), "after the workload");
  for (const auto& [key, r] : live) {
    t.Set(r.name, r.dir, 0);
    ASSERT_EQ(t.SelectIndexNo(0), kOk);
    ASSERT_EQ(t.Find(), kOk) << r.name << " " << r.dir;
    EXPECT_EQ(t.FileNo, r.file_no);
    t.Set("", "", r.file_no);
    ASSERT_EQ(t.SelectIndexNo(1), kOk);
    ASSERT_EQ(t.Find(), kOk) << r.file_no;
    EXPECT_EQ(std::string(t.Name), r.name);
    // The same name, or the same file number, is refused.
    t.Set(r.name, r.dir, nextFileNo++);
    // The file number is fresh, so only the name index can refuse this one.
    EXPECT_NE(t.Add(), kOk) << r.name << " " << r.dir;
    // Random's names all begin with F, so the NEW name is free and only the file number can be
    // refused.
    t.Set("NEW" + r.name, r.dir, r.file_no);
    EXPECT_NE(t.Add(), kOk) << r.file_no;
  }
  // A refused add must leave nothing behind: an entry kept in the index that did accept its key
  // would put that index's count above the live records.
  ExpectSound(t, live.size(), "after the refused adds");
}

INSTANTIATE_TEST_SUITE_P(Seeds, AddDeleteTest, ::testing::Values(11u, 12u, 13u));

}  // namespace
}  // namespace store_test
