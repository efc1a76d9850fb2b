#include "cli/MaintenanceCommands.h"

#include <vector>

#include "cli/CatalogueSession.h"
#include "cli/Complaint.h"
#include "cli/ExitStatus.h"
#include "cli/OptionParser.h"
#include "dos/ShortNames.h"

namespace cli {
namespace {

constexpr const char* kRebuildTables[] = {"FILEINFO", "XREF", "KEYWORD"};

}  // namespace

int MaintenanceCommands::Run(const std::string& name, std::span<const std::string> args) {
  bool yes = false;
  OptionParser parser;
  if (name == "delete-all") parser.Flag("--yes", yes);
  std::vector<std::string> words;
  if (std::string error = parser.Parse(args, words); !error.empty()) return BadUsage(name, error);

  bool rebuild[3] = {false, false, false};
  if (name == "rebuild") {
    for (const std::string& word : words) {
      const std::string table = dos::UpperAscii(word);
      bool known = false;
      for (int i = 0; i < 3; ++i) {
        if (table == kRebuildTables[i]) rebuild[i] = known = true;
      }
      if (!known) return BadUsage(name, word + " is not one of FILEINFO, XREF, KEYWORD");
    }
    // None named: all three, as the dialog opens with every box checked.
    if (words.empty()) rebuild[0] = rebuild[1] = rebuild[2] = true;
  } else if (!words.empty()) {
    return BadUsage(name, "unexpected argument " + words.front());
  }
  if (name == "delete-all" && !yes) return BadUsage(name, "answer Are You Sure? with --yes");
  auto session = CatalogueSession::Open(context_, CatalogueSession::Missing::kRefuse);
  if (!session) return kExitError;
  return Complain(name + " is not available yet");
}

}  // namespace cli
