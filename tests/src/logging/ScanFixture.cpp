/*
 * Builds a throwaway drive and catalogue for scan tests, runs scans over them and reads the
 * resulting tables back as plain containers. SetUp must come first, since the other methods use
 * its folders and the open tables; Configure then stores the settings before a scan. The readers
 * step through the same shared table objects that the scan uses, so each rewinds its table before
 * and after reading.
 */
#include "ScanFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "catalogue/EnsureSettings.h"
#include "dos/Profile.h"
#include "logging/DiskScan.h"
#include "services/AppState.h"
#include "support/TempFolder.h"

namespace logging::testing {

using services::TheControlTable;
using services::TheFileInfoTable;
using services::TheKeywordTable;
using services::TheXrefTable;

void ScanFixture::SetUp() {
  // Cases that set up again inside one test start from a clean slate.
  if (folder_) TearDown();
  folder_ = std::make_unique<testsupport::TempFolder>("ferrow-scan");
  root_ = folder_->Path();
  drive_ = root_ / "c";
  catalogue_ = root_ / "catalogue";
  std::filesystem::create_directories(drive_);
  std::filesystem::create_directories(catalogue_);
  {
    // The inner block closes the stream, so the text is on disk before ReloadProfile runs.
    std::ofstream profile(root_ / "profile.ini");
    profile << "[Drives]\nC=" << drive_.string() << "\n";
  }
  ::setenv("FERROW_PROFILE", (root_ / "profile.ini").c_str(), 1);
  dos::ReloadProfile();
  oldCwd_ = std::filesystem::current_path();
  // The tables are opened with no path given, so the catalogue folder must already be the working
  // directory.
  std::filesystem::current_path(catalogue_);
  services::OpenTables();
  catalogue::EnsureSettings(*TheControlTable);
}

void ScanFixture::TearDown() {
  // An empty folder_ means nothing is set up, which makes a second call harmless.
  if (!folder_) return;
  // Tables go first, while their folder still exists, and the working directory moves out before
  // the folder is released.
  services::DestroyTables();
  std::filesystem::current_path(oldCwd_);
  folder_.reset();
  ::unsetenv("FERROW_PROFILE");
  dos::ReloadProfile();
}

void ScanFixture::Write(const std::string& relative, const std::string& bytes) {
  std::filesystem::path path = drive_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void ScanFixture::Configure(const char* drives, std::vector<const char*> autoScan,
                            std::vector<const char*> noScan, int16_t minKeyLength) {
  catalogue::ControlTable& c = *TheControlTable;
  // Zeroing first removes entries left by an earlier, longer list and keeps Drives terminated
  // after strncpy.
  std::memset(c.Drives, 0, sizeof c.Drives);
  std::strncpy(c.Drives, drives, sizeof c.Drives - 1);
  std::memset(c.AutoScanSpecs, 0, sizeof c.AutoScanSpecs);
  std::memset(c.NoScanSpecs, 0, sizeof c.NoScanSpecs);
  for (size_t i = 0; i < autoScan.size(); ++i) std::strcpy(c.AutoScanSpecs[i], autoScan[i]);
  for (size_t i = 0; i < noScan.size(); ++i) std::strcpy(c.NoScanSpecs[i], noScan[i]);
  c.MinKeyLength = minKeyLength;
  // A failed ASSERT here leaves only Configure; the calling test carries on.
  ASSERT_EQ(c.Update(), store::kOk);
}

void ScanFixture::Scan(RecordingView& view) {
  ScanWalk walk;
  ScanDrives(walk, view);
}

std::vector<FileRow> ScanFixture::Files() {
  std::vector<FileRow> rows;
  catalogue::FileInfoTable& t = *TheFileInfoTable;
  (void)t.SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
  t.Rewind();
  while (t.Next() == store::kOk) {
    FileRow row{t.FileName, t.Directory, t.Description, {}, t.Size, t.Time, t.Date, t.FileNo};
    for (const auto& k : t.Keywords) row.Keywords.emplace_back(k);
    rows.push_back(row);
  }
  t.Rewind();
  return rows;
}

std::map<std::string, int32_t> ScanFixture::Keywords() {
  // Rows sharing a name collapse into one entry holding the last KeyNo read.
  std::map<std::string, int32_t> names;
  catalogue::KeywordTable& t = *TheKeywordTable;
  t.Rewind();
  while (t.Next() == store::kOk) names[t.Name] = t.KeyNo;
  t.Rewind();
  return names;
}

std::vector<std::pair<int32_t, int32_t>> ScanFixture::Xrefs() {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  catalogue::XrefTable& t = *TheXrefTable;
  t.Rewind();
  while (t.Next() == store::kOk) pairs.emplace_back(t.KeyNo, t.FileNo);
  t.Rewind();
  return pairs;
}

std::vector<std::string> ScanFixture::KeywordsOf(int32_t fileNo) {
  std::map<int32_t, std::string> byNumber;
  for (const auto& [name, number] : Keywords()) byNumber[number] = name;
  std::vector<std::string> names;
  for (const auto& [keyNo, file] : Xrefs()) {
    // A cross reference whose keyword row is missing adds an empty name instead of being dropped.
    if (file == fileNo) names.push_back(byNumber[keyNo]);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace logging::testing
