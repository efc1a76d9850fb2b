// A catalogue in a temporary folder with drive C mapped to a fixture tree,
// for tests of the disk scan and keyword extraction. The fixture owns the
// folders, the profile and the shell's five tables while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logging/ScanView.h"
#include "support/TempFolder.h"

namespace logging::testing {

// Remembers what the scan showed, field by field.
class RecordingView : public ScanView {
 public:
  void ShowField(int id, const char* text) override {
    last[id] = text;
    ++updates[id];
  }
  void ShowCompleted() override { ++completed; }
  std::map<int, std::string> last;
  std::map<int, int> updates;
  int completed = 0;
};

struct FileRow {
  std::string FileName, Directory, Description;
  std::vector<std::string> Keywords;
  int32_t Size;
  uint16_t Time, Date;
  int32_t FileNo;
};

class ScanFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file below the drive folder (creating folders on the way).
  void Write(const std::string& relative, const std::string& bytes);
  // Sets the settings' drives and extension lists and stores them.
  void Configure(const char* drives, std::vector<const char*> autoScan,
                 std::vector<const char*> noScan, int16_t minKeyLength = 4);
  // Runs a whole scan into view.
  void Scan(RecordingView& view);
  void Scan() {
    RecordingView view;
    Scan(view);
  }

  std::vector<FileRow> Files();                      // "File Name" order
  std::map<std::string, int32_t> Keywords();         // name -> KeyNo
  std::vector<std::pair<int32_t, int32_t>> Xrefs();  // (KeyNo, FileNo) in index order
  // The keywords linked to a file number, sorted.
  std::vector<std::string> KeywordsOf(int32_t fileNo);

  std::unique_ptr<testsupport::TempFolder> folder_;
  std::filesystem::path root_, drive_, catalogue_;
  std::filesystem::path oldCwd_;
};

}  // namespace logging::testing
