// ferrowdb: looks into a Ferrow catalogue folder (summary, dump, load,
// check, repair). Parses the command line, enters the folder, installs a store error
// reporter that turns the store's fatal errors into one line and exit status
// 2, and runs the command.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "ferrowdb/CommandLine.h"
#include "ferrowdb/Commands.h"
#include "store/DataFile.h"
#include "store/ErrorReporter.h"
#include "store/RebuildProgress.h"

namespace ferrowdb {
namespace {

class ToolReporter : public store::ErrorReporter {
 public:
  void ReportError(std::string_view text) override { Complain(std::cerr, std::string(text)); }
  void ReportRepair(std::string_view text) override { Complain(std::cerr, std::string(text)); }
  void EndProgram() override {
    std::cout.flush();
    std::_Exit(kExitError);
  }
};

// Rebuilds by the tool are rare and short; their counts are noise here.
class QuietProgress : public store::RebuildProgress {
 public:
  void Open(std::string_view, std::string_view) override {}
  void Show(int32_t) override {}
  void Close() override {}
};

int Run(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = ParseCommandLine(args);
  if (const std::string* message = std::get_if<std::string>(&parsed)) {
    Complain(std::cerr, *message);
    return kExitError;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.command == Options::Command::kHelp) {
    std::cout << Usage();
    return kExitOk;
  }
  if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) {
    Complain(std::cerr, "cannot enter folder " + options.folder + ": " + std::strerror(errno));
    return kExitError;
  }
  if (access(".", R_OK | X_OK) != 0) {
    Complain(std::cerr, "cannot read folder " + (options.folder.empty() ? "." : options.folder) +
                            ": " + std::strerror(errno));
    return kExitError;
  }

  static ToolReporter reporter;
  static QuietProgress progress;
  store::SetErrorReporter(&reporter);
  store::SetRebuildProgress(&progress);
  // The files were free a moment ago when the command looked at them; a
  // Ferrow starting in between should not keep the tool waiting long.
  store::DataFile::SetLockRetryMillis(500);

  switch (options.command) {
    case Options::Command::kSummary:
      return RunSummary(std::cout, std::cerr);
    case Options::Command::kDump:
      return RunDump(options, std::cout, std::cerr);
    case Options::Command::kLoad:
      return RunLoad(options, std::cin, std::cout, std::cerr);
    case Options::Command::kCheck:
      return RunCheck(std::cout, std::cerr);
    case Options::Command::kRepair:
      return RunRepair(options, std::cout, std::cerr);
    case Options::Command::kHelp:
      break;
  }
  return kExitOk;
}

}  // namespace
}  // namespace ferrowdb

int main(int argc, char** argv) {
  return ferrowdb::Run(argc, argv);
}
