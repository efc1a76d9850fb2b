#include "maintenance/PurgingDialog.h"

#include "services/ModelessDialog.h"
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
  return services::OpenModelessDialog<PurgingDialog>(frame);
}

}  // namespace maintenance
