/*
 * Prints error lines on standard error and hands back the exit status, so a caller can report and
 * return in one statement.
 */
#include "cli/Complaint.h"

#include <cstdio>
#include <string>

#include "cli/ExitStatus.h"
#include "cli/Usage.h"

namespace cli {

int Complain(std::string_view text) {
  // Buffered output goes out first, so the message follows it when both streams share a terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "ferrow: %.*s\n", static_cast<int>(text.size()), text.data());
  return kExitError;
}

int BadUsage(std::string_view name, std::string_view text) {
  std::fflush(stdout);
  std::fprintf(stderr, "ferrow %.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
               static_cast<int>(text.size()), text.data());
  // A name without a help entry gets the message line alone.
  if (const SubcommandHelp* help = FindSubcommand(name)) {
    std::fputs(SubcommandUsage(*help).c_str(), stderr);
  }
  return kExitError;
}

}  // namespace cli
