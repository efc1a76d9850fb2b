/*
 * Builds the help and version texts around one constant table of subcommands. The program usage
 * walks the table in order and takes each name and summary; a subcommand's usage takes the
 * synopsis, summary and details of a single entry, which the lookup by name can supply. The output
 * options that several commands share are kept once and appended where they apply. The functions
 * return their text and print nothing.
 */
#include "cli/Usage.h"

#ifndef FERROW_VERSION
// Applies when the build defines no version, so VersionLine then gives "ferrow 0".
#define FERROW_VERSION "0"
#endif

namespace cli {
namespace {

constexpr const char* kOutputOptions =
    "  -l, --long       add the result window's columns: name, size, date, time,\n"
    "                   DOS folder, then the host path\n"
    "  --json           one JSON object per file: the record's fields and \"Path\"\n"
    "  -0, --null       end each result with NUL instead of a newline\n"
    "  -c, --count      print only the number of files\n"
    "  --limit N        print at most N files\n";

// The order here is the order of the command list in ProgramUsage. A field with nothing to say
// must be "" and not null, because SubcommandUsage dereferences synopsis and details. Details end
// with their own newline, since none is added after them.
constexpr SubcommandHelp kSubcommands[] = {
    {"log", "", "log the drives of the settings (Log Disk(s))",
     "A progress line goes to standard error when it is a terminal. Ctrl+C ends the\n"
     "walk after the file in hand; the settings are saved and the tables flushed.\n"},
    {"find", "[--and | --or] [OUTPUT] TERM...",
     "files by keywords beginning with the TERMs (Keyword Search)",
     "  --and            every term must select one of the file's keywords (default)\n"
     "  --or             any term may\n"},
    {"wild", "[OUTPUT] PATTERN...", "files whose 8.3 name matches a PATTERN, such as *.TXT", ""},
    {"list", "[OUTPUT] all|auto|noscan|nokeywords",
     "All Files, Auto Scan Files, No Scan Files or Files Without Keywords", ""},
    {"show", "[--json] PATH", "one file's catalogue entry (File Maintenance)",
     "  --json           the entry as one JSON object\n"},
    {"edit", "PATH [--description TEXT] [--keyword K]...",
     "set a file's description and keywords (File Maintenance)",
     "  --description TEXT  up to 40 characters\n"
     "  --keyword K         up to 10 characters; give it up to six times; the\n"
     "                      keywords given replace the file's own (--keyword ''\n"
     "                      alone clears them)\n"},
    {"open", "PATH", "launch the file with its program (Launch)", ""},
    {"purge", "", "erase the entries of files gone or no longer wanted",
     "Ctrl+C ends the purge after the record in hand; the tables are flushed.\n"},
    {"check", "", "compare the indexes with their data files (Check Indexes)", ""},
    {"rebuild", "[FILEINFO] [XREF] [KEYWORD]",
     "rebuild the index files of the tables named, or all three", ""},
    {"delete-all", "--yes", "delete every file entry, keyword and link (Delete All Data)",
     "  --yes            answer the question \"Are You Sure?\" with Yes\n"},
    {"settings", "[--json] [CHANGES]", "show the settings, or change them (Config)",
     "  --drives LETTERS     drive letters to log, up to 10 (General Setup)\n"
     "  --min-length N       shortest keyword kept, 2 to 9\n"
     "  --launcher PROG      default launcher, up to 64 characters\n"
     "  --keyword-chars CHARS  the characters keywords are made of, up to 127\n"
     "  --auto EXT,...       the Auto Scan list, up to 36 extensions of up to 3\n"
     "                       characters (\".\" for names without one; '' empties it)\n"
     "  --noscan EXT,...     the No Scan list, the same way\n"
     "  --json               show the settings as one JSON object\n"},
};

// A command whose synopsis says [OUTPUT] has to be named here too, or its help leaves the shared
// options out. ProgramUsage names the same commands in its own text.
bool TakesOutputOptions(std::string_view name) {
  return name == "find" || name == "wild" || name == "list";
}

}  // namespace

// The match is exact and case-sensitive, so "Find" gives null. The pointer leads into the constant
// table and stays valid for the whole run.
const SubcommandHelp* FindSubcommand(std::string_view name) {
  for (const SubcommandHelp& help : kSubcommands) {
    if (name == help.name) return &help;
  }
  return nullptr;
}

std::string ProgramUsage() {
  std::string text =
      "usage: ferrow                        the full-screen program\n"
      "       ferrow --headless             the scripted screen, from standard input\n"
      "       ferrow [-C DIR] COMMAND [OPTION]... [ARG]...\n"
      "       ferrow --help | --version | COMMAND --help\n"
      "\n"
      "Works on the catalogue in the current folder, or in DIR.\n"
      "\n"
      "commands:\n";
  for (const SubcommandHelp& help : kSubcommands) {
    std::string line = std::string("  ") + help.name;
    // Summaries start at column 14: "  find" (6 characters) gets 8 spaces, "  delete-all" (12)
    // gets 2. The test keeps resize from cutting a longer line, but a name of 12 letters or more
    // would touch its summary.
    if (line.size() < 14) line.resize(14, ' ');
    text += line + help.summary + "\n";
  }
  // The std::string is needed because a literal and the pointer kOutputOptions cannot be added to
  // each other.
  text += std::string(
              "\n"
              "OUTPUT options of find, wild and list:\n") +
          kOutputOptions +
          "\n"
          "PATH is a host path (docs/readme.txt) or a DOS path (C:\\DOCS\\README.TXT).\n"
          "Exit status: 0 found or done, 1 nothing found (or an index disagrees),\n"
          "2 bad usage or a catalogue that cannot be used, 130 ended by Ctrl+C.\n";
  return text;
}

std::string SubcommandUsage(const SubcommandHelp& help) {
  std::string text = std::string("usage: ferrow [-C DIR] ") + help.name;
  if (*help.synopsis != '\0') text += std::string(" ") + help.synopsis;
  text += std::string("\n") + help.summary + "\n";
  // The blank line appears only if option lines follow: "wild" has no details but takes the shared
  // options, so it gets one; "open" has neither and ends after its summary.
  if (*help.details != '\0' || TakesOutputOptions(help.name)) text += "\n";
  text += help.details;
  if (TakesOutputOptions(help.name)) text += kOutputOptions;
  return text;
}

std::string VersionLine() {
  return std::string("ferrow ") + FERROW_VERSION;
}

}  // namespace cli
