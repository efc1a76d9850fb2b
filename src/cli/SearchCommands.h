// ferrow find, wild and list: Keyword Search, Wildcard Search and the four
// list queries from the shell. The terms go into the shared search state as
// the dialogs' OK puts them there (cut to the boxes' length, in capitals),
// the program's own search fills MATCH, and the result window's list
// building gives the files in the window's order, here without the
// window's limit of 15,999 lines.
#pragma once

#include <span>
#include <string>

#include "cli/Context.h"

namespace cli {

class SearchCommands {
 public:
  explicit SearchCommands(const Context& context) : context_(context) {}
  int Run(const std::string& name, std::span<const std::string> args);

 private:
  const Context& context_;
};

}  // namespace cli
