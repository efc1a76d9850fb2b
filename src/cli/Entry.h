// What one start of ferrow does, decided from its arguments before anything
// is opened or created:
//
//   ferrow                        the full-screen program
//   ferrow --headless             the scripted screen
//   ferrow --help | --version     the usage or the version, status 0
//   ferrow [-C DIR] COMMAND ...   one catalogue job (see Usage.h)
//
// Anything else is one line and the usage on standard error, status 2.
#pragma once

namespace cli {

// The process's exit status.
int Main(int argc, char** argv);

}  // namespace cli
