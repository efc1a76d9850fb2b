// A write the disk refuses during a scan (a full disk) is reported and ends
// the walk instead of being retried: the file-number retry takes only the
// refusal of a number in use, and a keyword or cross reference that was not
// stored is neither counted nor linked.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ScanFixture.h"
#include "dos/FileApi.h"
#include "logging/DiskScan.h"
#include "logging/ScanCounters.h"
#include "services/AppState.h"
#include "store/ErrorReporter.h"
#include "store/WriteBehind.h"

namespace logging::testing {
namespace {

// Fails every write to one file, as a full disk does, once armed.
class FullDiskFor : public dos::FileApiWrapper {
 public:
  explicit FullDiskFor(std::string name) : FileApiWrapper(dos::HostFiles()), name_(name) {}
  dos::FileHandle Open(const std::string& path, dos::Share share) override {
    return Note(path, inner_.Open(path, share));
  }
  dos::FileHandle Create(const std::string& path, dos::Share share) override {
    return Note(path, inner_.Create(path, share));
  }
  int32_t Write(dos::FileHandle h, const void* src, uint32_t length) override {
    if (Refused(h)) return -1;
    return inner_.Write(h, src, length);
  }
  int32_t WriteAt(dos::FileHandle h, const void* src, uint32_t length, int32_t offset) override {
    if (Refused(h)) return -1;
    return inner_.WriteAt(h, src, length, offset);
  }
  bool armed = false;
  int refused = 0;

 private:
  dos::FileHandle Note(const std::string& path, dos::FileHandle h) {
    if (h != dos::kNoHandle) names_[h] = path;
    return h;
  }
  bool Refused(dos::FileHandle h) {
    if (!armed || names_[h] != name_) return false;
    ++refused;
    return true;
  }
  std::string name_;
  std::map<dos::FileHandle, std::string> names_;
};

class RecordingReporter : public store::ErrorReporter {
 public:
  void ReportError(std::string_view text) override { texts.emplace_back(text); }
  void EndProgram() override {}
  std::vector<std::string> texts;
};

using ScanFailureTest = ScanFixture;

TEST_F(ScanFailureTest, RefusedWritesEndTheWalkAndNothingUnstoredIsCounted) {
  for (int i = 0; i < 20; ++i) {
    Write("F" + std::to_string(i) + ".TXT", "alpha beta word" + std::to_string(i) + "\n");
  }
  Configure("C", {"TXT"}, {});
  for (const char* target : {"FILEINFO.DTA", "KEYWORD.DTA", "XREF.DTA"}) {
    for (const bool batches : {false, true}) {
      SCOPED_TRACE(std::string(target) + (batches ? ", writes batched" : ", writes at once"));
      store::SetWriteBatchesEnabled(batches);
      services::DestroyTables();
      for (const char* name : {"FILEINFO", "KEYWORD", "XREF"}) {
        std::filesystem::remove(catalogue_ / (std::string(name) + ".DTA"));
        std::filesystem::remove(catalogue_ / (std::string(name) + ".DTX"));
      }
      FullDiskFor disk(target);
      RecordingReporter reporter;
      dos::SetFiles(&disk);
      store::SetErrorReporter(&reporter);
      services::OpenTables();
      services::TheControlTable->Key = 0;
      ASSERT_EQ(services::TheControlTable->Find(), store::kOk);
      disk.armed = true;
      Scan();  // returns: nothing is retried for ever
      disk.armed = false;
      services::DestroyTables();
      store::SetErrorReporter(nullptr);
      dos::SetFiles(nullptr);

      EXPECT_GT(disk.refused, 0);
      ASSERT_FALSE(reporter.texts.empty());
      EXPECT_NE(reporter.texts[0].find(target), std::string::npos) << reporter.texts[0];
      services::OpenTables();
      if (std::strcmp(target, "FILEINFO.DTA") != 0 && !batches) {
        // Every keyword and cross reference counted is stored.
        EXPECT_EQ(Keywords().size(), static_cast<size_t>(Counters.KeywordsAdded));
        EXPECT_EQ(Xrefs().size(), static_cast<size_t>(Counters.XrefsAdded));
      }
      EXPECT_LT(Files().size(), 20u);
    }
  }
  store::SetWriteBatchesEnabled(true);
}

}  // namespace
}  // namespace logging::testing
