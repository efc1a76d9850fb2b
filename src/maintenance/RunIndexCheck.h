// The index check: counts the live records of FILEINFO, XREF and KEYWORD in
// slot order, then walks every index of the three tables from first to last
// entry and compares the entries reached with the record count. Only reads.
//
// Counting loop (used for every count and walk): after each record the view
// pumps; when the running count is a multiple of 100 (0, 100, ...) the
// progress text is shown and then, if the view's Cancelled is set, the check
// stops there and finishes. Afterwards every table has index 0 selected.
// Uses the shell's tables; the view is the caller's.
#pragma once

#include <cstdint>

#include "maintenance/ProgressView.h"

namespace maintenance {

// Value fields of the check's view.
enum CheckField : int {
  kCheckFieldStatus = 101,
  kCheckFieldFileInfo = 102,
  kCheckFieldXref = 103,
  kCheckFieldKeyword = 104,
};

class IndexCheckView : public ProgressView {
 public:
  // Set by Cancel; RunIndexCheck clears it when it starts.
  int16_t Cancelled = 0;
  // The check is over (status "Complete" shown): OK instead of Cancel.
  virtual void ShowFinished() = 0;
};

// What the check found, per table in the order FILEINFO, XREF, KEYWORD.
struct IndexCheckOutcome {
  struct TableOutcome {
    int32_t records = 0;   // live records in the data file
    bool counted = false;  // the records were counted
    bool walked = false;   // a verdict was reached
    bool indexOk = false;  // every index walked reached records entries
  };
  TableOutcome tables[3];
  bool cancelled = false;
};

// Runs the check with its texts and finishes the view.
// REQUIRES: the shell's tables open.
IndexCheckOutcome RunIndexCheck(IndexCheckView& view);

}  // namespace maintenance
