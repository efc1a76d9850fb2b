// Benchmark of the DOS directory services on a folder tree, against `find`
// over the same tree in the same run:
//   walk        every folder searched with *.* and folders, depth first, as
//               a disk scan searches them
//   find-first  one search per file for its own full name with attribute 0,
//               in file-name order (folder after folder at random), as the
//               purge looks for catalogued files: delivering the entry
//               (First), and only telling whether there is one (Finds)
// Finds runs again right after one file in ten was deleted from a copy
// (hard links) of the tree, when every folder has just changed.
//
//   dos_bench TREE WORK_DIR [--no-copy]   (WORK_DIR gets the copy and a profile)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "dos/DirSearch.h"
#include "dos/DosFiles.h"
#include "dos/FolderListing.h"
#include "dos/FolderPaths.h"
#include "dos/Profile.h"

namespace {

namespace fs = std::filesystem;

template <typename F>
double Millis(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// `find -type f` lists names only (the purge's reference); with -printf of
// size and time it also stats every file (the scan's reference).
double TimeFind(const fs::path& tree, bool stat = false) {
  const std::string command = "find '" + tree.string() + "' -type f" +
                              (stat ? " -printf '%s %T@ %p\\n'" : "") + " >/dev/null";
  return Millis([&] {
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "find failed\n");
  });
}

// (name, folder) of every file, as DOS paths.
void Walk(const std::string& folder, std::vector<std::pair<std::string, std::string>>& files) {
  dos::DirSearch search;
  const bool root = folder.back() == '\\';
  std::vector<std::string> subfolders;
  for (int r = search.First(folder + (root ? "*.*" : "\\*.*"), dos::kAttrDirectory); r == 0;
       r = search.Next()) {
    const dos::DirEntry& e = search.entry();
    if (e.attrib & dos::kAttrDirectory) {
      if (e.name[0] != '.') subfolders.push_back(folder + (root ? "" : "\\") + e.name);
    } else {
      files.emplace_back(e.name, folder);
    }
  }
  for (const std::string& sub : subfolders) Walk(sub, files);
}

// A search per file delivering its entry (First), or only telling whether
// there is one (Finds, as the purge asks).
long FindEach(const std::vector<std::pair<std::string, std::string>>& files, bool deliver) {
  long found = 0;
  for (const auto& [name, folder] : files) {
    const std::string path = folder + (folder.back() == '\\' ? "" : "\\") + name;
    dos::DirSearch search;
    if (deliver ? search.First(path, 0) == 0 : dos::DirSearch::Finds(path, 0)) ++found;
  }
  return found;
}

void UseTree(const fs::path& tree, const fs::path& work) {
  const fs::path profile = work / "dos_bench.ini";
  std::ofstream(profile) << "[Drives]\nC=" << tree.string() << "\n";
  ::setenv("FERROW_PROFILE", profile.c_str(), 1);
  dos::ReloadProfile();
  dos::FolderListing::ClearCache();
}

void Report(const char* what, double ms, long n, double findMs) {
  std::printf("%-28s ms=%9.1f items=%7ld us_per_item=%6.2f x_find=%6.2f\n", what, ms, n,
              n ? ms * 1000 / n : 0.0, ms / findMs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dos_bench TREE WORK_DIR [--no-copy]\n");
    return 2;
  }
  const fs::path tree = fs::absolute(argv[1]);
  const fs::path work = fs::absolute(argv[2]);
  fs::create_directories(work);
  UseTree(tree, work);
  const dos::KeepFolderHandles keep;  // as a scan and the purge do

  const double find = TimeFind(tree);
  const double findStat = TimeFind(tree, true);
  std::vector<std::pair<std::string, std::string>> files;
  const double walk = Millis([&] { Walk("C:\\", files); });
  std::printf("find -type f           ms=%9.1f\nfind -printf size time ms=%9.1f\n", find, findStat);
  Report("walk (cold) / find -printf", walk, static_cast<long>(files.size()), findStat);
  files.clear();
  const double walk2 = Millis([&] { Walk("C:\\", files); });
  Report("walk (again) / find -printf", walk2, static_cast<long>(files.size()), findStat);

  std::sort(files.begin(), files.end());
  long found = 0;
  const double each = Millis([&] { found = FindEach(files, true); });
  Report("find-first per file", each, found, find);
  const double finds = Millis([&] { found = FindEach(files, false); });
  Report("Finds per file", finds, found, find);

  if (argc > 3 && std::string(argv[3]) == "--no-copy") return 0;
  // A copy with every tenth file (in file-name order) deleted.
  const fs::path copy = work / "tree";
  fs::remove_all(copy);
  fs::copy(tree, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links);
  UseTree(copy, work);
  std::vector<std::pair<std::string, std::string>> copied;
  Walk("C:\\", copied);
  std::sort(copied.begin(), copied.end());
  long deleted = 0;
  for (size_t i = 0; i < copied.size(); i += 10) {
    const auto& [name, folder] = copied[i];
    const std::optional<std::string> host = dos::DosToHostPath(folder + "\\" + name);
    if (host && fs::remove(*host)) ++deleted;
  }
  const double find2 = TimeFind(copy);
  found = 0;
  const double each2 = Millis([&] { found = FindEach(copied, false); });
  std::printf("deleted %ld of %zu\n", deleted, copied.size());
  Report("Finds, 10% gone", each2, found, find2);
  fs::remove_all(copy);
  return 0;
}
