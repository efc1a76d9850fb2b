// The search commands of the main frame, step by step: Keyword Search,
// Wildcard Search and the four list queries. Each sets the frame's result
// kind (handed in by reference, the frame's ResultKind field) and asks the
// frame for a result window through its child creation.
//
// The frame keeps the busy rule itself: it calls these only while BusyFlag
// is 0. Dialogs are made through the application with the frame as parent;
// the frame owns the result windows.
#pragma once

#include <cstdint>

#include "owl/MDIFrame.h"

namespace search {

// KEY_SEARCH; on OK the search with FINDING_FILES, then a window of kind 0.
void KeywordSearchCommand(owl::TMDIFrame& frame, int16_t& resultKind);
// WILDCARD_SEARCH; on OK the search with FINDING_FILES, then a window of
// kind 1.
void WildcardSearchCommand(owl::TMDIFrame& frame, int16_t& resultKind);
// PLEASE_WAIT while the window of kind (2 to 5), titled with the query's
// text, is built.
void ListQueryCommand(owl::TMDIFrame& frame, int16_t& resultKind, int16_t kind);

// The kind of list query of command (kCmAllFiles to kCmFilesWithoutKeywords);
// -1 for another command.
int16_t ListQueryKindOf(int command);

}  // namespace search
