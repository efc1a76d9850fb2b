// What every subcommand is given: the catalogue folder named by -C and the
// folder ferrow was started in (host paths on the command line are taken
// relative to it, also after -C has moved into the catalogue folder).
#pragma once

#include <string>

namespace cli {

struct Context {
  std::string folder;    // -C DIR; empty for the current folder
  std::string startDir;  // absolute
};

}  // namespace cli
