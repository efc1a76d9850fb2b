// Table operations under a failing disk and a crash at every single write.
//
// One small script of adds (enough to split nodes), updates in place and
// with a changed key, deletes, a refused duplicate and a flush runs once per
// write N and per fault kind: the Nth write refused, every write from the
// Nth on refused (a full disk, also with the Nth written in part), and
// everything after the Nth dropped (a crash). Then the table is opened again
// as the next start does, and it must open, every index must agree with the
// data file, every operation answered with 0 must have left its record, and
// a refused write must have been reported. The script runs once with every
// write made at once and once with each operation in a write batch of its
// own, as the disk scan records each file (an operation is answered then
// only once its batch has committed, and a commit that failed ends the
// script, as it ends the scan).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "StoreTestSupport.h"
#include "dos/FaultFiles.h"
#include "store/IndexCheck.h"
#include "store/WriteBehind.h"

namespace store_test {
namespace {

using store::kOk;
using store::kRefusedDuplicate;

enum class Fault { kOnlyNth, kFullDisk, kFullDiskTorn, kCrash };

const char* Name(Fault f) {
  switch (f) {
    case Fault::kOnlyNth:
      return "Nth write refused";
    case Fault::kFullDisk:
      return "full disk from the Nth write";
    case Fault::kFullDiskTorn:
      return "full disk from the Nth write, the Nth half written";
    case Fault::kCrash:
      return "crash after the Nth write";
  }
  return "";
}

// What the file must hold for one name: a payload, or nothing (deleted).
// A name whose last operation failed may hold anything it held before or
// was given, so it is left out.
using Model = std::map<std::string, std::optional<int32_t>>;

struct Step {
  enum Kind { kAdd, kSetPayload, kRename, kDelete, kFlush } kind;
  int file;
  int value;
};

std::string FileName(int i) {
  return "F" + std::to_string(i) + ".TXT";
}

std::vector<Step> Script() {
  std::vector<Step> steps;
  for (int i = 0; i < 30; ++i) steps.push_back({Step::kAdd, i, 100 + i});
  steps.push_back({Step::kFlush, 0, 0});
  for (int i = 0; i < 5; ++i) steps.push_back({Step::kSetPayload, i, 500 + i});
  for (int i = 5; i < 8; ++i) steps.push_back({Step::kRename, i, 40 + i});
  for (int i = 10; i < 15; ++i) steps.push_back({Step::kDelete, i, 0});
  steps.push_back({Step::kAdd, 20, 999});  // the name is held: refused
  for (int i = 30; i < 36; ++i) steps.push_back({Step::kAdd, i, 100 + i});
  return steps;
}

class FaultWalkTest : public StoreTest {
 protected:
  int tried_[4] = {0, 0, 0, 0};

  // Runs the script through seam. model collects what the operations
  // answered with 0 promise; unsure the names whose last operation failed.
  void RunScript(dos::FileApi* seam, const dos::CrashingFiles* crash, Model& model,
                 std::set<std::string>& unsure, bool batched) {
    dos::SetFiles(seam);
    store::SetWriteBatchesEnabled(batched);
    {
      FileLikeTable t;
      for (const Step& step : Script()) {
        std::string name = FileName(step.file);
        store::Status s = kOk;
        std::optional<int32_t> after;
        std::string renamedTo;
        std::optional<store::WriteBatch> batch;
        if (batched && step.kind != Step::kFlush) batch.emplace();
        t.Set(name, "C:\\", step.file);
        switch (step.kind) {
          case Step::kAdd:
            t.Payload = step.value;
            s = t.Add();
            after = step.value;
            break;
          case Step::kSetPayload:
          case Step::kRename:
          case Step::kDelete:
            s = t.Find();
            if (s != kOk) break;
            if (step.kind == Step::kDelete) {
              s = t.Delete();
            } else if (step.kind == Step::kSetPayload) {
              t.Payload = step.value;
              s = t.Update();
              after = step.value;
            } else {
              renamedTo = FileName(step.value);
              after = t.Payload;
              t.Set(renamedTo, "C:\\", step.file, t.Payload);
              s = t.Update();
            }
            break;
          case Step::kFlush:
            (void)t.CloseFiles();
            (void)t.ReopenFiles();
            continue;
        }
        bool stop = false;
        if (batch) {
          const store::Status committed = batch->Commit();
          stop = committed != kOk;
          if (s == kOk) s = committed;
        }
        const bool promised = s == kOk && !(crash && crash->Crashed());
        std::vector<std::string> touched = {name};
        if (!renamedTo.empty()) touched.push_back(renamedTo);
        if (stop) {
          for (const std::string& n : touched) {
            unsure.insert(n);
            model.erase(n);
          }
          break;
        }
        // A refusal changes nothing: the record that holds the name stays.
        if (s == kRefusedDuplicate && step.kind == Step::kAdd) continue;
        if (!promised) {
          for (const std::string& n : touched) {
            unsure.insert(n);
            model.erase(n);
          }
          continue;
        }
        for (const std::string& n : touched) unsure.erase(n);
        if (!renamedTo.empty()) {
          model[name] = std::nullopt;
          model[renamedTo] = after;
        } else {
          model[name] = step.kind == Step::kDelete ? std::nullopt : after;
        }
      }
    }
    dos::SetFiles(nullptr);
    store::SetWriteBatchesEnabled(true);
  }

