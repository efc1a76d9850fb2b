// Whole-program benchmark of Log Disk(s): logs a corpus folder from a fresh
// catalogue with every extension of the corpus on the Auto Scan list, then
// again with nothing changed, then (fresh again) with the same extensions on
// the No Scan list. Prints one line per run: files, bytes, seconds, files/s,
// MB/s, peak memory, and the KEYWORD and XREF record counts.
//
//   log_bench CORPUS_DIR WORK_DIR
//
// The scan runs exactly as in the program, with a headless window system so
// that every pump after every word start costs what it costs there.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catalogue/EnsureSettings.h"
#include "display/HeadlessDisplay.h"
#include "dos/DirSearch.h"
#include "dos/Profile.h"
#include "logging/DiskScan.h"
#include "logging/ScanCounters.h"
#include "services/AppState.h"
#include "win/Windows.h"

namespace {

namespace fs = std::filesystem;
using services::TheControlTable;

class QuietView : public logging::ScanView {
 public:
  void ShowField(int, const char*) override {}
  void ShowCompleted() override {}
};

// Extensions of the 8.3 names the scan will see, most frequent first.
void CountExtensions(const std::string& folder, std::map<std::string, long>& counts, long& files,
                     long long& bytes) {
  dos::DirSearch search;
  std::vector<std::string> subfolders;
  std::string pattern = folder + (folder.back() == '\\' ? "*.*" : "\\*.*");
  for (int r = search.First(pattern, dos::kAttrDirectory); r == 0; r = search.Next()) {
    const dos::DirEntry& e = search.entry();
    std::string name = e.name;
    if (e.attrib & dos::kAttrDirectory) {
      if (name[0] != '.') subfolders.push_back(folder + (folder.back() == '\\' ? "" : "\\") + name);
      continue;
    }
    size_t dot = name.find('.');
    counts[dot == std::string::npos ? "." : name.substr(dot + 1)]++;
    ++files;
    bytes += e.size;
  }
  for (const std::string& sub : subfolders) CountExtensions(sub, counts, files, bytes);
}

long Records(store::Table& t) {
  long n = 0;
  (void)t.SelectIndexNo(store::Table::kPhysicalOrder);
  t.Rewind();
  while (t.Next() == store::kOk) ++n;
  (void)t.SelectIndexNo(0);
  return n;
}

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void FreshCatalogue(const fs::path& work) {
  services::DestroyTables();
  fs::remove_all(work);
  fs::create_directories(work);
  fs::current_path(work);
  services::OpenTables();
  catalogue::EnsureSettings(*TheControlTable);
}

void SetLists(const std::vector<std::string>& exts, bool autoScan) {
  catalogue::ControlTable& c = *TheControlTable;
  std::strcpy(c.Drives, "C");
  std::memset(c.AutoScanSpecs, 0, sizeof c.AutoScanSpecs);
  std::memset(c.NoScanSpecs, 0, sizeof c.NoScanSpecs);
  for (size_t i = 0; i < exts.size(); ++i) {
    std::strncpy(autoScan ? c.AutoScanSpecs[i] : c.NoScanSpecs[i], exts[i].c_str(), 3);
  }
  (void)c.Update();
}

void Run(const char* label, long files, long long bytes) {
  QuietView view;
  logging::ScanWalk walk;
  auto start = std::chrono::steady_clock::now();
  logging::ScanDrives(walk, view);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%-10s files=%ld checked=%d added=%d bytes=%lld seconds=%.2f files/s=%.0f MB/s=%.2f "
      "peak_kb=%ld keywords=%ld xrefs=%ld\n",
      label, files, logging::Counters.FilesChecked, logging::Counters.FilesAdded, bytes, seconds,
      files / seconds, bytes / 1e6 / seconds, PeakKb(), Records(*services::TheKeywordTable),
      Records(*services::TheXrefTable));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: log_bench CORPUS_DIR WORK_DIR\n");
    return 2;
  }
  const fs::path corpus = fs::absolute(argv[1]);
  const fs::path work = fs::absolute(argv[2]);
  const fs::path profile = work.string() + ".ini";
  fs::create_directories(work.parent_path());
  std::ofstream(profile) << "[Drives]\nC=" << corpus.string() << "\n";
  ::setenv("FERROW_PROFILE", profile.c_str(), 1);
  dos::ReloadProfile();

  display::HeadlessDisplay screen(120, 40);
  win::WindowSystem windows(screen);

  std::map<std::string, long> counts;
  long files = 0;
  long long bytes = 0;
  CountExtensions("C:\\", counts, files, bytes);
  std::vector<std::pair<long, std::string>> byCount;
  for (const auto& [ext, n] : counts) byCount.emplace_back(n, ext);
  std::sort(byCount.rbegin(), byCount.rend());
  std::vector<std::string> exts;
  long listed = 0;
  long long listedBytes = bytes;
  for (const auto& [n, ext] : byCount) {
    if (exts.size() == 36) break;
    exts.push_back(ext);
    listed += n;
  }
  std::printf("corpus files=%ld extensions=%zu listed=%zu (covering %ld files)\n", files,
              counts.size(), exts.size(), listed);

  FreshCatalogue(work);
  SetLists(exts, true);
  Run("autoscan", files, listedBytes);
  Run("unchanged", files, listedBytes);
  FreshCatalogue(work);
  SetLists(exts, false);
  Run("noscan", files, listedBytes);
  services::DestroyTables();
  return 0;
}
