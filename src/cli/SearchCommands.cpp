#include "cli/SearchCommands.h"

#include <optional>
#include <vector>

#include "cli/CatalogueSession.h"
#include "cli/CatalogueText.h"
#include "cli/Complaint.h"
#include "cli/ExitStatus.h"
#include "cli/OptionParser.h"
#include "cli/ResultOutput.h"

namespace cli {
namespace {

constexpr size_t kMaxTerms = 6;
constexpr size_t kKeywordBox = 10;   // what a Keyword Search box keeps
constexpr size_t kWildcardBox = 12;  // what a Wildcard Search box keeps

struct ListQuery {
  const char* word;
  int16_t kind;
};
constexpr ListQuery kQueries[] = {{"all", 2}, {"auto", 3}, {"noscan", 4}, {"nokeywords", 5}};

// The terms as the dialog's boxes hold them after OK: capitals, cut to the
// box's length. Answers an error line, or an empty string.
std::string BoxTerms(const std::vector<std::string>& words, size_t boxLength, const char* what,
                     std::vector<std::string>& terms) {
  if (words.empty() || words.size() > kMaxTerms) return std::string("give 1 to 6 ") + what;
  for (const std::string& word : words) {
    if (word.empty()) return "a term must not be empty";
    std::optional<std::string> term = ToCatalogueText(word, true);
    if (!term) return RefusedText(word);
    if (term->size() > boxLength) term->resize(boxLength);
    terms.push_back(std::move(*term));
  }
  return std::string();
}

}  // namespace

int SearchCommands::Run(const std::string& name, std::span<const std::string> args) {
  bool useAnd = false, useOr = false;
  OptionParser parser;
  if (name == "find") {
    parser.Flag("--and", useAnd);
    parser.Flag("--or", useOr);
  }
  OutputOptionsReader outputReader(parser);
  std::vector<std::string> words;
  if (std::string error = parser.Parse(args, words); !error.empty()) return BadUsage(name, error);
  OutputOptions output;
  if (std::string error = outputReader.Read(output); !error.empty()) return BadUsage(name, error);

  std::vector<std::string> terms;
  int16_t kind = -1;
  if (name == "find") {
    if (useAnd && useOr) return BadUsage(name, "--and and --or exclude each other");
    if (std::string error = BoxTerms(words, kKeywordBox, "terms", terms); !error.empty()) {
      return BadUsage(name, error);
    }
  } else if (name == "wild") {
    if (std::string error = BoxTerms(words, kWildcardBox, "patterns", terms); !error.empty()) {
      return BadUsage(name, error);
    }
  } else {
    for (const ListQuery& query : kQueries) {
      if (words.size() == 1 && words[0] == query.word) kind = query.kind;
    }
    if (kind < 0) return BadUsage(name, "give one of all, auto, noscan, nokeywords");
  }
  auto session = CatalogueSession::Open(context_, CatalogueSession::Missing::kRefuse);
  if (!session) return kExitError;
  return Complain(name + " is not available yet");
}

}  // namespace cli
