// The search's modeless progress dialog "FINDING_FILES": the step in hand
// in its static 101 and a Cancel button that only asks the search to stop.
//
// Made through the application as a child of the frame (which owns it);
// the search closes it on every return and the framework frees it later.
// States: shown --Cancel--> cancel requested (still shown) --Close--> closed.
// Cancel, Esc and the close box never close it: the search does, at its
// next keyword or cross reference.
#pragma once

#include <cstdint>

#include "owl/Dialog.h"
#include "search/SearchProgress.h"

namespace search {

class FindingFilesDialog : public owl::TDialog, public SearchProgress {
 public:
  static constexpr const char* kResourceName = "FINDING_FILES";

  explicit FindingFilesDialog(owl::TWindowsObject* parent);

  // 1 once Cancel was pressed; the search clears it when it starts.
  int16_t Cancelled = 0;

  void Cancel(owl::TMessage& msg) override;

  void ClearCancel() override { Cancelled = 0; }
  void SetText(const char* text) override;
  // Dispatches every waiting message (with BusyFlag set).
  void Pump() override;
  bool CancelRequested() const override { return Cancelled != 0; }
  void Close() override;
};

// Creates the dialog as a modeless child of frame and shows it; null when
// it could not be made. The frame owns it.
FindingFilesDialog* OpenFindingFilesDialog(owl::TWindowsObject* frame);

}  // namespace search
