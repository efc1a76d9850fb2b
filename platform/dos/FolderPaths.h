// DOS folder paths resolved to host folders, remembered so that opening a
// folder again costs a check of the folders on its way instead of a walk
// from the drive root.
//
// A DOS folder path resolves component by component (DosFiles.h): each name
// is looked up among the 8.3 names of the folder before it. That lookup
// depends only on that folder's entries, so a remembered resolution still
// holds while every folder it went through has the stamp it had then
// (FolderStamp.h) and had settled by the time the lookup was done, and the
// drive's folder is the same one. Checking that costs one stat per folder
// on the way; the folder itself is then opened from the drive's folder in
// one call that refuses links anywhere on the way, and must be the folder
// remembered. Anything else (a stamp moved, a folder not settled, no
// memory of the path) walks from the drive root as DosFiles does and
// remembers what it found.
//
// One process-wide memory, at most kMaxFolders paths (forgotten all at once
// past that), an open handle on each drive's folder, and handles on folders
// on the way to others up to a quarter of the process's open-file limit
// (at most 4096).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <optional>

#include "dos/DosFiles.h"
#include "dos/DosPath.h"

namespace dos {

class FolderPaths {
 public:
  static constexpr size_t kMaxFolders = 1 << 16;

  // What OpenDosFolder(path, count) gives.
  static std::optional<DosFolder> Open(const DosPath& path, size_t count);
  // The stat of that folder, without opening it, when memory holds its
  // resolution and it still holds (the same checks as Open); nothing
  // otherwise, which tells nothing about the folder (ask Open).
  static std::optional<struct stat> Look(const DosPath& path, size_t count);
  static void Clear();
};

}  // namespace dos
