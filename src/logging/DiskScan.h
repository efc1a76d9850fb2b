// The walk of a disk scan: every drive of the settings, folder by folder,
// one directory entry per step, bringing FILEINFO up to date (and, for files
// to scan, KEYWORD and XREF through keyword extraction).
//
// Walk states, moved by ScanStep:
//   no drive open (Level -1) --next letter of Drives--> drive root (Level 0)
//   Level n --folder entry--> Level n + 1 (SearchOpen 0: find-first next)
//   Level n --search dry--> Level n - 1 (its own search continues)
//   Level -1 and Drives exhausted, or Cancel --> Done
// The walk is depth-first and pre-order, in each folder's own order. A folder
// at level 19 is searched but folders found in it are not entered, and a
// folder whose path would not fit the 64 characters of a Directory field is
// not entered at all.
//
// ScanWalk is owned by the progress dialog; the walk uses the shell's tables
// and pumps messages after every step.
#pragma once

#include <cstdint>

#include "dos/DirSearch.h"
#include "logging/FileSpec.h"
#include "logging/ScanView.h"
#include "logging/UnchangedRun.h"

namespace logging {

constexpr int kScanLevels = 20;
constexpr int kPathSize = 65;

struct ScanWalk {
  dos::DirSearch Searches[kScanLevels];
  char Paths[kScanLevels][kPathSize] = {};
  int16_t Level = -1;
  int16_t DriveIndex = 0;
  int16_t Done = 0;
  int16_t SearchOpen = 0;
  UnchangedRun Unchanged;
  bool PagesForWords = false;  // huge pages asked for the first file to scan
};

// Runs the whole walk, writes the settings back, flushes all tables and
// shows the walk completed.
void ScanDrives(ScanWalk& walk, ScanView& view);

// Handles one directory entry, or one change of level or drive.
void ScanStep(ScanWalk& walk, ScanView& view);

// Whether the walk takes its fast steps (on unless FERROW_FAST_WALK=0): a
// folder entered through the handle of the folder above it, one descent of
// FILEINFO's name index to look up and add a new file. The files written are
// the same either way.
void SetFastWalkEnabled(bool enabled);

// The class of a file name by the loaded settings' extension lists.
FileClass ClassifyFile(const char* name);

}  // namespace logging
