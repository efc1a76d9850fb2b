#include "search/KeywordSearch.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/TextField.h"
#include "resources/Ids.h"
#include "search/MatchLevels.h"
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

// Adds the file to MATCH with level 0, when FILEINFO still holds it.
// FILEINFO's "File Name" index is current again afterwards.
void AddFileToMatch(int32_t fileNo, MatchLevels& levels) {
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  (void)files.SelectIndex(catalogue::FileInfoTable::kFileNoIndexName);
  files.FileNo = fileNo;
  if (files.Find() == store::kOk) {
    catalogue::MatchTable& match = *TheMatchTable;
    match.FileNo = fileNo;
    match.MatchLevel = 0;
    SetText(match.FileName, TextOf(files.FileName));
    SetText(match.Directory, TextOf(files.Directory));
    // MATCH does not hold this number, so Add cannot meet a duplicate; a
    // failed write the store has reported leaves the file out.
    if (match.Add() == store::kOk) levels.Added(fileNo);
  }
  (void)TheFileInfoTable->SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
}

// Makes the MATCH record of fileNo current. REQUIRES: MATCH holds it.
bool FindInMatch(int32_t fileNo) {
  TheMatchTable->FileNo = fileNo;
  return TheMatchTable->Find() == store::kOk;
}

// Writes the level the search gave the current MATCH record, when it is not
// the one stored.
void WriteLevel(int32_t fileNo, const MatchLevels::Entry& entry, MatchLevels& levels) {
  if (entry.level == entry.stored) return;
  TheMatchTable->MatchLevel = entry.level;
  if (TheMatchTable->Update() == store::kOk) levels.Stored(fileNo, entry.level);
}

// Writes the file's level if it waits, then deletes its record.
void DeleteFromMatch(int32_t fileNo, MatchLevels& levels) {
  if (!FindInMatch(fileNo)) return;
  WriteLevel(fileNo, levels.All().at(fileNo), levels);
  if (TheMatchTable->Delete() == store::kOk) levels.Erase(fileNo);
}

// Writes every level that waits, in file-number order.
void WriteWaitingLevels(MatchLevels& levels) {
  for (const auto& [fileNo, entry] : levels.All()) {
    if (entry.level != entry.stored && FindInMatch(fileNo)) WriteLevel(fileNo, entry, levels);
  }
}

// One cross reference of box `box`: the file joins MATCH, moves up a level
// or leaves it. MATCH is looked up in its copy, levels; a raised level is
// written later, deletes at once.
void TakeCrossReference(int box, bool andLogic, int32_t fileNo, MatchLevels& levels) {
  const std::optional<int16_t> level = levels.LevelOf(fileNo);
  if (!level) {
    // With AND a file missed by an earlier box cannot qualify any more.
    if (!andLogic || box == 0) AddFileToMatch(fileNo, levels);
    return;
  }
  // Listed already: with OR each file stays listed once.
  if (!andLogic) return;
  // Selected again by this box through another keyword: nothing changes.
  if (*level == box) return;
  if (*level == box - 1) {
    levels.Raise(fileNo, static_cast<int16_t>(box));
  } else {
    DeleteFromMatch(fileNo, levels);
  }
}

enum class Walk { kEnded, kCancelled };

Walk Step(SearchProgress& progress) {
  progress.Pump();
  return progress.CancelRequested() ? Walk::kCancelled : Walk::kEnded;
}

// The cross references of one keyword, from (keyNo, 0) on.
Walk WalkCrossReferences(SearchProgress& progress, int box, bool andLogic, int32_t keyNo,
                         MatchLevels& levels) {
  TheXrefTable->KeyNo = keyNo;
  TheXrefTable->FileNo = 0;
  if (TheXrefTable->FindAtOrAfter() != store::kOk) return Walk::kEnded;
  while (TheXrefTable->KeyNo == keyNo) {
    if (Step(progress) == Walk::kCancelled) return Walk::kCancelled;
    TakeCrossReference(box, andLogic, TheXrefTable->FileNo, levels);
    // The index entry holds the whole XREF record.
    if (TheXrefTable->NextFromIndex() != store::kOk) break;
  }
  return Walk::kEnded;
}

// Every keyword whose name begins with term, in "Name" order.
Walk WalkKeywords(SearchProgress& progress, int box, bool andLogic, std::string_view term,
                  MatchLevels& levels) {
  SetText(TheKeywordTable->Name, term);
  if (TheKeywordTable->FindAtOrAfter() != store::kOk) return Walk::kEnded;
  while (TextOf(TheKeywordTable->Name).starts_with(term)) {
    if (Step(progress) == Walk::kCancelled) return Walk::kCancelled;
    const int32_t keyNo = TheKeywordTable->KeyNo;
    if (WalkCrossReferences(progress, box, andLogic, keyNo, levels) == Walk::kCancelled) {
      return Walk::kCancelled;
    }
    if (TheKeywordTable->Next() != store::kOk) break;
  }
  return Walk::kEnded;
}

// With AND only the files that every used box selected stay: the others
// go in MATCH's "File No" order, as a walk of that index deleting on its way
// would take them, and the levels that wait are written.
void KeepFilesOfEveryBox(int boxesUsed, MatchLevels& levels) {
  std::vector<int32_t> missed;
  for (const auto& [fileNo, entry] : levels.All()) {
    if (entry.level != boxesUsed - 1) missed.push_back(fileNo);
  }
  for (int32_t fileNo : missed) DeleteFromMatch(fileNo, levels);
  WriteWaitingLevels(levels);
}

}  // namespace

int16_t RunKeywordSearch(SearchProgress& progress) {
  progress.ClearCancel();
  // A MATCH file that could not be deleted would show the last search's
  // files; the store has said why.
  if (!EmptyMatchTable()) {
    progress.Close();
    return -1;
  }
  const bool andLogic = SearchLogic == kLogicAnd;
  MatchLevels levels;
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
    if (WalkKeywords(progress, box, andLogic, term, levels) == Walk::kCancelled) {
      // What was found so far stays, as the steps had written it.
      WriteWaitingLevels(levels);
      progress.Close();
      return -1;
    }
  }
  if (andLogic) KeepFilesOfEveryBox(boxesUsed, levels);
  progress.Close();
  return 0;
}

}  // namespace search
