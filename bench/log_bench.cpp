// Whole-program benchmark of Log Disk(s): logs a corpus folder from a fresh
// catalogue with the extensions of the corpus on the Auto Scan list as far
// as it holds them and the next ones on the No Scan list, then again with
// nothing changed, then (fresh again) with the first ones on the No Scan
// list. Prints one line per run: files, bytes, seconds, files/s,
// MB/s, peak memory, and the KEYWORD and XREF record counts.
//
//   log_bench CORPUS_DIR WORK_DIR [--walk-only | --scan-only | --noscan-only]
//             [--cold-listings]
//
// --scan-only runs the Auto Scan alone and takes the KEYWORD and XREF counts
// from the scan's counters instead of walking the tables (for profiling the
// scan without anything after it).
// --noscan-only runs the No Scan log of a fresh catalogue alone (for
// profiling the walk and the FILEINFO appends without the Auto Scan's
// leftovers in the process).
// --cold-listings makes each run list every folder afresh, as the first Log
// of a program just started does (otherwise the count of the corpus before
// the runs, and each run for the next, leave the listings cached).
// --walk-only leaves out the Auto Scan run: the No Scan run comes first,
// then an unchanged run over what it catalogued (the FILEINFO records an
// Auto Scan of the first list leaves, without reading the files).
//
// The scan runs exactly as in the program, with a headless window system so
// that every pump after every word start costs what it costs there.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catalogue/EnsureSettings.h"
#include "display/HeadlessDisplay.h"
#include "dos/DirSearch.h"
#include "dos/FolderListing.h"
#include "dos/Profile.h"
#include "logging/DiskScan.h"
#include "logging/ScanCounters.h"
#include "logging/ScanMemo.h"
#include "services/AppState.h"
#include "win/Controls.h"
#include "win/Windows.h"

namespace {

namespace fs = std::filesystem;
using services::TheControlTable;

// The scan's fields as static controls in a window, as the progress dialog
// shows them, so painting what changed is part of the run.
class FieldsView : public logging::ScanView {
 public:
  FieldsView() {
    win::RegisterControlClasses();
    frame_ = win::CreateWindow(win::kStaticClass, "", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 60 * 8,
                               8 * 16, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < 6; ++i) {
      fields_[i] = win::CreateWindow(win::kStaticClass, "", win::WS_CHILD | win::WS_VISIBLE, 0,
                                     i * 16, 60 * 8, 16, frame_, nullptr, nullptr, nullptr);
    }
  }
  ~FieldsView() override { win::DestroyWindow(frame_); }
  void ShowField(int id, const char* text) override {
    if (id >= logging::kFieldPath && id <= logging::kFieldStatus)
      win::SetWindowText(fields_[id - logging::kFieldPath], text);
  }
  void ShowCompleted() override {}

