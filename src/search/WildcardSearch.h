// The wildcard search: every catalogued file whose 8.3 name matches at least
// one of the patterns in SearchTerms goes into MATCH (MatchLevel 0), and
// ResultTitle names the patterns.
//
// One pass over FILEINFO in "File Name" order; progress through a
// SearchProgress the caller owns.
#pragma once

#include <cstdint>

#include "search/SearchProgress.h"

namespace search {

// Empties MATCH, then reads FILEINFO once, adding each file whose name a
// pattern matches (MatchFileSpec), once whatever number of patterns match.
// Pumps after every fifth record. Returns 0 when the pass ended, -1 when
// the first box is empty or the user cancelled. Closes the progress on every
// return.
int16_t RunWildcardSearch(SearchProgress& progress);

}  // namespace search
