// ferrow log: Log Disk(s) from the shell. The walk is the program's own
// (logging::ScanDrives); this class stands in for its progress dialog: the
// progress line on standard error, Ctrl+C as Cancel, and the dialog's last
// state (the four counters and "Completed Scan") on standard output.
#pragma once

#include <span>
#include <string>

#include "cli/Context.h"

namespace cli {

class LogCommand {
 public:
  explicit LogCommand(const Context& context) : context_(context) {}
  int Run(std::span<const std::string> args);

 private:
  const Context& context_;
};

}  // namespace cli
