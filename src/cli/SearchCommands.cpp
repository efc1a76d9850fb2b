#include "cli/SearchCommands.h"

#include <optional>
#include <vector>

#include "cli/CatalogueSession.h"
#include "cli/CatalogueText.h"
#include "cli/Complaint.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/OptionParser.h"
#include "cli/ProgressLine.h"
#include "cli/ResultOutput.h"
#include "search/KeywordSearch.h"
#include "search/SearchProgress.h"
#include "search/SearchState.h"
#include "search/WildcardSearch.h"
#include "store/WriteBehind.h"

namespace cli {
namespace {

constexpr size_t kMaxTerms = 6;
constexpr int kKeywordBox = 10;   // what a Keyword Search box keeps
constexpr int kWildcardBox = 12;  // what a Wildcard Search box keeps

// The "Finding Files" dialog: its text on the progress line, and Ctrl+C as
// its Cancel button.
class FindingFiles : public search::SearchProgress {
 public:
  void ClearCancel() override {}
  void SetText(const char* text) override {
    if (line_.Due()) line_.Show(text);
  }
  void Pump() override {}
  bool CancelRequested() const override { return InterruptGuard::Requested(); }
  void Close() override { line_.Clear(); }

 private:
  ProgressLine line_;
};

struct ListQuery {
  const char* word;
  int16_t kind;
};
constexpr ListQuery kQueries[] = {{"all", search::kKindAllFiles},
                                  {"auto", search::kKindAutoScan},
                                  {"noscan", search::kKindNoScan},
                                  {"nokeywords", search::kKindWithoutKeywords}};

// The search as the dialog's OK and the command that follows run it: the
// boxes into SearchTerms (the empty ones too), then the search itself.
// False when it was interrupted.
bool RunSearch(int16_t kind, const std::vector<std::string>& terms, bool orLogic) {
  const int boxLength = kind == search::kKindKeyword ? kKeywordBox : kWildcardBox;
  for (int i = 0; i < search::kTermCount; ++i) {
    search::SetTerm(i, i < static_cast<int>(terms.size()) ? terms[i] : std::string(), boxLength);
  }
  FindingFiles progress;
  // MATCH's records reach its file together when the search is done (or
  // every 256 KB) instead of one write each: the same bytes, far fewer
  // calls. A write that fails is reported by the store, and the search
  // then counts as failed: MATCH does not hold what it found.
  store::WriteBatch batch;
  int16_t result;
  if (kind == search::kKindKeyword) {
    search::SearchLogic = orLogic ? search::kLogicOr : search::kLogicAnd;
    result = search::RunKeywordSearch(progress);
  } else {
    result = search::RunWildcardSearch(progress);
  }
  const bool written = batch.Commit() == store::kOk;
  return result == 0 && written;
}

// The terms as the dialog's boxes hold them after OK: capitals, cut to the
// box's length. Answers an error line, or an empty string.
std::string BoxTerms(const std::vector<std::string>& words, int boxLength, const char* what,
                     std::vector<std::string>& terms) {
  if (words.empty() || words.size() > kMaxTerms) return std::string("give 1 to 6 ") + what;
  for (const std::string& word : words) {
    if (word.empty()) return "a term must not be empty";
    std::optional<std::string> term = ToCatalogueText(word, true);
    if (!term) return RefusedText(word);
    if (term->size() > static_cast<size_t>(boxLength)) term->resize(boxLength);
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
    kind = search::kKindKeyword;
  } else if (name == "wild") {
    if (std::string error = BoxTerms(words, kWildcardBox, "patterns", terms); !error.empty()) {
      return BadUsage(name, error);
    }
    kind = search::kKindWildcard;
  } else {
    for (const ListQuery& query : kQueries) {
      if (words.size() == 1 && words[0] == query.word) kind = query.kind;
    }
    if (kind < 0) return BadUsage(name, "give one of all, auto, noscan, nokeywords");
  }
  auto session = CatalogueSession::Open(context_, CatalogueSession::Missing::kRefuse);
  if (!session) return kExitError;
  InterruptGuard interrupt;
  if (!terms.empty() && !RunSearch(kind, terms, useOr)) return InterruptGuard::ExitStatus();

  ResultPrinter printer(output);
  const size_t found = printer.PrintList(kind);
  if (!printer.Succeeded()) return kExitError;
  if (InterruptGuard::Requested()) return InterruptGuard::ExitStatus();
  return found == 0 ? kExitNothing : kExitOk;
}

}  // namespace cli
