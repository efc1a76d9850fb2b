#include "shell/SingleInstance.h"

#include "owl/Application.h"
#include "win/Windows.h"

namespace shell {

namespace {
// The instance whose requests the thread timer polls (one per process).
SingleInstance* serving = nullptr;
}  // namespace

bool SingleInstance::BringRunningInstanceForward() {
  return dos::FindRunningInstance(kMainWindowClass) &&
         dos::AskInstanceToComeForward(kMainWindowClass);
}

bool SingleInstance::AnotherInstanceRegistered(const char* name) {
  return dos::FindRunningInstance(name);
}

std::unique_ptr<SingleInstance> SingleInstance::Register(const char* name) {
  auto registration = dos::InstanceRegistration::Register(name);
  if (!registration) return nullptr;
  return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(registration)));
}

SingleInstance::SingleInstance(std::unique_ptr<dos::InstanceRegistration> registration)
    : registration_(std::move(registration)) {
  registration_->SetComeForwardHandler([this] { ComeForward(); });
}

SingleInstance::~SingleInstance() {
  Stop();
}

void SingleInstance::Serve() {
  Stop();
  serving = this;
  timer_ = win::SetTimer(nullptr, 0, kPollIntervalMs, &SingleInstance::OnTimer);
}

void SingleInstance::Stop() {
  if (timer_ != 0) win::KillTimer(nullptr, timer_);
  timer_ = 0;
  if (serving == this) serving = nullptr;
}

int SingleInstance::Poll() {
  return registration_->Poll();
}

void SingleInstance::OnTimer(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
  if (serving != nullptr) serving->Poll();
}

void SingleInstance::ComeForward() {
  ++answered_;
  win::MessageBeep(0);
  owl::TApplication* app = owl::TApplication::Current();
  if (app != nullptr && app->MainWindow && app->MainWindow->HWindow) {
    BringWindowForward(app->MainWindow->HWindow);
  }
}

void BringWindowForward(win::HWND hwnd) {
  if (win::IsIconic(hwnd)) win::ShowWindow(hwnd, win::SW_RESTORE);
  // A modal dialog of the program keeps the main window disabled; it is the
  // window the user has to answer, so it gets the focus.
  win::HWND target = hwnd;
  if (!win::IsWindowEnabled(hwnd)) {
    if (win::HWND active = win::GetActiveWindow()) target = active;
  }
  // Already in front: the focus stays where the user has it (a field of a
  // dialog, an open menu), so the keys typed just before or after the request
  // go on where they were meant to.
  const win::HWND focus = win::GetFocus();
  if (win::GetActiveWindow() == target && focus != nullptr &&
      (focus == target || win::IsChild(target, focus))) {
    return;
  }
  win::BringWindowToTop(hwnd);
  win::SetActiveWindow(target);
  win::SetFocus(target);
}

}  // namespace shell
