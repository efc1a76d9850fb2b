// Purge old data: three passes that take out of the catalogue what no longer
// belongs in it.
//
//   pass 1, FILEINFO in "File Name" order: a record goes when its drive
//     letter is not in the settings' Drives, its name is on neither
//     extension list, or a search for ordinary files (attribute 0) does not
//     find it on disk. A drive in Drives that is not mapped to a folder, or
//     whose folder is missing, finds nothing: its records go too.
//   pass 2, XREF in "Key - File" order: a record goes when FILEINFO holds no
//     record with its FileNo.
//   pass 3, KEYWORD in "Name" order: a record goes when XREF holds no entry
//     at or after (KeyNo, 0) with its KeyNo.
//
// The settings are read again from CONTROL before pass 1. After every record
// the view pumps; PurgeCancelled set then ends the purge after the record in
// hand (FILEINFO's "File Name" index selected again). The checked count is
// shown every 10 records and with each erase. All tables are flushed once,
// at the end or on Cancel, and the view is closed before RunPurge returns.
// Uses the shell's tables; the view is the caller's.
#pragma once

#include <cstdint>

#include "maintenance/ProgressView.h"
#include "store/Status.h"

namespace maintenance {

// Value fields of the purge's progress view.
enum PurgeField : int {
  kPurgeFieldStatus = 101,   // "Erasing Files...", "Erasing XREFs...", "Erasing Keywords..."
  kPurgeFieldChecked = 102,  // records checked in the pass
  kPurgeFieldErased = 103,   // records erased in the pass
};

class PurgeView : public ProgressView {
 public:
  // The purge is over (finished or cancelled); the view is not used again.
  virtual void Close() = 0;
};

// Records erased by the last purge, per table; 0 when a purge starts.
struct PurgeCounterSet {
  int32_t FilesErased = 0;
  int32_t XrefsErased = 0;
  int32_t KeywordsErased = 0;
};
extern PurgeCounterSet PurgeCounters;

// Set by the progress dialog's Cancel; 0 when a purge starts.
extern int16_t PurgeCancelled;

// Whether the purge answers its per-record lookups from sets it takes from
// the indexes once (on unless FERROW_FAST_PURGE=0 in the environment). Off,
// every cross reference and keyword is looked up in the index as the
// passes describe; the files end the same either way.
bool FastPurgeEnabled();
void SetFastPurgeEnabled(bool enabled);

// Runs the three passes. kOk when all three ran, -1 when cancelled.
// REQUIRES: the shell's five tables open, the settings record stored.
store::Status RunPurge(PurgeView& view);

}  // namespace maintenance
