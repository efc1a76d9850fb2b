// The ferrowdb command line: what to do, in which folder, on which table.
//
//   ferrowdb [-C DIR] summary
//   ferrowdb [-C DIR] dump TABLE [--index NAME | --physical]
//   ferrowdb [-C DIR] load TABLE < records.jsonl
//   ferrowdb [-C DIR] check
//   ferrowdb [-C DIR] repair [TABLE]
//   ferrowdb --help
//
// Parsing only: nothing is opened here.
#pragma once

#include <span>
#include <string>
#include <variant>

namespace ferrowdb {

struct Options {
  enum class Command { kHelp, kSummary, kDump, kLoad, kCheck, kRepair };
  Command command = Command::kHelp;
  std::string folder;  // empty: the current directory
  std::string table;   // as typed; matched without regard to case later (repair: empty = all)
  std::string index;   // dump --index: a name (any case) or a number
  bool physical = false;
};

// args excludes the program name. Answers the options (kHelp for --help
// anywhere), or a one-line message saying what is wrong; without a command
// the message is followed by the usage.
std::variant<Options, std::string> ParseCommandLine(std::span<const std::string> args);

std::string Usage();

}  // namespace ferrowdb
