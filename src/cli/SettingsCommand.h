// ferrow settings: shows the settings record, or changes it with the checks
// of the setup dialogs (General Setup and the two File Specifications
// lists) and writes it back as their OK does. Every value is checked before
// the catalogue is opened, so a refused change writes nothing.
#pragma once

#include <span>
#include <string>

#include "cli/Context.h"

namespace cli {

class SettingsCommand {
 public:
  explicit SettingsCommand(const Context& context) : context_(context) {}
  int Run(std::span<const std::string> args);

 private:
  const Context& context_;
};

}  // namespace cli
