// ferrow purge, check, rebuild and delete-all: the maintenance commands of
// the File and Maintenance menus from the shell, through the program's own
// routines. What their dialogs show at the end goes to standard output;
// Ctrl+C during a purge acts as its Cancel button.
#pragma once

#include <span>
#include <string>

#include "cli/Context.h"

namespace cli {

class MaintenanceCommands {
 public:
  explicit MaintenanceCommands(const Context& context) : context_(context) {}
  int Run(const std::string& name, std::span<const std::string> args);

 private:
  const Context& context_;
};

}  // namespace cli
