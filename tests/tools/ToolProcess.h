// Runs the built ferrowdb as a real process for the tests: arguments, text
// on standard input, and the captured standard output, standard error and
// exit status. Also a child process that holds a file's lock, as a running
// Ferrow would (both from the tests' process support).
#pragma once

#include <string>
#include <vector>

#include "support/Process.h"

namespace ferrowdb {

using ToolRun = testsupport::ProcessRun;
using testsupport::LockHolder;

inline ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = "") {
  return testsupport::RunProcess(FERROWDB_PATH, args, {}, input);
}

}  // namespace ferrowdb
