// The usage texts of ferrow and of each subcommand: what --help prints on
// standard output and what bad usage prints on standard error. The texts
// are constant; nothing here is owned or allocated but the strings built.
#pragma once

#include <string>
#include <string_view>

namespace cli {

struct SubcommandHelp {
  const char* name;
  const char* synopsis;  // after "ferrow NAME"
  const char* summary;   // one line
  const char* details;   // option lines, may be empty
};

// The subcommand of that name, or null.
const SubcommandHelp* FindSubcommand(std::string_view name);

// "usage: ferrow ..." with every subcommand, the global options and the
// exit statuses.
std::string ProgramUsage();
// "usage: ferrow NAME ..." with the subcommand's options.
std::string SubcommandUsage(const SubcommandHelp& help);

// "ferrow 1.0.0".
std::string VersionLine();

}  // namespace cli
