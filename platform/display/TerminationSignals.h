// The signals that ask the program to end: SIGHUP (its terminal went away),
// SIGTERM and SIGINT. Caught, the first one is only noted, so that the
// program can end the orderly way (the window system turns it into a quit
// message with the value 128 + the signal); any later one, while that end is
// still running, ends the process at once with the same status, after the
// terminal is given back.
//
// Process-wide state, one set of handlers; Catch and Release nest with the
// handlers of whoever came before (the terminal display's), which Release
// puts back. The emergency restore is a function that is safe to call from
// a signal handler; nothing here owns it.
#pragma once

namespace display {

// Installs the handlers. A signal that is ignored (nohup) stays ignored.
void CatchTerminationSignals();
// Puts back the handlers found by CatchTerminationSignals.
void ReleaseTerminationSignals();

// The first termination signal caught and not yet forgotten, or 0.
int CaughtTerminationSignal();
// 128 + CaughtTerminationSignal(), or 0 when none was caught.
int TerminationStatus();

// What a later signal runs before the process ends; nullptr for nothing.
using EmergencyRestore = void (*)();
void SetEmergencyRestore(EmergencyRestore restore);

}  // namespace display