  // The next start: the table opens, agrees with itself and keeps every
  // promise.
  void CheckRestart(const Model& model, const std::string& label) {
    const size_t reportsBefore = reporter_.messages.size();
    FileLikeTable t;
    ASSERT_TRUE(t.Usable()) << label;
    EXPECT_EQ(reporter_.messages.size(), reportsBefore)
        << label << ": the next start met a fatal error: " << reporter_.messages.back();
    for (const store::IndexVerdict& v : store::CheckIndexes(t)) {
      EXPECT_TRUE(v.ok) << label << ": index " << v.name << ": " << v.detail;
    }
    for (const auto& [name, payload] : model) {
      t.Set(name, "C:\\", 0);
      const store::Status found = t.Find();
      if (payload) {
        EXPECT_EQ(found, kOk) << label << ": " << name << " was answered as written";
        if (found == kOk) {
          EXPECT_EQ(t.Payload, *payload) << label << ": " << name;
        }
      } else {
        EXPECT_NE(found, kOk) << label << ": " << name << " was answered as deleted";
      }
    }
  }
};

TEST_F(FaultWalkTest, EveryWriteOfTheScriptFailingOrCrashingLeavesATableThatOpensAndKeepsItsWord) {
  int cases = 0;
  for (const bool batched : {false, true}) {
    const std::string mode = batched ? "batched, " : "";
    int64_t writes = 0;
    {
      dos::FailingFiles counter(dos::HostFiles(), INT64_MAX, dos::FailingFiles::Mode::kFromNth);
      Model model;
      std::set<std::string> unsure;
      RunScript(&counter, nullptr, model, unsure, batched);
      writes = counter.Writes();
      EXPECT_TRUE(reporter_.messages.empty()) << mode;
      EXPECT_TRUE(unsure.empty()) << mode;
    }
    ASSERT_GT(writes, 60) << mode;
    std::filesystem::remove(FileLikeTable::kData);
    std::filesystem::remove(FileLikeTable::kIndex);

    for (Fault fault : {Fault::kOnlyNth, Fault::kFullDisk, Fault::kFullDiskTorn, Fault::kCrash}) {
      // Left out for batches: a batch of one operation that reuses a free
      // slot writes the slot's whole image in one call, and a disk that tore
      // it in the middle would leave a live record whose tail is the freed
      // one's (its file number still indexed elsewhere). A disk that fills
      // does not refuse a write over bytes it already holds, so only an
      // append can be torn that way, which Open cuts off.
      if (batched && fault == Fault::kFullDiskTorn) continue;
      // A crash after the last write is no crash.
      const int64_t last = fault == Fault::kCrash ? writes - 1 : writes;
      for (int64_t n = 1; n <= last; ++n) {
        const std::string label = mode + std::string(Name(fault)) + ", N = " + std::to_string(n);
        reporter_.messages.clear();
        Model model;
        std::set<std::string> unsure;
        int64_t refused = 0;
        if (fault == Fault::kCrash) {
          dos::CrashingFiles crash(dos::HostFiles(), n);
          RunScript(&crash, &crash, model, unsure, batched);
          EXPECT_TRUE(crash.Crashed()) << label;
        } else {
          dos::FailingFiles failing(dos::HostFiles(), n,
                                    fault == Fault::kOnlyNth ? dos::FailingFiles::Mode::kOnlyNth
                                                             : dos::FailingFiles::Mode::kFromNth,
                                    fault == Fault::kFullDiskTorn);
          RunScript(&failing, nullptr, model, unsure, batched);
          refused = failing.Refused();
          EXPECT_GT(refused, 0) << label;
          EXPECT_FALSE(reporter_.messages.empty()) << label << ": a refused write went unreported";
        }
        CheckRestart(model, label);
        std::filesystem::remove(FileLikeTable::kData);
        std::filesystem::remove(FileLikeTable::kIndex);
        ++cases;
        ++tried_[static_cast<int>(fault)];
        if (HasFailure()) {
          ADD_FAILURE() << "stopped at " << label;
          return;
        }
      }
    }
    std::printf("fault walk %sover %lld writes\n", mode.c_str(), static_cast<long long>(writes));
  }
  RecordProperty("cases", cases);
  std::printf("%d cases (%d refused-Nth, %d full-disk, %d torn full-disk, %d crash)\n", cases,
              tried_[0], tried_[1], tried_[2], tried_[3]);
}

}  // namespace
}  // namespace store_test
