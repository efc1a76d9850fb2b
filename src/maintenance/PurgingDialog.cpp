#include "maintenance/PurgingDialog.h"

#include <memory>

#include "owl/Application.h"
#include "win/Dialog.h"
#include "win/Windows.h"

namespace maintenance {

PurgingDialog::PurgingDialog(owl::TWindowsObject* parent) : TDialog(parent, kResourceName) {}

void PurgingDialog::Ok(owl::TMessage&) {
  // Only the purge closes the dialog.
}

void PurgingDialog::Cancel(owl::TMessage&) {
  PurgeCancelled = 1;
}

void PurgingDialog::ShowField(int id, const char* text) {
  if (HWindow != nullptr) win::SetDlgItemText(HWindow, id, text);
}

void PurgingDialog::Close() {
  ShutDownWindow(win::IDOK);
}

PurgingDialog* OpenPurgingDialog(owl::TWindowsObject* frame) {
  owl::TApplication* app = owl::TApplication::Current();
  if (app == nullptr) return nullptr;
  PurgingDialog* dialog = app->MakeWindow(std::make_unique<PurgingDialog>(frame));
  if (dialog != nullptr) win::ShowWindow(dialog->HWindow, win::SW_SHOW);
  return dialog;
}

}  // namespace maintenance
