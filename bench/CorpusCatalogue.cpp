/*
 * Points drive C at a host folder through a profile, then catalogues that drive with a scan list
 * drawn from its own contents. MapDriveC has to run first, because LogDriveC counts extensions
 * through DOS paths under C:\. LogDriveC ranks those counts, stores the leaders in the shared
 * control record and times the scan alone.
 */
#include "CorpusCatalogue.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dos/DirSearch.h"
#include "dos/Profile.h"
#include "logging/DiskScan.h"
#include "resources/Resources.h"
#include "services/AppState.h"

namespace bench {
namespace {

// Discards the scan's progress, so no display work enters the measured time.
class QuietScan : public logging::ScanView {
 public:
  void ShowField(int, const char*) override {}
  void ShowCompleted() override {}
};

// Adds to counts, so one map gathers the whole recursion. The folder must not be empty, since its
// last character is read.
void CountExtensions(const std::string& folder, std::map<std::string, long>& counts) {
  dos::DirSearch search;
  std::vector<std::string> subfolders;
  const std::string base = folder + (folder.back() == '\\' ? "" : "\\");
  for (int r = search.First(base + "*.*", dos::kAttrDirectory); r == 0; r = search.Next()) {
    const dos::DirEntry& e = search.entry();
    const std::string name = e.name;
    if (e.attrib & dos::kAttrDirectory) {
      // Skips "." and "..", which would otherwise make the recursion endless.
      if (name[0] != '.') subfolders.push_back(base + name);
      continue;
    }
    const size_t dot = name.find('.');
    // README counts under ".", and MAIN.CPP under "CPP".
    counts[dot == std::string::npos ? "." : name.substr(dot + 1)]++;
  }
  for (const std::string& sub : subfolders) CountExtensions(sub, counts);
}

}  // namespace

void MapDriveC(const std::filesystem::path& tree, const std::filesystem::path& work) {
  const std::filesystem::path profile = work / "profile.ini";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // profile is reloaded.
  std::ofstream(profile) << "[Drives]\nC=" << tree.string() << "\n";
  ::setenv("FERROW_PROFILE", profile.c_str(), 1);
  dos::ReloadProfile();
  resources::RegisterResources();
}

void LogDriveC(const char* what) {
  std::map<std::string, long> counts;
  CountExtensions("C:\\", counts);
  std::vector<std::pair<long, std::string>> byCount;
  for (const auto& [ext, n] : counts) byCount.emplace_back(n, ext);
  // Reverse order puts the highest count first; on equal counts, H comes before C.
  std::sort(byCount.rbegin(), byCount.rend());
  catalogue::ControlTable& c = *services::TheControlTable;
  std::strcpy(c.Drives, "C");
  // Clears old entries; strncpy below adds no terminator after a three-letter extension.
  std::memset(c.AutoScanSpecs, 0, sizeof c.AutoScanSpecs);
  size_t listed = 0;
  for (const auto& [n, ext] : byCount) {
    if (listed == 36) break;
    std::strncpy(c.AutoScanSpecs[listed++], ext.c_str(), 3);
  }
  // Measuring with lists the settings did not take would say nothing.
  if (c.Update() != store::kOk) {
    std::fprintf(stderr, "the settings could not be written\n");
    std::exit(1);
  }
  QuietScan view;
  logging::ScanWalk walk;
  const double s = Time([&] { logging::ScanDrives(walk, view); });
  std::printf("logged %s: extensions=%zu listed=%zu seconds=%.1f\n", what, counts.size(), listed,
              s);
}

// Uses a steady clock, so changes to the system time don't distort the result.
double Time(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
