// The whole run of the program, from the command line to the exit code:
// resources and help, the single-instance rule, the display (the terminal,
// or the scripted headless screen), the window system, the application and
// the catalogue, the message loop, and the shut-down.
//
// Everything RunProgram makes lives on its stack for the run; the table
// pointers and TheApp are the shell's process-wide state and are cleared
// again before it returns.
#pragma once

#include <string>

namespace shell {

struct ProgramOptions {
  // Run on the scripted headless screen even when a terminal is at hand.
  bool headless = false;
  // What the application object gets as its command line (the program
  // defines no arguments of its own; cli::Main reads ferrow's).
  std::string commandLine;
  // The headless run's script and answers.
  int scriptFd = 0;
  int outputFd = 1;
};

// The line a second start prints on standard error before it ends.
inline constexpr const char* kBroughtForwardLine =
    "Ferrow is already running; the running one was brought forward.";

// Returns the process exit code: the quit message's value after a normal
// run, 0 for a second start.
int RunProgram(const ProgramOptions& options);

}  // namespace shell
