/*
 * Carries the main frame's search commands from dialog to result window. A search needs its dialog
 * ended with OK, which leaves the terms in SearchTerms, then runs under a progress dialog and asks
 * the frame for a child only if it returns 0. A list query has no such search step: its files are
 * collected while the child is constructed.
 */
#include "search/SearchCommands.h"

#include <memory>

#include "owl/Application.h"
#include "resources/Ids.h"
#include "search/FindingFilesDialog.h"
#include "search/KeywordSearch.h"
#include "search/KeywordSearchDialog.h"
#include "search/ListQuery.h"
#include "search/PleaseWaitDialog.h"
#include "search/SearchState.h"
#include "search/WildcardSearch.h"
#include "search/WildcardSearchDialog.h"
#include "services/AppState.h"
#include "services/ModelessDialog.h"
#include "win/Windows.h"

namespace search {

namespace {

bool Accepted(owl::TMDIFrame& frame, std::unique_ptr<owl::TDialog> dialog) {
  owl::TApplication* app = frame.GetApplication();
  const int result = app != nullptr ? app->ExecDialog(std::move(dialog)) : dialog->Execute();
  return result == win::IDOK;
}

template <typename Run>
void SearchWithProgress(owl::TMDIFrame& frame, int16_t& resultKind, int16_t kind, Run run) {
  FindingFilesDialog* progress = OpenFindingFilesDialog(&frame);
  if (progress == nullptr) return;
  // Stored before the run, so the new kind stays even when the search returns -1 and no window
  // follows; without a progress dialog it is left as it was.
  resultKind = kind;
  // The search closes progress on every return, so the pointer must not be used after this call.
  if (run(*progress) == 0) (void)frame.CreateChild();
}

}  // namespace

void KeywordSearchCommand(owl::TMDIFrame& frame, int16_t& resultKind) {
  if (!Accepted(frame, std::make_unique<KeywordSearchDialog>(&frame))) return;
  SearchWithProgress(frame, resultKind, kKindKeyword, RunKeywordSearch);
}

void WildcardSearchCommand(owl::TMDIFrame& frame, int16_t& resultKind) {
  if (!Accepted(frame, std::make_unique<WildcardSearchDialog>(&frame))) return;
  SearchWithProgress(frame, resultKind, kKindWildcard, RunWildcardSearch);
}

void ListQueryCommand(owl::TMDIFrame& frame, int16_t& resultKind, int16_t kind) {
  PleaseWaitDialog* wait = services::OpenModelessDialog<PleaseWaitDialog>(&frame);
  // Painted at once, because the list is built inside CreateChild, before control returns here. A
  // missing wait dialog does not stop the query.
  if (wait != nullptr) win::UpdateWindow(wait->HWindow);
  SetResultTitle(services::LoadText(ListQueryTitleId(kind)));
  resultKind = kind;
  (void)frame.CreateChild();
  if (wait != nullptr) wait->ShutDownWindow();
}

int16_t ListQueryKindOf(int command) {
  switch (command) {
    case resources::kCmAllFiles:
      return kKindAllFiles;
    case resources::kCmAutoScanFiles:
      return kKindAutoScan;
    case resources::kCmNoScanFiles:
      return kKindNoScan;
    case resources::kCmFilesWithoutKeywords:
      return kKindWithoutKeywords;
    default:
      return -1;
  }
}

}  // namespace search
