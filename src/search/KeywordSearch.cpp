#include "search/KeywordSearch.h"

#include <string>
#include <string_view>

#include "catalogue/TextField.h"
#include "resources/Ids.h"
#include "search/MatchReset.h"
#include "search/SearchState.h"
#include "services/AppState.h"

namespace search {

namespace {

using catalogue::SetText;
using catalogue::TextOf;
using services::TheFileInfoTable;
using services::TheKeywordTable;
using services::TheMatchTable;
using services::TheXrefTable;

// The title names the terms in box order, each in double quotes, joined by
// " & " for AND and " | " for OR.
void AddTermToTitle(int box, std::string_view term, bool andLogic) {
  if (box == 0) {
    SetResultTitle(services::LoadText(resources::kStrKeywordSearchTitle));
  } else {
    AppendToResultTitle(andLogic ? " & " : " | ");
  }
  AppendToResultTitle("\"");
  AppendToResultTitle(term);
  AppendToResultTitle("\"");
}

void ShowTerm(SearchProgress& progress, std::string_view term) {
  std::string text = services::LoadText(resources::kStrSearchingForKeyword);
  text.append(term);
  progress.SetText(text.c_str());
}

// Adds the file of the XREF buffer to MATCH with level 0, when FILEINFO
// still holds it. FILEINFO's "File Name" index is current again afterwards.
void AddFileToMatch(int32_t fileNo) {
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  (void)files.SelectIndex(catalogue::FileInfoTable::kFileNoIndexName);
  files.FileNo = fileNo;
  if (files.Find() == store::kOk) {
    catalogue::MatchTable& match = *TheMatchTable;
    match.FileNo = fileNo;
    match.MatchLevel = 0;
    SetText(match.FileName, TextOf(files.FileName));
    SetText(match.Directory, TextOf(files.Directory));
    // Find has just missed this number, so Add cannot meet a duplicate.
    (void)match.Add();
  }
  (void)TheFileInfoTable->SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
}

// One cross reference of box `box`: the file joins MATCH, moves up a level
// or leaves it.
void TakeCrossReference(int box, bool andLogic, int32_t fileNo) {
  catalogue::MatchTable& match = *TheMatchTable;
  match.FileNo = fileNo;
  if (match.Find() != store::kOk) {
    // With AND a file missed by an earlier box cannot qualify any more.
    if (!andLogic || box == 0) AddFileToMatch(fileNo);
    return;
  }
  // Listed already: with OR each file stays listed once.
  if (!andLogic) return;
  if (match.MatchLevel == box - 1 || match.MatchLevel == box) {
    match.MatchLevel = static_cast<int16_t>(box);
    (void)match.Update();
  } else {
    (void)match.Delete();
  }
}

enum class Walk { kEnded, kCancelled };

Walk Step(SearchProgress& progress) {
  progress.Pump();
  return progress.CancelRequested() ? Walk::kCancelled : Walk::kEnded;
}

// The cross references of one keyword, from (keyNo, 0) on.
Walk WalkCrossReferences(SearchProgress& progress, int box, bool andLogic, int32_t keyNo) {
  TheXrefTable->KeyNo = keyNo;
  TheXrefTable->FileNo = 0;
  if (TheXrefTable->FindAtOrAfter() != store::kOk) return Walk::kEnded;
  while (TheXrefTable->KeyNo == keyNo) {
    if (Step(progress) == Walk::kCancelled) return Walk::kCancelled;
    TakeCrossReference(box, andLogic, TheXrefTable->FileNo);
    if (TheXrefTable->Next() != store::kOk) break;
  }
  return Walk::kEnded;
}

// Every keyword whose name begins with term, in "Name" order.
Walk WalkKeywords(SearchProgress& progress, int box, bool andLogic, std::string_view term) {
  SetText(TheKeywordTable->Name, term);
  if (TheKeywordTable->FindAtOrAfter() != store::kOk) return Walk::kEnded;
  while (TextOf(TheKeywordTable->Name).starts_with(term)) {
    if (Step(progress) == Walk::kCancelled) return Walk::kCancelled;
    const int32_t keyNo = TheKeywordTable->KeyNo;
    if (WalkCrossReferences(progress, box, andLogic, keyNo) == Walk::kCancelled) {
      return Walk::kCancelled;
    }
    if (TheKeywordTable->Next() != store::kOk) break;
  }
  return Walk::kEnded;
}

// With AND only the files that every used box selected stay.
void KeepFilesOfEveryBox(int boxesUsed) {
  catalogue::MatchTable& match = *TheMatchTable;
  match.Rewind();
  while (match.Next() == store::kOk) {
    if (match.MatchLevel != boxesUsed - 1) (void)match.Delete();
  }
}

}  // namespace

int16_t RunKeywordSearch(SearchProgress& progress) {
  progress.ClearCancel();
  EmptyMatchTable();
  const bool andLogic = SearchLogic == kLogicAnd;
  int boxesUsed = kTermCount;
  for (int box = 0; box < kTermCount; ++box) {
    const std::string_view term = TermAt(box);
    if (term.empty()) {
      if (box == 0) {
        progress.Close();
        return -1;
      }
      boxesUsed = box;
      break;
    }
    AddTermToTitle(box, term, andLogic);
    ShowTerm(progress, term);
    if (WalkKeywords(progress, box, andLogic, term) == Walk::kCancelled) {
      progress.Close();
      return -1;
    }
  }
  if (andLogic) KeepFilesOfEveryBox(boxesUsed);
  progress.Close();
  return 0;
}

}  // namespace search
