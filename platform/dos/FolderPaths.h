// DOS folder paths resolved to host folders, remembered so that opening a
// folder again costs a check of the folders on its way instead of a walk
// from the drive root.
//
// A DOS folder path resolves component by component (DosFiles.h): each name
// is looked up among the 8.3 names of the folder before it. That lookup
// depends only on that folder's entries, so a remembered resolution still
// holds while every folder it went through has the stamp it had then
// (FolderStamp.h) and had settled by the time the lookup was done, and the
// drive's folder is the same one. Checking that costs a stat of the drive's
// path and one fstat per folder on the way (through a handle kept for it,
// or a stat by path); the folder itself is then opened from the drive's
// folder in one call that refuses links anywhere on the way, and must be
// the folder remembered (Look only looks at it). Anything else (a stamp
// moved, a folder not settled, no memory of the path) walks on from the
// deepest folder that still holds as DosFiles does, and remembers what it
// found.
//
// One process-wide memory, at most kMaxFolders paths (forgotten all at once
// past that). While a KeepFolderHandles lives it also holds a handle on each
// drive's folder and on folders on the way to others, up to a quarter of
// the process's open-file limit (at most 4096); without one no handle
// outlives the call, so an idle program keeps no folder of the user's open
// (a removable disk can be taken away).
//
// While a LookTogether lives, Look and Open stat the drive's path and each
// remembered folder at most once and take that stat again for every later
// call: many folders are then looked at as of one moment (a few
// milliseconds), the moment of the scope's first look at each.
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
  // Hands back a folder Open(path, count) gave, opened no earlier than
  // openedBy (CLOCK_REALTIME), so that later walks below it and checks of
  // it on the way go through its handle: kept while a KeepFolderHandles
  // lives, there are handles to spare and memory holds the folder's
  // resolution with no handle yet; closed otherwise.
  static void Keep(const DosPath& path, size_t count, DosFolder folder,
                   const struct timespec& openedBy);
  static void Clear();
};

// For a run of many opens and searches (a disk scan, the purge's disk
// searches): folder handles are kept until the last such scope ends.
// Scopes nest. Not copyable.
class KeepFolderHandles {
 public:
  KeepFolderHandles();
  ~KeepFolderHandles();
  KeepFolderHandles(const KeepFolderHandles&) = delete;
  KeepFolderHandles& operator=(const KeepFolderHandles&) = delete;
};

// For one look at many folders (the purge's look at the folders of a run of
// records): see above. Scopes nest; the stats are forgotten when the last
// one ends. Not copyable.
class LookTogether {
 public:
  LookTogether();
  ~LookTogether();
  LookTogether(const LookTogether&) = delete;
  LookTogether& operator=(const LookTogether&) = delete;
};

}  // namespace dos
