// What a disk scan shows while it runs: the value fields of its progress
// dialog. The dialog implements it; the scan never owns it.
//
// Field ids: 101 path in hand, 102 files checked, 103 files added,
// 104 cross references added, 105 keywords added, 106 status text.
#pragma once

#include <cstdint>

namespace logging {

enum ScanField : int {
  kFieldPath = 101,
  kFieldFilesChecked = 102,
  kFieldFilesAdded = 103,
  kFieldXrefsAdded = 104,
  kFieldKeywordsAdded = 105,
  kFieldStatus = 106,
};

class ScanView {
 public:
  virtual ~ScanView() = default;
  virtual void ShowField(int id, const char* text) = 0;
  // The walk is over: "Completed Scan", the beep, OK shown and default.
  virtual void ShowCompleted() = 0;
  // Whether the user asked the walk to stop (Cancel); a long file is left
  // at its next pump point then, instead of being read to its end.
  virtual bool Cancelled() const { return false; }
};

// Shows a counter in decimal.
void ShowNumber(ScanView& view, int id, int32_t value);

}  // namespace logging
