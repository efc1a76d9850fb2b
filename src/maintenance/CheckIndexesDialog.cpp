/*
 * Moves a dialog from a running check to a finished one by swapping its two buttons, with
 * finished_ deciding whether Ok and Cancel may close it. Until ShowFinished sets that flag, Cancel
 * only raises Cancelled and the window stays up.
 */
#include "maintenance/CheckIndexesDialog.h"

#include "services/ModelessDialog.h"
#include "win/Dialog.h"
#include "win/Windows.h"

namespace maintenance {

CheckIndexesDialog::CheckIndexesDialog(owl::TWindowsObject* parent)
    : TDialog(parent, kResourceName) {}

void CheckIndexesDialog::SetupWindow() {
  TDialog::SetupWindow();
  win::ShowWindow(GetItemHandle(win::IDOK), win::SW_HIDE);
  win::ShowWindow(GetItemHandle(win::IDCANCEL), win::SW_SHOW);
}

void CheckIndexesDialog::Ok(owl::TMessage& msg) {
  // Enter reaches the hidden OK too; the check still writes into the dialog.
  if (finished_) TDialog::Ok(msg);
}

void CheckIndexesDialog::Cancel(owl::TMessage& msg) {
  if (finished_) {
    TDialog::Cancel(msg);
    return;
  }
  Cancelled = 1;
}

void CheckIndexesDialog::ShowField(int id, const char* text) {
  // Without a window the text is dropped.
  if (HWindow != nullptr) win::SetDlgItemText(HWindow, id, text);
}

void CheckIndexesDialog::ShowFinished() {
  // Set ahead of the window test, so the state changes even when there are no controls to update.
  finished_ = true;
  if (HWindow == nullptr) return;
  win::ShowWindow(GetItemHandle(win::IDCANCEL), win::SW_HIDE);
  win::ShowWindow(GetItemHandle(win::IDOK), win::SW_SHOW);
  // Makes Enter press OK, which finished_ now lets through.
  win::SendMessage(HWindow, win::DM_SETDEFID, win::IDOK, 0);
  // The focus was on Cancel, which is gone now.
  win::SetFocus(GetItemHandle(win::IDOK));
}

CheckIndexesDialog* OpenCheckIndexesDialog(owl::TWindowsObject* frame) {
  return services::OpenModelessDialog<CheckIndexesDialog>(frame);
}

}  // namespace maintenance
