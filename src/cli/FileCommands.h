// ferrow show, edit and open: one catalogued file, named by a host path or
// a DOS path, as the File Maintenance dialog shows it, saves it (its OK)
// and launches it (its Launch button, and the result window's right
// button). The file is found by its "File Name" key, as the dialog finds
// its record again.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/Context.h"

namespace cli {

class FileCommands {
 public:
  explicit FileCommands(const Context& context) : context_(context) {}
  int Run(const std::string& name, std::span<const std::string> args);

 private:
  int Show(std::span<const std::string> words, bool json);
  int Edit(std::span<const std::string> words, const std::optional<std::string>& description,
           const std::vector<std::string>& keywords);
  int Open(std::span<const std::string> words);

  const Context& context_;
};

}  // namespace cli
