// The keyword search: every catalogued file cross-referenced to the terms
// in SearchTerms (each a prefix of keyword names), joined by SearchLogic,
// goes into MATCH, and ResultTitle names the terms.
//
// The routine runs on the caller's thread and reads the shell's table
// pointers at each use; progress is shown through a SearchProgress that the
// caller owns (the progress dialog, or a front end without windows).
#pragma once

#include <cstdint>

#include "search/SearchProgress.h"

namespace search {

// Empties MATCH, walks KEYWORD from each term and each keyword's XREF
// entries from (KeyNo, 0), and fills MATCH: with OR every file found once
// (MatchLevel 0), with AND the files that every used box selected. Pumps at
// every keyword and every cross reference. Returns 0 when the search ran to
// its end, -1 when the first box is empty or the user cancelled (MATCH then
// holds what was found so far). Closes the progress on every return.
int16_t RunKeywordSearch(SearchProgress& progress);

}  // namespace search
