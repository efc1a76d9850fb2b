#include "search/FindingFilesDialog.h"

#include <memory>

#include "owl/Application.h"
#include "resources/Ids.h"
#include "services/AppState.h"
#include "win/Dialog.h"
#include "win/Windows.h"

namespace search {

FindingFilesDialog::FindingFilesDialog(owl::TWindowsObject* parent)
    : TDialog(parent, kResourceName) {}

void FindingFilesDialog::Cancel(owl::TMessage&) {
  Cancelled = 1;
}

void FindingFilesDialog::SetText(const char* text) {
  if (HWindow != nullptr) win::SetDlgItemText(HWindow, resources::kFindingText, text);
}

void FindingFilesDialog::Pump() {
  services::PumpMessages();
}

void FindingFilesDialog::Close() {
  if (HWindow != nullptr) ShutDownWindow(win::IDCANCEL);
}

FindingFilesDialog* OpenFindingFilesDialog(owl::TWindowsObject* frame) {
  owl::TApplication* app = owl::TApplication::Current();
  if (app == nullptr) return nullptr;
  FindingFilesDialog* dialog = app->MakeWindow(std::make_unique<FindingFilesDialog>(frame));
  if (dialog != nullptr) win::ShowWindow(dialog->HWindow, win::SW_SHOW);
  return dialog;
}

}  // namespace search
