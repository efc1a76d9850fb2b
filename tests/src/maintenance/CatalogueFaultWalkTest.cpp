// The program's own operations under a failing disk and a crash at every
// single write: a small scan, a File Maintenance save and a purge.
//
// For each operation the writes of one clean run are counted; then, for
// every write N, the catalogue is put back as it was before the operation,
// the operation runs again with the Nth write refused, with every write from
// the Nth on refused (a full disk) or with everything after the Nth dropped
// (a crash), the tables are closed as the program's end closes them, and
// the next start opens the catalogue. It must open without a fatal error,
// every index must agree with its data file, no record whole on the disk
// may be lost, and an operation that ended without reporting a failure must
// have left all it did.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "MaintenanceFixture.h"
#include "catalogue/EnsureSettings.h"
#include "catalogue/TextField.h"
#include "dos/FaultFiles.h"
#include "search/FileMaintenanceDialog.h"
#include "services/AppState.h"
#include "store/Bytes.h"
#include "store/ErrorReporter.h"
#include "store/IndexCheck.h"
#include "store/RebuildProgress.h"

namespace maintenance::testing {
namespace {

namespace fs = std::filesystem;
using services::TheFileInfoTable;

class Reporter : public store::ErrorReporter, public store::RebuildProgress {
 public:
  void ReportError(std::string_view text) override { errors.emplace_back(text); }
  void EndProgram() override {}
  void ReportRepair(std::string_view text) override { repairs.emplace_back(text); }
  void Open(std::string_view, std::string_view) override {}
  void Show(int32_t) override {}
  void Close() override {}
  std::vector<std::string> errors, repairs;
};

enum class Fault { kOnlyNth, kFullDisk, kCrash };

const char* Name(Fault f) {
  return f == Fault::kOnlyNth    ? "Nth write refused"
         : f == Fault::kFullDisk ? "full disk from the Nth write"
                                 : "crash after the Nth write";
}

constexpr const char* kFiles[] = {"CONTROL.DTA", "CONTROL.DTX", "FILEINFO.DTA", "FILEINFO.DTX",
                                  "KEYWORD.DTA", "KEYWORD.DTX", "XREF.DTA",     "XREF.DTX",
                                  "MATCH.DTA",   "MATCH.DTX"};

// The whole live slots of a data file as it lies on the disk.
std::multiset<std::string> LiveSlots(const std::string& name, size_t slot) {
  std::ifstream in(name, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), {});
  std::multiset<std::string> live;
  for (size_t at = 1024; at + slot <= b.size(); at += slot) {
    if (!(b[at] == 1 && b[at + 1] == 0)) live.insert(b.substr(at + 2, slot - 2));
  }
  return live;
}

constexpr size_t kSlots[] = {0, 0, 199, 0, 17, 0, 10, 0, 86, 0};

class CatalogueFaultWalkTest : public MaintenanceFixture {
 protected:
  void SetUp() override {
    MaintenanceFixture::SetUp();
    store::SetErrorReporter(&reporter_);
    store::SetRebuildProgress(&reporter_);
    Configure("C", {"TXT"}, {"EXE"}, 3);
    Write("DOCS/ALPHA.TXT", "alpha beta gamma delta\nepsilon zeta\n");
    Write("DOCS/BETA.TXT", "beta gamma omega\n");
    Write("TOOLS/RUN.EXE", "binary");
    Write("NOTES.TXT", "alpha notes kept here\n");
  }
  void TearDown() override {
    dos::SetFiles(nullptr);
    MaintenanceFixture::TearDown();
    store::SetErrorReporter(nullptr);
    store::SetRebuildProgress(nullptr);
  }

  void Snapshot() {
    services::DestroyTables();
    saved_.clear();
    for (const char* f : kFiles) {
      std::ifstream in(catalogue_ / f, std::ios::binary);
      saved_[f] = std::string((std::istreambuf_iterator<char>(in)), {});
    }
  }
  void Restore() {
    for (const char* f : kFiles) {
      std::ofstream(catalogue_ / f, std::ios::binary | std::ios::trunc) << saved_[f];
    }
  }

