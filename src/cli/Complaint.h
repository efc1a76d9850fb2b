// One-line messages on standard error: "ferrow: ..." for a job that cannot
// be done, and "ferrow NAME: ..." followed by the subcommand's usage for bad
// usage. Both answer the exit status to return.
#pragma once

#include <string_view>

namespace cli {

// "ferrow: text" on standard error; answers kExitError.
int Complain(std::string_view text);

// "ferrow NAME: text" and the usage of NAME on standard error; answers
// kExitError.
int BadUsage(std::string_view name, std::string_view text);

}  // namespace cli
