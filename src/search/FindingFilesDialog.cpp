/*
 * Shows a search's progress and turns Cancel into a flag, which the search can see set only after
 * Pump has dispatched the waiting click.
 */
#include "search/FindingFilesDialog.h"

#include "resources/Ids.h"
#include "services/AppState.h"
#include "services/ModelessDialog.h"
#include "win/Dialog.h"
#include "win/Windows.h"

namespace search {

FindingFilesDialog::FindingFilesDialog(owl::TWindowsObject* parent)
    : TDialog(parent, kResourceName) {}

void FindingFilesDialog::Cancel(owl::TMessage&) {
  Cancelled = 1;
}

void FindingFilesDialog::SetText(const char* text) {
  // Without a window, before creation or after closing, the text is dropped.
  if (HWindow != nullptr) win::SetDlgItemText(HWindow, resources::kFindingText, text);
}

void FindingFilesDialog::Pump() {
  services::PumpMessages();
}

void FindingFilesDialog::Close() {
  if (HWindow != nullptr) ShutDownWindow(win::IDCANCEL);
}

FindingFilesDialog* OpenFindingFilesDialog(owl::TWindowsObject* frame) {
  return services::OpenModelessDialog<FindingFilesDialog>(frame);
}

}  // namespace search
