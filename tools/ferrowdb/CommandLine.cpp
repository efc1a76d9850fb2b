/*
 * Turns the argument list into an Options value or a message saying why it cannot. A first pass
 * takes options wherever they stand and gathers the remaining words in order; the first word then
 * picks the command and how many words it may have. Checks that depend on the command come last,
 * since options may precede it. Table and index names are passed on as typed, without checking
 * that they exist.
 */
#include "ferrowdb/CommandLine.h"

#include <vector>

namespace ferrowdb {

std::string Usage() {
  return "usage: ferrowdb [-C DIR] COMMAND\n"
         "Looks into the Ferrow catalogue in the current directory (or DIR).\n"
         "\n"
         "commands:\n"
         "  summary                  live records and free slots of each table, entries\n"
         "                           and depth of each index\n"
         "  dump TABLE [--index NAME | --physical]\n"
         "                           one JSON object per record, in the order of index 0,\n"
         "                           of the index NAME (or number), or in slot order\n"
         "  load TABLE < FILE        adds one record per JSON line; refused lines are\n"
         "                           reported with their line number\n"
         "  check                    compares every index with its data file and checks\n"
         "                           each data file's length, header and free list\n"
         "  repair [TABLE]           mends the data files (torn end, header, free list),\n"
         "                           moves records whose keys repeat into TABLE.DUP.jsonl\n"
         "                           and rebuilds the indexes, of TABLE or of every table\n"
         "\n"
         "TABLE is CONTROL, FILEINFO, KEYWORD, XREF or MATCH, in any case.\n"
         "Exit status: 0 done, 1 lines refused or an index disagrees, 2 error.\n";
}

std::variant<Options, std::string> ParseCommandLine(std::span<const std::string> args) {
  Options options;
  std::vector<std::string> words;
  // Kept apart from options.index so that an empty name after --index still counts as given.
  bool haveIndex = false;
  bool help = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "-C") {
      if (i + 1 == args.size()) return std::string("-C needs a folder");
      // The increment consumes the value, so it is never read as an option itself: "-C -h" names a
      // folder called "-h". When -C is repeated, the last one wins.
      options.folder = args[++i];
    } else if (arg == "--index") {
      if (i + 1 == args.size()) return std::string("--index needs an index name");
      options.index = args[++i];
      haveIndex = true;
    } else if (arg == "--physical") {
      options.physical = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short to match and is taken as a plain word.
      return "unknown option " + arg;
    } else {
      words.push_back(arg);
    }
  }
  // Reached only when the loop met no error, so "--help --bogus" still reports the unknown option.
  // The fresh Options has kHelp as its command and drops everything else parsed.
  if (help) return Options{};
  // The one refusal that shows the whole usage: nothing was asked at all.
  if (words.empty()) return "no command given\n" + Usage();

  const std::string& command = words[0];
  size_t wanted;  // words the command takes, itself included
  if (command == "summary") {
    options.command = Options::Command::kSummary;
    wanted = 1;
  } else if (command == "check") {
    options.command = Options::Command::kCheck;
    wanted = 1;
  } else if (command == "dump") {
    options.command = Options::Command::kDump;
    wanted = 2;
  } else if (command == "load") {
    options.command = Options::Command::kLoad;
    wanted = 2;
  } else if (command == "repair") {
    options.command = Options::Command::kRepair;
    // The table is optional here: "repair" alone wants 1 word and leaves the table empty, while
    // "repair XREF extra" wants 2 and has "extra" refused below.
    wanted = words.size() >= 2 ? 2 : 1;
  } else {
    return "unknown command " + command + " (try ferrowdb --help)";
  }
  // Only dump and load can fall short, as words holds at least the command.
  if (words.size() < wanted) return command + " needs a table name";
  // wanted is also the index of the first surplus word: for "check XREF" it is 1, and words[1] is
  // "XREF".
  if (words.size() > wanted) return "unexpected argument " + words[wanted];
  if (wanted == 2) options.table = words[1];
  // Tested before the clash below, so "check --index 1 --physical" is told that both belong to
  // dump.
  if ((haveIndex || options.physical) && options.command != Options::Command::kDump) {
    return "--index and --physical belong to dump";
  }
  if (haveIndex && options.physical) return "give either --index or --physical, not both";
  return options;
}

}  // namespace ferrowdb
