// The purge's progress dialog "PURGING_DATA" (modeless): status, records
// checked and records erased in the pass in hand, and Cancel.
//
// Cancel (the button, Esc or the close box) only sets PurgeCancelled; the
// dialog stays until RunPurge closes it through the view's Close. Enter does
// nothing. The frame owns the dialog (MakeWindow); it is freed after Close.
#pragma once

#include "maintenance/Purge.h"
#include "owl/Dialog.h"

namespace maintenance {

class PurgingDialog : public owl::TDialog, public PurgeView {
 public:
  static constexpr const char* kResourceName = "PURGING_DATA";

  explicit PurgingDialog(owl::TWindowsObject* parent);

  void Ok(owl::TMessage& msg) override;
  void Cancel(owl::TMessage& msg) override;

  void ShowField(int id, const char* text) override;
  // The dialog pumps messages (ProgressView's Pump), and showing a field
  // adds nothing to the queue.
  int32_t TakeQuietPumps(int32_t most) override;
  void Close() override;
};

// Creates the dialog as a modeless child of frame and shows it; null when it
// could not be made.
PurgingDialog* OpenPurgingDialog(owl::TWindowsObject* frame);

}  // namespace maintenance
