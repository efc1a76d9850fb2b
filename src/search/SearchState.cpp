/*
 * Holds the search terms and result title as fixed buffers, whose helpers cut text to fit and keep
 * it zero-terminated.
 */
#include "search/SearchState.h"

#include <cassert>
#include <cstring>

namespace search {

char SearchTerms[kTermCount][kTermSize] = {};
int16_t SearchLogic = kLogicAnd;
char ResultTitle[kTitleSize] = {};

std::string_view TermAt(int i) {
  assert(i >= 0 && i < kTermCount);
  const char* term = SearchTerms[i];
  return std::string_view(term, strnlen(term, kTermSize));
}

void SetTerm(int i, std::string_view text, int maxLength) {
  assert(i >= 0 && i < kTermCount);
  size_t n = text.size();
  if (maxLength < 0) maxLength = 0;
  if (n > static_cast<size_t>(maxLength)) n = static_cast<size_t>(maxLength);
  if (n > kTermSize - 1) n = kTermSize - 1;
  std::memcpy(SearchTerms[i], text.data(), n);
  // Clears the whole rest of the entry, so nothing of a longer earlier term survives; n is at most
  // 12 of 13 bytes, which leaves room for the zero.
  std::memset(SearchTerms[i] + n, 0, kTermSize - n);
}

void SetResultTitle(std::string_view text) {
  ResultTitle[0] = '\0';
  AppendToResultTitle(text);
}

void AppendToResultTitle(std::string_view text) {
  const size_t used = strnlen(ResultTitle, kTitleSize - 1);
  size_t n = text.size();
  // With 95 characters in place, 10 more are cut to 4 and the zero lands at index 99.
  if (n > kTitleSize - 1 - used) n = kTitleSize - 1 - used;
  std::memcpy(ResultTitle + used, text.data(), n);
  ResultTitle[used + n] = '\0';
}

}  // namespace search