  // Runs op once per N and fault; op answers whether it ended without a
  // reported failure, and check then looks for what it promised.
  void Walk(const char* what, const std::function<bool()>& op,
            const std::function<void(const std::string&)>& promised) {
    Snapshot();
    int64_t writes = 0;
    {
      Restore();
      services::OpenTables();
      dos::FailingFiles counter(dos::HostFiles(), INT64_MAX, dos::FailingFiles::Mode::kFromNth);
      dos::SetFiles(&counter);
      EXPECT_TRUE(op()) << what << " fails without a fault";
      services::DestroyTables();
      dos::SetFiles(nullptr);
      writes = counter.Writes();
    }
    ASSERT_GT(writes, 0);
    for (Fault fault : {Fault::kOnlyNth, Fault::kFullDisk, Fault::kCrash}) {
      const int64_t last = fault == Fault::kCrash ? writes - 1 : writes;
      for (int64_t n = 1; n <= last; ++n) {
        const std::string label =
            std::string(what) + ", " + Name(fault) + ", N = " + std::to_string(n);
        Restore();
        reporter_.errors.clear();
        services::OpenTables();
        bool clean = false;
        if (fault == Fault::kCrash) {
          dos::CrashingFiles crash(dos::HostFiles(), n);
          dos::SetFiles(&crash);
          (void)op();
          services::DestroyTables();
          dos::SetFiles(nullptr);
        } else {
          dos::FailingFiles failing(dos::HostFiles(), n,
                                    fault == Fault::kOnlyNth ? dos::FailingFiles::Mode::kOnlyNth
                                                             : dos::FailingFiles::Mode::kFromNth);
          dos::SetFiles(&failing);
          clean = op() && reporter_.errors.empty();
          services::DestroyTables();
          dos::SetFiles(nullptr);
          EXPECT_FALSE(reporter_.errors.empty()) << label << ": a refused write went unreported";
        }
        std::vector<std::multiset<std::string>> onDisk;
        for (size_t f = 0; f < std::size(kFiles); ++f) {
          onDisk.push_back(kSlots[f] ? LiveSlots(kFiles[f], kSlots[f])
                                     : std::multiset<std::string>{});
        }
        // The next start.
        reporter_.errors.clear();
        services::OpenTables();
        ASSERT_TRUE(reporter_.errors.empty()) << label << ": " << reporter_.errors.front();
        for (store::Table* t : {static_cast<store::Table*>(services::TheFileInfoTable.get()),
                                static_cast<store::Table*>(services::TheKeywordTable.get()),
                                static_cast<store::Table*>(services::TheXrefTable.get()),
                                static_cast<store::Table*>(services::TheControlTable.get())}) {
          ASSERT_TRUE(t->Usable()) << label;
          for (const store::IndexVerdict& v : store::CheckIndexes(*t)) {
            EXPECT_TRUE(v.ok) << label << ": " << t->FileName() << " " << v.name << ": "
                              << v.detail;
          }
        }
        services::DestroyTables();
        for (size_t f = 0; f < std::size(kFiles); ++f) {
          if (!kSlots[f]) continue;
          const std::multiset<std::string> after = LiveSlots(kFiles[f], kSlots[f]);
          for (const std::string& record : onDisk[f]) {
            EXPECT_TRUE(after.count(record))
                << label << ": a record of " << kFiles[f] << " was lost";
          }
        }
        services::OpenTables();
        if (clean) promised(label);
        services::DestroyTables();
        ++cases_[static_cast<int>(fault)];
        if (HasFailure()) {
          ADD_FAILURE() << "stopped at " << label;
          return;
        }
      }
    }
    std::printf("%s: %lld writes, cases %d refused-Nth, %d full-disk, %d crash\n", what,
                static_cast<long long>(writes), cases_[0], cases_[1], cases_[2]);
    cases_[0] = cases_[1] = cases_[2] = 0;
    services::OpenTables();
  }

  Reporter reporter_;
  std::map<std::string, std::string> saved_;
  int cases_[3] = {0, 0, 0};
};

TEST_F(CatalogueFaultWalkTest, ASmallScanAtEveryWrite) {
  Walk(
      "scan",
      [this] {
        Scan();
        return true;
      },
      [this](const std::string& label) {
        EXPECT_EQ(Files().size(), 4u) << label;
        EXPECT_EQ(Keywords().count("OMEGA"), 1u) << label;
        EXPECT_FALSE(KeywordsOf(Files()[0].FileNo).empty()) << label;
      });
}

TEST_F(CatalogueFaultWalkTest, AFileMaintenanceSaveAtEveryWrite) {
  Scan();
  char name[13] = {}, dir[65] = {};
  catalogue::SetText(name, "BETA.TXT");
  catalogue::SetText(dir, "C:\\DOCS");
  const std::vector<std::string> boxes = {"SAVED", "WORDS", "", "BETA"};
  Walk(
      "File Maintenance save",
      [&] { return search::SaveFileEntry(name, dir, "a description", boxes); },
      [&](const std::string& label) {
        ASSERT_TRUE(search::FindFileByName(name, dir)) << label;
        EXPECT_EQ(catalogue::TextOf(TheFileInfoTable->Description), "a description") << label;
        EXPECT_EQ(catalogue::TextOf(TheFileInfoTable->Keywords[0]), "SAVED") << label;
        const int32_t fileNo = TheFileInfoTable->FileNo;
        const std::vector<std::string> linked = KeywordsOf(fileNo);
        for (const char* k : {"SAVED", "WORDS", "BETA"}) {
          EXPECT_TRUE(std::count(linked.begin(), linked.end(), k)) << label << ": " << k;
        }
      });
}

TEST_F(CatalogueFaultWalkTest, APurgeAtEveryWrite) {
  Scan();
  fs::remove(drive_ / "DOCS" / "ALPHA.TXT");
  fs::remove(drive_ / "NOTES.TXT");
  Walk(
      "purge",
      [] {
        RecordingPurgeView view;
        return RunPurge(view) == store::kOk;
      },
      [this](const std::string& label) {
        EXPECT_EQ(Files().size(), 2u) << label;
        EXPECT_EQ(Keywords().count("EPSILON"), 0u) << label;
      });
}

}  // namespace
}  // namespace maintenance::testing
