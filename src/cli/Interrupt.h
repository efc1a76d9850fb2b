// Ctrl+C as the Cancel button of a long operation.
//
// While an InterruptGuard lives, SIGINT, SIGTERM and SIGHUP only note the
// signal: the operation asks Requested() where its dialog would look at
// Cancel, stops after the step in hand and runs its finishing steps, and
// the subcommand ends with 128 + the signal's number. A second signal ends
// the process at once, as it would without the guard. The guard restores
// the handlers it replaced; one guard lives at a time.
#pragma once

#include <csignal>

namespace cli {

class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  static bool Requested();
  // 128 + the signal's number; REQUIRES: Requested().
  static int ExitStatus();

 private:
  struct sigaction previous_[3] = {};
};

}  // namespace cli
