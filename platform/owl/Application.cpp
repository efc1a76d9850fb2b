/*
 * Takes a program from start-up to its exit value and controls when window objects die. Status
 * links the start-up steps: once it is nonzero, Run skips the rest. A closed window object moves
 * from its parent or topLevel_ to closed_, and FreeClosedWindows destroys it between messages.
 * That delay lets a handler close its own window and still return through a live object.
 */
#include "owl/Application.h"

#include <algorithm>

#include "owl/MDIClient.h"
#include "owl/MDIFrame.h"
#include "owl/Window.h"
#include "win/Mdi.h"

namespace owl {

using namespace win;

TApplication::TApplication(std::string_view name, HINSTANCE instance, HINSTANCE prevInstance,
                           std::string_view cmdLine, int cmdShow)
    : Name(name),
      hInstance(instance),
      hPrevInstance(prevInstance),
      CmdLine(cmdLine),
      nCmdShow(cmdShow) {
  current_ = this;
}

TApplication::~TApplication() {
  // Windows are freed by hand while current_ and modeless_ are still intact, so a window
  // destructor can still reach the application object.
  closed_.clear();
  topLevel_.clear();
  MainWindow.reset();
  if (current_ == this) current_ = nullptr;
}

void TApplication::InitInstance() {
  InitMainWindow();
  if (MainWindow && MainWindow->Create()) {
    MainWindow->Show(nCmdShow);
  } else {
    Status = -1;
  }
}

void TApplication::InitMainWindow() {
  MainWindow = std::make_unique<TWindow>(nullptr, Name);
}

int TApplication::Run() {
  if (!hPrevInstance) InitApplication();
  if (Status == 0) InitInstance();
  if (Status == 0) MessageLoop();
  return Status;
}

void TApplication::MessageLoop() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (!ProcessAppMsg(msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    FreeClosedWindows();
  }
  // WM_QUIT ends the loop without running its body, so windows closed since the last pass are
  // freed here.
  FreeClosedWindows();
  Status = static_cast<int>(msg.wParam);
}

bool TApplication::ProcessAppMsg(MSG& msg) {
  return ProcessDlgMsg(msg) || ProcessMDIAccels(msg) || ProcessAccels(msg);
}

bool TApplication::ProcessDlgMsg(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) {
    // Only the keyboard needs the dialog manager; everything else is
    // dispatched as usual, which reaches the dialog's procedure anyway.
    return false;
  }
  // A key can make a handler open a dialog, and TDialog::Create then adds to modeless_; walking a
  // copy keeps the iteration valid.
  const std::vector<TWindowsObject*> dialogs = modeless_;
  for (TWindowsObject* dialog : dialogs) {
    if (dialog->HWindow && IsDialogMessage(dialog->HWindow, &msg)) return true;
  }
  return false;
}

bool TApplication::ProcessMDIAccels(MSG& msg) {
  if (!MainWindow || !MainWindow->IsMDIFrame()) return false;
  // The cast is unchecked and relies on IsMDIFrame being true only for TMDIFrame objects.
  TMDIClient* client = static_cast<TMDIFrame*>(MainWindow.get())->ClientWnd;
  return client && client->HWindow && TranslateMDISysAccel(client->HWindow, &msg);
}

bool TApplication::ProcessAccels(MSG& msg) {
  return HAccTable && MainWindow && MainWindow->HWindow &&
         TranslateAccelerator(MainWindow->HWindow, HAccTable, &msg);
}

bool TApplication::CanClose() {
  return !MainWindow || MainWindow->CanClose();
}

TWindowsObject* TApplication::MakeWindowObject(std::unique_ptr<TWindowsObject> window) {
  if (!window) return nullptr;
  TWindowsObject* raw = window.get();
  TWindowsObject* parent = raw->Parent;
  // Ownership is settled before Create, so the object already has its owner while creation runs;
  // raw stays valid because only the owning pointer moves.
  if (parent) {
    parent->AdoptChild(std::move(window));
  } else {
    topLevel_.push_back(std::move(window));
  }
  if (raw->Create()) return raw;
  // Free it at once: nothing refers to a window that never existed.
  std::unique_ptr<TWindowsObject> failed;
  if (parent) {
    failed = parent->ReleaseChild(raw);
  } else {
    auto it = std::find_if(topLevel_.begin(), topLevel_.end(),
                           [raw](const auto& owned) { return owned.get() == raw; });
    failed = std::move(*it);
    topLevel_.erase(it);
  }
  return nullptr;
}

int TApplication::ExecDialog(std::unique_ptr<TDialog> dialog) {
  if (!dialog) return -1;
  return dialog->Execute();
}

// A second call for the same window finds no Parent and no topLevel_ entry, so nothing is queued
// twice.
void TApplication::FreeLater(TWindowsObject* window) {
  if (window == MainWindow.get()) return;
  std::unique_ptr<TWindowsObject> owned;
  if (window->Parent) {
    owned = window->Parent->ReleaseChild(window);
  } else {
    auto it = std::find_if(topLevel_.begin(), topLevel_.end(),
                           [window](const auto& top) { return top.get() == window; });
    if (it != topLevel_.end()) {
      owned = std::move(*it);
      topLevel_.erase(it);
    }
  }
  // The parent may be freed before this object is; it is dead to it now.
  window->Parent = nullptr;
  if (owned) closed_.push_back(std::move(owned));
}

void TApplication::FreeClosedWindows() {
  if (TWindowsObject::InDispatch()) return;
  // Freeing may close more windows (children); repeat until none is left.
  while (!closed_.empty()) {
    // Destructors may call FreeLater, which appends to closed_; clearing a separate batch keeps
    // that append away from the vector being emptied. If freeing A queues B, the first round frees
    // A and the second B.
    std::vector<std::unique_ptr<TWindowsObject>> batch = std::move(closed_);
    closed_.clear();
    batch.clear();
  }
}

void TApplication::AddModeless(TWindowsObject* dialog) {
  if (std::find(modeless_.begin(), modeless_.end(), dialog) == modeless_.end()) {
    modeless_.push_back(dialog);
  }
}

void TApplication::ForgetModeless(TWindowsObject* dialog) {
  modeless_.erase(std::remove(modeless_.begin(), modeless_.end(), dialog), modeless_.end());
}

}  // namespace owl
