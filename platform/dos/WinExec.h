// Starting a program from a command line, the stand-in for WinExec.
//
// The line is split into words (CommandLine.h). The program word is looked up
// in the profile section [Programs], by the word itself and then by its last
// DOS path component; the value, split the same way, replaces it. NOTEPAD.EXE
// without an entry stands for $VISUAL, else $EDITOR, else vi. Any other
// program word is looked for on PATH as written, so a DOS path there (such as
// a catalogued file when no launcher is set) finds nothing and fails: data
// files are never run as programs. Every later word that is a DOS path on a
// mapped drive becomes the host path of that file (or of its folder joined
// with the name, for a file not there yet); one that would leave its drive
// stops the launch. The program file is looked for (on PATH, or as written
// when the word has a slash) before the terminal is touched, so a program
// that is not there fails with the screen as it was; it is started with
// posix_spawn, never through a shell, with default signal handling.
//
// The program needs the terminal while it runs. The display layer installs a
// TerminalHook: suspend() gives the terminal up before the program starts,
// WinExec waits for the program, and resume() takes the terminal back and
// redraws. Without a hook WinExec returns at once and reaps finished programs
// at later calls. The hook's functions are owned here (copies).
#pragma once

#include <functional>

namespace dos {

struct TerminalHook {
  std::function<void()> suspend;
  std::function<void()> resume;
};

// Installs the hook; a hook with empty functions removes it.
void SetTerminalHook(TerminalHook hook);

// Results below 32 are failures, as the system's launcher reports them.
constexpr unsigned kExecFileNotFound = 2;
constexpr unsigned kExecPathNotFound = 3;
constexpr unsigned kExecAccessDenied = 5;
constexpr unsigned kExecOutOfMemory = 8;
constexpr unsigned kExecBadFormat = 11;
constexpr unsigned kExecFailed = 31;
constexpr unsigned kExecStarted = 33;

// Starts the command line; showCmd is accepted for the callers' sake and has
// no effect on a terminal. Returns kExecStarted, or a code below 32.
unsigned WinExec(const char* cmdLine, unsigned showCmd);

// Collects programs started without a hook that have ended; returns how many
// are still running.
int ReapLaunchedPrograms();

}  // namespace dos
