// The counts of the purge's pass in hand (records checked, records erased)
// and how they reach the view: the pass's status text and both counts
// emptied when it starts, the checked count every 10 records and with each
// erase, the erased count with each erase. Each pass owns one; the view is
// the purge's.
#pragma once

#include <cstdint>

#include "maintenance/ProgressView.h"
#include "maintenance/Purge.h"

namespace maintenance {

class PassCounts {
 public:
  // Shows string-table text statusText as the status and empties both counts.
  PassCounts(PurgeView& view, int statusText);

  void Checked() {
    ++checked_;
    if (--until_shown_ == 0) {
      until_shown_ = 10;
      ShowCount(view_, kPurgeFieldChecked, checked_);
    }
  }
  // Records checked so far in the pass.
  int32_t CheckedSoFar() const { return checked_; }
  void Erased() {
    ++erased_;
    ShowCount(view_, kPurgeFieldErased, erased_);
    ShowCount(view_, kPurgeFieldChecked, checked_);
  }

 private:
  PurgeView& view_;
  int32_t checked_ = 0;
  int32_t until_shown_ = 10;  // records until checked_ is a multiple of 10
  int32_t erased_ = 0;
};

}  // namespace maintenance
