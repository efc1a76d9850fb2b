/*
 * Links RunPurge to its window: progress texts go out to the controls, and a Cancel message
 * handled while the view pumps comes back as a flag.
 */
#include "maintenance/PurgingDialog.h"

#include "services/AppState.h"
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
  // Text that arrives while there is no window is dropped.
  if (HWindow != nullptr) win::SetDlgItemText(HWindow, id, text);
}

int32_t PurgingDialog::TakeQuietPumps(int32_t most) {
  return services::TakeQuietPumps(most);
}

void PurgingDialog::Close() {
  // Ends the dialog directly, because Ok and Cancel here leave it open.
  ShutDownWindow(win::IDOK);
}

PurgingDialog* OpenPurgingDialog(owl::TWindowsObject* frame) {
  return services::OpenModelessDialog<PurgingDialog>(frame);
}

}  // namespace maintenance
