#include "logging/LogDisks.h"

#include "services/AppState.h"
#include "services/ModelessDialog.h"
#include "win/Dialog.h"
#include "win/MessageBox.h"
#include "win/Windows.h"

namespace logging {

namespace {
constexpr int kStatusCompleted = 13;
}

LogDisksDialog::LogDisksDialog(owl::TWindowsObject* parent) : TDialog(parent, "SEARCH_FILES") {}

void LogDisksDialog::SetupWindow() {
  TDialog::SetupWindow();
  win::ShowWindow(GetItemHandle(win::IDOK), win::SW_HIDE);
  win::ShowWindow(GetItemHandle(win::IDCANCEL), win::SW_SHOW);
}

void LogDisksDialog::Ok(owl::TMessage& msg) {
  // Enter reaches the hidden OK button too; the dialog must stay while the
  // walk still writes into it.
  if (completed_) TDialog::Ok(msg);
}

void LogDisksDialog::Cancel(owl::TMessage&) {
  Walk.Done = 1;
  win::MessageBeep(win::MB_ICONEXCLAMATION);
}

void LogDisksDialog::ShowField(int id, const char* text) {
  if (HWindow == nullptr) return;
  if (id < kFieldPath || id > kFieldStatus) {
    win::SetDlgItemText(HWindow, id, text);
    return;
  }
  // What SetDlgItemText does, with the field's handle found once instead of
  // among the dialog's children on every call: the scan shows its counters
  // after nearly every line. A handle of a field since destroyed names no
  // window, and the field is looked for again.
  win::HWND& field = fields_[id - kFieldPath];
  if (field == nullptr || !win::IsWindow(field)) field = GetItemHandle(id);
  if (field != nullptr) win::SetWindowText(field, text != nullptr ? text : "");
}

void LogDisksDialog::ShowCompleted() {
  completed_ = true;
  if (HWindow == nullptr) return;
  ShowField(kFieldStatus, services::LoadText(kStatusCompleted));
  win::MessageBeep(0);
  win::ShowWindow(GetItemHandle(win::IDCANCEL), win::SW_HIDE);
  win::ShowWindow(GetItemHandle(win::IDOK), win::SW_SHOW);
  win::SendMessage(HWindow, win::DM_SETDEFID, win::IDOK, 0);
  // The focus was on Cancel, which is gone now.
  win::SetFocus(GetItemHandle(win::IDOK));
}

void ScanDrives(LogDisksDialog& dialog) {
  ScanDrives(dialog.Walk, dialog);
}

LogDisksDialog* OpenLogDisksDialog(owl::TWindowsObject* frame) {
  return services::OpenModelessDialog<LogDisksDialog>(frame);
}

void LogDisks(owl::TWindowsObject* frame) {
  if (LogDisksDialog* dialog = OpenLogDisksDialog(frame)) ScanDrives(*dialog);
}

}  // namespace logging
