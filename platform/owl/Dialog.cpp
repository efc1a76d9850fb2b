/*
 * Joins a dialog object to the system's dialog manager, modeless through Create or modal through
 * Execute. Messages enter at StdDlgProc, which finds the object and runs its handlers. The
 * defaulted_ flag carries the answer back: DefWndProc sets it, and StdDlgProc then reports the
 * message as unhandled.
 */
#include "owl/Dialog.h"

#include "owl/Application.h"
#include "win/Kernel.h"

namespace owl {

using namespace win;

const TResponseTable<TDialog> TDialog::Responses = {
    {kOnMessage, WM_INITDIALOG, &TDialog::WMInitDialog},
    {kOnMessage, WM_CLOSE, &TDialog::WMClose},
    {kOnCommand, IDOK, &TDialog::CmOk},
    {kOnCommand, IDCANCEL, &TDialog::CmCancel},
};

TDialog::TDialog(TWindowsObject* parent, std::string_view resourceName)
    : TWindowsObject(parent), ResourceName(resourceName) {}

namespace {
HINSTANCE AppInstance(TApplication* app) {
  return app ? app->hInstance : GetModuleHandle(nullptr);
}
}  // namespace

bool TDialog::Create() {
  if (HWindow) return true;
  IsModal = false;
  SetCreating(this);
  HWND hwnd = CreateDialogParam(AppInstance(GetApplication()), ResourceName.c_str(), OwnerWindow(),
                                StdDlgProc, reinterpret_cast<LPARAM>(this));
  SetCreating(nullptr);
  if (!hwnd) {
    Status = -1;
    return false;
  }
  if (!HWindow) Attach(hwnd);
  // Registered dialogs get their keys through ProcessDlgMsg; a modal one is not added, since
  // DialogBoxParam runs its own message loop.
  if (TApplication* app = GetApplication()) app->AddModeless(this);
  return true;
}

int TDialog::Execute() {
  if (HWindow) return -1;
  IsModal = true;
  SetCreating(this);
  INT_PTR result = DialogBoxParam(AppInstance(GetApplication()), ResourceName.c_str(),
                                  OwnerWindow(), StdDlgProc, reinterpret_cast<LPARAM>(this));
  SetCreating(nullptr);
  // The modal call destroyed the window; make sure the object knows.
  if (HWindow && !IsWindow(HWindow)) Detach();
  if (result == -1) Status = -1;
  return static_cast<int>(result);
}

void TDialog::CloseWindow(int retValue) {
  if (CanClose()) ShutDownWindow(retValue);
}

void TDialog::ShutDownWindow(int retValue) {
  // EndDialog only marks a modal dialog as finished; DialogBoxParam then destroys the window and
  // hands retValue to Execute. The modeless path drops retValue.
  if (IsModal) {
    if (HWindow) EndDialog(HWindow, retValue);
    return;
  }
  TWindowsObject::ShutDownWindow();
}

void TDialog::Ok(TMessage&) {
  CloseWindow(IDOK);
}

void TDialog::Cancel(TMessage&) {
  ShutDownWindow(IDCANCEL);
}

void TDialog::DefWndProc(TMessage& msg) {
  defaulted_ = true;
  msg.Result = 0;
}

void TDialog::RouteCommand(TMessage& msg) {
  if (!DispatchResponse(msg)) DefWndProc(msg);
}

void TDialog::WMInitDialog(TMessage& msg) {
  SetupWindow();
  msg.Result = TRUE;  // the dialog manager puts the focus on the first control
}

void TDialog::WMClose(TMessage& msg) {
  // The dialog manager turns the close box into IDCANCEL.
  DefWndProc(msg);
}

INT_PTR TDialog::StdDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TWindowsObject* object = BindWindow(hwnd, false);
  if (!object) return FALSE;
  auto* dialog = static_cast<TDialog*>(object);
  // A handler can cause another message to this dialog before it returns. If that inner one is
  // defaulted, putting back the saved false keeps the outer message counted as handled.
  const bool outer = dialog->defaulted_;
  dialog->defaulted_ = false;
  const LRESULT result = dialog->HandleMessage(message, wParam, lParam);
  const bool handled = !dialog->defaulted_;
  dialog->defaulted_ = outer;
  // For WM_INITDIALOG the return value itself answers the focus question, so the result is not
  // stored separately as below.
  if (message == WM_INITDIALOG) return handled ? result : TRUE;
  if (handled) SetDlgMsgResult(hwnd, result);
  return handled ? TRUE : FALSE;
}

}  // namespace owl
