// TApplication: the program's application object. It makes the main window,
// runs the message loop with its pre-processing, makes windows and runs
// dialogs, and frees windows that were closed.
//
// One application object exists at a time (Current). It owns the main
// window, every parentless window given to MakeWindow, and the closed
// windows waiting to be freed; a window with a parent belongs to the parent.
//
// Start-up, as Run does it:
//   InitApplication (first instance only) -> InitInstance (InitMainWindow,
//   then the main window is made and shown with nCmdShow) -> MessageLoop
//   until WM_QUIT; Run returns Status, the quit message's value.
// Every message taken by the loop is offered to ProcessAppMsg before it is
// translated and dispatched; ProcessAppMsg is also what a long operation's
// own pump calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "owl/Dialog.h"
#include "owl/WindowsObject.h"
#include "win/Accelerator.h"
#include "win/User.h"

namespace owl {

class TApplication {
 public:
  TApplication(std::string_view name, win::HINSTANCE instance, win::HINSTANCE prevInstance,
               std::string_view cmdLine, int cmdShow);
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The application object alive now, or null.
  static TApplication* Current() { return current_; }

  std::string Name;
  win::HINSTANCE hInstance;
  win::HINSTANCE hPrevInstance;
  std::string CmdLine;
  int nCmdShow;
  // 0 while all is well; after Run, the exit value.
  int Status = 0;
  std::unique_ptr<TWindowsObject> MainWindow;
  // The accelerator table ProcessAccels translates with (not owned), or 0.
  win::HACCEL HAccTable = nullptr;

  // Start-up steps (see above). InitMainWindow sets MainWindow.
  virtual void InitApplication() {}
  virtual void InitInstance();
  virtual void InitMainWindow();
  virtual int Run();
  virtual void MessageLoop();

  // The pre-processing of one message, in this order: modeless dialogs'
  // keyboards, the MDI keys, the accelerator table. True when one of them
  // consumed the message (it must then not be dispatched).
  virtual bool ProcessAppMsg(win::MSG& msg);
  virtual bool ProcessDlgMsg(win::MSG& msg);
  virtual bool ProcessMDIAccels(win::MSG& msg);
  virtual bool ProcessAccels(win::MSG& msg);

  // Whether the program may end: the main window's CanClose.
  virtual bool CanClose();

  // Makes the object's window; the object then belongs to its Parent (or to
  // the application). Returns the object, or null when the window could not
  // be made (the object is freed then).
  template <class T>
  T* MakeWindow(std::unique_ptr<T> window) {
    T* raw = window.get();
    return MakeWindowObject(std::move(window)) ? raw : nullptr;
  }
  // Runs the dialog modally and frees it; returns its result (-1 when it
  // could not be made).
  int ExecDialog(std::unique_ptr<TDialog> dialog);

  // Frees the windows closed since the last call, unless a message is being
  // handled (the loop calls it between messages).
  void FreeClosedWindows();

 private:
  friend class TWindowsObject;
  friend class TDialog;
  TWindowsObject* MakeWindowObject(std::unique_ptr<TWindowsObject> window);
  void FreeLater(TWindowsObject* window);
  void AddModeless(TWindowsObject* dialog);
  void ForgetModeless(TWindowsObject* dialog);

  std::vector<std::unique_ptr<TWindowsObject>> topLevel_;
  std::vector<std::unique_ptr<TWindowsObject>> closed_;
  std::vector<TWindowsObject*> modeless_;

  static inline TApplication* current_ = nullptr;
};

}  // namespace owl
