/*
 * Notes the first termination signal in gCaught for the program to read in its own time and ends
 * the process from the handler on a later one, with gInstalled keeping repeated Catch or Release
 * calls from overwriting or replaying the saved handlers.
 */
#include "display/TerminationSignals.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iterator>

namespace display {
namespace {

constexpr int kSignals[] = {SIGHUP, SIGTERM, SIGINT};

// Shared with the handler, hence plain globals.
volatile sig_atomic_t gCaught = 0;
EmergencyRestore volatile gRestore = nullptr;
struct sigaction gPrevious[std::size(kSignals)];
bool gInstalled = false;

void OnTerminationSignal(int sig) {
  if (gCaught == 0) {
    gCaught = sig;
    return;
  }
  // The orderly end is under way and the user insists.
  if (EmergencyRestore restore = gRestore) restore();
  // _exit runs no atexit hooks or destructors, which would not be safe inside a signal handler.
  _exit(128 + sig);
}

}  // namespace

void CatchTerminationSignals() {
  if (gInstalled) return;
  gInstalled = true;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnTerminationSignal;
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    // Saved for ignored signals too, so the restoring loop needs no test.
    sigaction(kSignals[i], nullptr, &gPrevious[i]);
    if (gPrevious[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &sa, nullptr);
  }
}

void ReleaseTerminationSignals() {
  if (!gInstalled) return;
  gInstalled = false;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
}

int CaughtTerminationSignal() {
  return gCaught;
}

int TerminationStatus() {
  return gCaught == 0 ? 0 : 128 + gCaught;
}

void SetEmergencyRestore(EmergencyRestore restore) {
  gRestore = restore;
}

}  // namespace display
