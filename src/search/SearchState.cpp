#include "search/SearchState.h"

namespace search {

char SearchTerms[kTermCount][kTermSize] = {};
int16_t SearchLogic = kLogicAnd;
char ResultTitle[kTitleSize] = {};

}  // namespace search
