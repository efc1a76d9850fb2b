// The Log Disk(s) command and its progress dialog "SEARCH_FILES".
//
// The dialog is modeless and carries the state of the walk; while the walk
// runs, Cancel is shown (it ends the walk after the step in hand, with an
// exclamation beep, and the dialog stays) and OK is hidden; when the walk
// is over, OK is shown and default and closes the dialog.
// Dialog states: walking --walk over--> completed --OK--> closed (freed by
// the framework later). The frame owns the dialog (MakeWindow).
#pragma once

#include "logging/DiskScan.h"
#include "logging/ScanView.h"
#include "owl/Dialog.h"

namespace logging {

class LogDisksDialog : public owl::TDialog, public ScanView {
 public:
  explicit LogDisksDialog(owl::TWindowsObject* parent);

  ScanWalk Walk;
  bool Completed() const { return completed_; }

  void SetupWindow() override;
  void Ok(owl::TMessage& msg) override;
  void Cancel(owl::TMessage& msg) override;

  void ShowField(int id, const char* text) override;
  void ShowCompleted() override;
  bool Cancelled() const override { return Walk.Done != 0; }

 private:
  bool completed_ = false;
  // The value fields kFieldPath to kFieldStatus, once found (ShowField).
  win::HWND fields_[kFieldStatus - kFieldPath + 1] = {};
};

// Runs the whole walk in the dialog.
void ScanDrives(LogDisksDialog& dialog);

// Creates the dialog as a modeless child of frame and shows it; null when it
// could not be made. The frame owns it.
LogDisksDialog* OpenLogDisksDialog(owl::TWindowsObject* frame);

// Opens the dialog and runs the walk in it. The caller has done the busy
// check and closed the result windows.
void LogDisks(owl::TWindowsObject* frame);

}  // namespace logging