 private:
  win::HWND frame_ = nullptr;
  win::HWND fields_[6] = {};
};

// Extensions of the 8.3 names the scan will see, most frequent first.
struct ExtensionCount {
  long files = 0;
  long long bytes = 0;
};

void CountExtensions(const std::string& folder, std::map<std::string, ExtensionCount>& counts,
                     long& files, long long& bytes) {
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
    ExtensionCount& c = counts[dot == std::string::npos ? "." : name.substr(dot + 1)];
    ++c.files;
    c.bytes += e.size;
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

void SetLists(const std::vector<std::string>& autoScan, const std::vector<std::string>& noScan) {
  catalogue::ControlTable& c = *TheControlTable;
  std::strcpy(c.Drives, "C");
  std::memset(c.AutoScanSpecs, 0, sizeof c.AutoScanSpecs);
  std::memset(c.NoScanSpecs, 0, sizeof c.NoScanSpecs);
  for (size_t i = 0; i < autoScan.size(); ++i)
    std::strncpy(c.AutoScanSpecs[i], autoScan[i].c_str(), 3);
  for (size_t i = 0; i < noScan.size(); ++i) std::strncpy(c.NoScanSpecs[i], noScan[i].c_str(), 3);
  // Measuring with lists the settings did not take would say nothing.
  if (c.Update() != store::kOk) {
    std::fprintf(stderr, "the settings could not be written\n");
    std::exit(1);
  }
}

// Whether each run starts with no folder listed yet (--cold-listings).
bool cold_listings = false;

void Run(const char* label, long files, long long bytes, bool countTables = true) {
  logging::TheScanMemo().Forget();
  if (cold_listings) dos::FolderListing::ClearCache();
  FieldsView view;
  logging::ScanWalk walk;
  auto start = std::chrono::steady_clock::now();
  logging::ScanDrives(walk, view);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%-10s files=%ld checked=%d added=%d bytes=%lld seconds=%.3f files/s=%.0f MB/s=%.2f "
      "peak_kb=%ld memo_kb=%zu keywords=%ld xrefs=%ld\n",
      label, files, logging::Counters.FilesChecked, logging::Counters.FilesAdded, bytes, seconds,
      files / seconds, bytes / 1e6 / seconds, PeakKb(), logging::TheScanMemo().Bytes() / 1024,
      countTables ? Records(*services::TheKeywordTable) : long{logging::Counters.KeywordsAdded},
      countTables ? Records(*services::TheXrefTable) : long{logging::Counters.XrefsAdded});
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  bool walkOnly = false, scanOnly = false, noScanOnly = false, bad = argc < 3;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--walk-only") == 0) {
      walkOnly = true;
    } else if (std::strcmp(argv[i], "--scan-only") == 0) {
      scanOnly = true;
    } else if (std::strcmp(argv[i], "--noscan-only") == 0) {
      noScanOnly = true;
    } else if (std::strcmp(argv[i], "--cold-listings") == 0) {
      cold_listings = true;
    } else {
      bad = true;
    }
  }
  if (bad || walkOnly + scanOnly + noScanOnly > 1) {
    std::fprintf(stderr,
                 "usage: log_bench CORPUS_DIR WORK_DIR [--walk-only | --scan-only | "
                 "--noscan-only] [--cold-listings]\n");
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
  // Pump as with the terminal: the display is looked at every few
  // milliseconds, not on every call.
  windows.SetEagerPolling(false);

  std::map<std::string, ExtensionCount> counts;
  long files = 0;
  long long bytes = 0;
  CountExtensions("C:\\", counts, files, bytes);
  std::vector<std::pair<long, std::string>> byCount;
  for (const auto& [ext, c] : counts) byCount.emplace_back(c.files, ext);
  std::sort(byCount.rbegin(), byCount.rend());
  // The 36 most frequent extensions go on the Auto Scan list, the next 36 on
  // the No Scan list; the No Scan run has the first 36 on the No Scan list.
  constexpr size_t kListSize = 36;
  std::vector<std::string> first, second;
  long autoFiles = 0, allFiles = 0, noScanFiles = 0;
  long long autoBytes = 0, allBytes = 0;
  for (const auto& [n, ext] : byCount) {
    std::vector<std::string>& list = first.size() < kListSize ? first : second;
    if (&list == &second && second.size() == kListSize) break;
    list.push_back(ext);
    allFiles += n;
    allBytes += counts[ext].bytes;
    if (&list == &first) {
      autoFiles += n;
      autoBytes += counts[ext].bytes;
    } else {
      noScanFiles += n;
    }
  }
  std::printf(
      "corpus files=%ld bytes=%lld extensions=%zu auto_scan=%zu (%ld files, %lld bytes) "
      "no_scan=%zu (%ld files)\n",
      files, bytes, counts.size(), first.size(), autoFiles, autoBytes, second.size(), noScanFiles);

  if (noScanOnly) {
    FreshCatalogue(work);
    SetLists({}, first);
    Run("noscan", autoFiles, autoBytes);
    services::DestroyTables();
    return 0;
  }
  if (walkOnly) {
    FreshCatalogue(work);
    SetLists({}, first);
    Run("noscan", autoFiles, autoBytes);
    Run("unchanged", autoFiles, autoBytes);
    services::DestroyTables();
    return 0;
  }
  FreshCatalogue(work);
  SetLists(first, second);
  if (scanOnly) {
    Run("autoscan", allFiles, autoBytes, false);
    services::DestroyTables();
    return 0;
  }
  Run("autoscan", allFiles, autoBytes);
  Run("unchanged", allFiles, allBytes);
  FreshCatalogue(work);
  SetLists({}, first);
  Run("noscan", autoFiles, autoBytes);
  services::DestroyTables();
  return 0;
}
