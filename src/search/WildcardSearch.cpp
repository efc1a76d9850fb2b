#include "search/WildcardSearch.h"

#include <array>
#include <cstring>
#include <string_view>

#include "catalogue/TextField.h"
#include "logging/FileSpec.h"
#include "resources/Ids.h"
#include "search/MatchReset.h"
#include "search/SearchState.h"
#include "services/AppState.h"

namespace search {

namespace {

using catalogue::SetText;
using catalogue::TextOf;

constexpr int kRecordsPerPump = 5;

// The patterns up to the first empty one, each zero-terminated.
struct Patterns {
  std::array<std::array<char, kTermSize + 1>, kTermCount> text{};
  int count = 0;
};

Patterns ReadPatterns() {
  Patterns p;
  for (int i = 0; i < kTermCount; ++i) {
    const std::string_view term = TermAt(i);
    if (term.empty()) break;
    std::memcpy(p.text[p.count].data(), term.data(), term.size());
    p.text[p.count][term.size()] = '\0';
    ++p.count;
  }
  return p;
}

void BuildTitle(const Patterns& p) {
  SetResultTitle(services::LoadText(resources::kStrWildcardSearchTitle));
  for (int i = 0; i < p.count; ++i) {
    if (i > 0) AppendToResultTitle(", ");
    AppendToResultTitle("\"");
    AppendToResultTitle(p.text[i].data());
    AppendToResultTitle("\"");
  }
}

bool AnyMatches(const Patterns& p, const char* name) {
  for (int i = 0; i < p.count; ++i) {
    if (logging::MatchFileSpec(name, p.text[i].data())) return true;
  }
  return false;
}

void AddToMatch(const catalogue::FileInfoTable& files) {
  catalogue::MatchTable& match = *services::TheMatchTable;
  match.FileNo = files.FileNo;
  match.MatchLevel = 0;
  SetText(match.FileName, TextOf(files.FileName));
  SetText(match.Directory, TextOf(files.Directory));
  // Each file is added once and file numbers are unique, so Add meets no
  // duplicate; a write failure is reported by the store and ends the program.
  (void)match.Add();
}

}  // namespace

int16_t RunWildcardSearch(SearchProgress& progress) {
  progress.ClearCancel();
  // A MATCH file that could not be deleted would show the last search's
  // files; the store has said why.
  if (!EmptyMatchTable()) {
    progress.Close();
    return -1;
  }
  const Patterns patterns = ReadPatterns();
  if (patterns.count == 0) {
    progress.Close();
    return -1;
  }
  BuildTitle(patterns);
  progress.SetText(services::LoadText(resources::kStrSearchingForWildcards));

  (void)services::TheFileInfoTable->SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
  services::TheFileInfoTable->Rewind();
  int records = 0;
  while (services::TheFileInfoTable->Next() == store::kOk) {
    const catalogue::FileInfoTable& files = *services::TheFileInfoTable;
    // A damaged record need not hold a zero inside its name field.
    char name[sizeof files.FileName + 1];
    const std::string_view stored = TextOf(files.FileName);
    std::memcpy(name, stored.data(), stored.size());
    name[stored.size()] = '\0';
    if (AnyMatches(patterns, name)) AddToMatch(files);
    if (++records % kRecordsPerPump == 0) {
      progress.Pump();
      if (progress.CancelRequested()) {
        progress.Close();
        return -1;
      }
    }
  }
  progress.Close();
  return 0;
}

}  // namespace search
