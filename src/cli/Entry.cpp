/*
 * Turns the command line into one run: the full-screen program, a help or version text, or a
 * subcommand. Main reads the options before the subcommand name, then TakeGlobalOptions strips -C
 * and help from those after it, and both fill the same Context. RunSubcommand passes what remains
 * to the class that handles the name. Usage errors found here are reported before the catalogue
 * folder is entered.
 */
#include "cli/Entry.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "cli/CatalogueSession.h"
#include "cli/Complaint.h"
#include "cli/Context.h"
#include "cli/ExitStatus.h"
#include "cli/FileCommands.h"
#include "cli/LogCommand.h"
#include "cli/MaintenanceCommands.h"
#include "cli/SearchCommands.h"
#include "cli/SettingsCommand.h"
#include "cli/Usage.h"
#include "shell/Program.h"

namespace cli {
namespace {

// Shows the usage of the whole program, where BadUsage shows that of one subcommand.
int ProgramBadUsage(const std::string& text) {
  std::fprintf(stderr, "ferrow: %s\n%s", text.c_str(), ProgramUsage().c_str());
  return kExitError;
}

// Empty when getcwd fails, for example when the path does not fit in PATH_MAX bytes; Main tests
// for that.
std::string CurrentFolder() {
  std::vector<char> buffer(PATH_MAX);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return std::string();
  return buffer.data();
}

// Takes "-C DIR" (also "-CDIR") out of a subcommand's arguments, before any
// "--"; "--help" there asks for the subcommand's usage. Answers an error
// line, or an empty string.
std::string TakeGlobalOptions(std::vector<std::string>& args, Context& context, bool& help) {
  std::vector<std::string> kept;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The -- itself is kept, so the subcommand can still see where its options end.
    if (!optionsEnded && arg == "--") optionsEnded = true;
    if (optionsEnded) {
      kept.push_back(arg);
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      // The scan goes on after this, so a bad -C later in the line is still an error, which Main
      // reports instead of the help.
      help = true;
    } else if (arg == "-C" || (arg.starts_with("-C") && arg.size() > 2)) {
      // Main may have set the folder already, so "-C a find -C b" is refused too.
      if (!context.folder.empty()) return "-C given twice";
      if (arg.size() > 2) {
        context.folder = arg.substr(2);
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like, and steps over it so that it is not
        // kept.
        context.folder = args[++i];
      } else {
        return "-C needs a folder";
      }
      if (context.folder.empty()) return "-C needs a folder";
    } else {
      kept.push_back(arg);
    }
  }
  args = std::move(kept);
  return std::string();
}

int RunSubcommand(const std::string& name, std::span<const std::string> args,
                  const Context& context) {
  if (name == "log") return LogCommand(context).Run(args);
  if (name == "find" || name == "wild" || name == "list") {
    return SearchCommands(context).Run(name, args);
  }
  if (name == "show" || name == "edit" || name == "open") {
    return FileCommands(context).Run(name, args);
  }
  if (name == "settings") return SettingsCommand(context).Run(args);
  // Names not matched above land here; Main has already refused those that FindSubcommand does not
  // know.
  return MaintenanceCommands(context).Run(name, args);
}

int RunFullScreen(bool headless, const Context& context) {
  if (!EnterFolder(context)) return kExitError;
  shell::ProgramOptions options;
  options.headless = headless;
  return shell::RunProgram(options);
}

}  // namespace

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Context context;
  bool headless = false;

  size_t i = 0;
  // Stops at the first argument without a leading dash; a lone "-" has size 1, so it is read as
  // the subcommand name.
  for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(ProgramUsage().c_str(), stdout);
      return kExitOk;
    }
    if (arg == "--version" || arg == "-V") {
      std::printf("%s\n", VersionLine().c_str());
      return kExitOk;
    }
    if (arg == "--headless") {
      headless = true;
    } else if (arg == "-C" || arg.starts_with("-C")) {
      if (!context.folder.empty()) return ProgramBadUsage("-C given twice");
      // "-Cdata" gives "data", "-C data" takes the next argument, and a -C at the very end gives
      // an empty folder, refused below.
      context.folder = arg.size() > 2 ? arg.substr(2) : (i + 1 < args.size() ? args[++i] : "");
      if (context.folder.empty()) return ProgramBadUsage("-C needs a folder");
    } else {
      return ProgramBadUsage("unknown option " + arg);
    }
  }
  if (i == args.size()) return RunFullScreen(headless, context);

  const std::string name = args[i];
  std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
  if (name == "help") {
    if (rest.empty()) {
      std::fputs(ProgramUsage().c_str(), stdout);
      return kExitOk;
    }
    const SubcommandHelp* help = FindSubcommand(rest.front());
    if (help == nullptr || rest.size() > 1) return ProgramBadUsage("no command " + rest.front());
    std::fputs(SubcommandUsage(*help).c_str(), stdout);
    return kExitOk;
  }
  const SubcommandHelp* help = FindSubcommand(name);
  if (help == nullptr) return ProgramBadUsage("unknown command " + name);
  if (headless) return ProgramBadUsage("--headless runs the full-screen program, not " + name);

  bool wantsHelp = false;
  if (std::string error = TakeGlobalOptions(rest, context, wantsHelp); !error.empty()) {
    return BadUsage(name, error);
  }
  if (wantsHelp) {
    std::fputs(SubcommandUsage(*help).c_str(), stdout);
    return kExitOk;
  }
  // Must come before the subcommand runs: entering the -C folder changes the current folder, and
  // startDir has to name the one ferrow was started in.
  context.startDir = CurrentFolder();
  if (context.startDir.empty()) {
    return Complain(std::string("cannot tell the current folder: ") + std::strerror(errno));
  }
  return RunSubcommand(name, rest, context);
}

}  // namespace cli
