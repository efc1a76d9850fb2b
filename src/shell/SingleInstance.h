// The single-instance rule of the running program: a second start finds the
// first one by its main window class and asks it to come forward, and the
// first one answers such requests from its message loop.
//
// A running program holds two registrations (the runtime folder's lock and
// socket, dos/InstanceRegistry.h): its application's, from before it opens
// its tables to the end of the run, and its main window class's, from when
// the main window is shown until it is gone. A second start that finds the
// application but no main window to bring forward has met an instance that
// is still starting (or ending). The program owns both objects. While one is
// serving, a thread timer polls it, so requests are answered from the main
// loop and from every long operation's pump alike.
#pragma once

#include <memory>

#include "dos/InstanceRegistry.h"
#include "win/Types.h"

namespace shell {

class SingleInstance {
 public:
  // The main window class by which instances know each other.
  static constexpr const char* kMainWindowClass = "OSGRAVEFERROW";
  // The application's name, registered while an instance has no main window.
  static constexpr const char* kApplicationName = "FerrowApp";
  // How often the registration is looked at, in milliseconds.
  static constexpr unsigned kPollIntervalMs = 100;

  // True when another instance runs and has taken a come-forward request.
  static bool BringRunningInstanceForward();
  // True when another instance holds the registration of `name`.
  static bool AnotherInstanceRegistered(const char* name = kMainWindowClass);

  // Registers this process under `name`; null when another instance holds
  // that registration or the runtime folder cannot be used.
  static std::unique_ptr<SingleInstance> Register(const char* name = kMainWindowClass);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Starts answering requests: each one rings the bell and brings the
  // application's main window up (restored when it is minimised). Needs a
  // window system; serving stops with Stop or the object.
  void Serve();
  void Stop();
  // Takes waiting requests now (the timer calls it); returns how many.
  int Poll();

  // The descriptor that becomes readable when a request arrives.
  int WakeFd() const { return registration_->fd(); }
  // Requests answered so far.
  int Answered() const { return answered_; }

 private:
  explicit SingleInstance(std::unique_ptr<dos::InstanceRegistration> registration);
  void ComeForward();
  static void OnTimer(win::HWND, win::UINT, win::UINT_PTR, win::DWORD);

  std::unique_ptr<dos::InstanceRegistration> registration_;
  win::UINT_PTR timer_ = 0;
  int answered_ = 0;
};

// Brings a top-level window up as a come-forward request asks: restored when
// minimised, on top, active and with the focus.
void BringWindowForward(win::HWND hwnd);

}  // namespace shell
