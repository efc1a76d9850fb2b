// The index check's dialog "CHECK_INDEXES" (modeless): status line and one
// line per table (record count, then verdict).
//
// States: checking (Cancel shown; Cancel, Esc and the close box set
// Cancelled, the dialog stays; Enter does nothing) --ShowFinished-->
// finished (OK shown and default; OK, Esc or the close box close it).
// The frame owns the dialog (MakeWindow).
#pragma once

#include "maintenance/RunIndexCheck.h"
#include "owl/Dialog.h"

namespace maintenance {

class CheckIndexesDialog : public owl::TDialog, public IndexCheckView {
 public:
  static constexpr const char* kResourceName = "CHECK_INDEXES";

  explicit CheckIndexesDialog(owl::TWindowsObject* parent);

  void SetupWindow() override;
  void Ok(owl::TMessage& msg) override;
  void Cancel(owl::TMessage& msg) override;

  void ShowField(int id, const char* text) override;
  void ShowFinished() override;

 private:
  bool finished_ = false;
};

// Creates the dialog as a modeless child of frame and shows it; null when it
// could not be made.
CheckIndexesDialog* OpenCheckIndexesDialog(owl::TWindowsObject* frame);

}  // namespace maintenance
