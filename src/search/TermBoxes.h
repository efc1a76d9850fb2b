// The six term boxes that both search dialogs share: reading them into
// SearchTerms.
#pragma once

#include "win/Types.h"

namespace search {

// Copies boxes firstId .. firstId + 5 of dialog into entries 0 to 5 of
// SearchTerms, each cut to maxLength characters.
void ReadTermBoxes(win::HWND dialog, int firstId, int maxLength);

}  // namespace search
