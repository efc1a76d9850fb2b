// TDialog: a dialog made from a dialog template by resource name, run
// modally (Execute, or TApplication::ExecDialog) or modeless (Create,
// through TApplication::MakeWindow).
//
// States and the calls that move between them:
//   made (no window)
//     --Execute--> running modal  --Ok: CanClose true / Cancel--> ended with IDOK / IDCANCEL
//     --Create-->  running modeless --Ok: CanClose true / Cancel--> destroyed and freed later
// SetupWindow runs on WM_INITDIALOG, when the controls exist and before the
// dialog is shown. Ok asks CanClose and closes with IDOK only when it agrees;
// Cancel (the Cancel button, Esc, the close box) closes with IDCANCEL
// without asking. A modeless dialog is known to the application while its
// window lives, so that the message loop gives it its keyboard.
//
// A modal dialog run with Execute belongs to its caller; one given to
// ExecDialog is freed when it ends; a modeless one follows MakeWindow's rules.
#pragma once

#include <string>
#include <string_view>

#include "owl/WindowsObject.h"
#include "win/Dialog.h"

namespace owl {

class TDialog : public TWindowsObject {
 public:
  TDialog(TWindowsObject* parent, std::string_view resourceName);

  std::string ResourceName;
  bool IsModal = false;

  // Modeless: makes the dialog window (shown when its template says so).
  bool Create() override;
  // Modal: runs the dialog until it ends; its result (IDOK, IDCANCEL, ...),
  // or -1 when the dialog could not be made.
  virtual int Execute();

  const char* GetClassName() override { return win::kDialogClass; }

  // CanClose, then end with retValue.
  void CloseWindow() override { CloseWindow(win::IDOK); }
  virtual void CloseWindow(int retValue);
  // Ends the dialog with retValue without asking CanClose. A modal dialog's
  // loop returns it; a modeless dialog is destroyed and freed later.
  void ShutDownWindow() override { ShutDownWindow(win::IDCANCEL); }
  virtual void ShutDownWindow(int retValue);

  // The OK and Cancel buttons (ids 1 and 2).
  virtual void Ok(TMessage& msg);
  virtual void Cancel(TMessage& msg);

  win::HWND GetItemHandle(int id) const { return win::GetDlgItem(HWindow, id); }
  win::LRESULT SendDlgItemMsg(int id, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    return win::SendDlgItemMessage(HWindow, id, msg, wParam, lParam);
  }

  // What the dialog does not answer goes back to the dialog manager.
  void DefWndProc(TMessage& msg) override;
  // Commands stay with the dialog: they never travel on to its parent.
  void RouteCommand(TMessage& msg) override;

  static win::INT_PTR StdDlgProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                 win::LPARAM lParam);

 protected:
  void WMInitDialog(TMessage& msg);
  void WMClose(TMessage& msg);
  void CmOk(TMessage& msg) { Ok(msg); }
  void CmCancel(TMessage& msg) { Cancel(msg); }

  OWL_RESPONSE_TABLE(TDialog, TWindowsObject)

 private:
  win::HWND OwnerWindow() const { return Parent ? Parent->HWindow : nullptr; }
  // Set by DefWndProc while a message is handled: the dialog manager answers.
  bool defaulted_ = false;
};

}  // namespace owl
