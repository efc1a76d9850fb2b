// What the searches and list queries share for the whole run: the terms of
// the last search dialog that ended with OK, the logic of the last keyword
// search, and the title of the next result window. The kind of the next
// result window is the main frame's own (its ResultKind field).
//
// Each term is a zero-terminated text; the first empty one ends the list.
// ResultTitle holds at most 99 characters and its terminating zero: the
// title helpers cut longer titles there and never write past it.
#pragma once

#include <cstdint>
#include <string_view>

namespace search {

inline constexpr int kTermCount = 6;
inline constexpr int kTermSize = 13;
inline constexpr int kTitleSize = 100;

// SearchLogic values.
inline constexpr int16_t kLogicOr = 0;
inline constexpr int16_t kLogicAnd = 1;

// ResultKind values: which list the next result window shows.
inline constexpr int16_t kKindKeyword = 0;
inline constexpr int16_t kKindWildcard = 1;
inline constexpr int16_t kKindAllFiles = 2;
inline constexpr int16_t kKindAutoScan = 3;
inline constexpr int16_t kKindNoScan = 4;
inline constexpr int16_t kKindWithoutKeywords = 5;

extern char SearchTerms[kTermCount][kTermSize];
extern int16_t SearchLogic;
extern char ResultTitle[kTitleSize];

// Entry i of SearchTerms up to its zero (never past the entry's 13 bytes).
// REQUIRES: 0 <= i < kTermCount.
std::string_view TermAt(int i);
// Stores text as entry i, cut to at most maxLength characters (and to what
// an entry holds).
void SetTerm(int i, std::string_view text, int maxLength = kTermSize - 1);

// ResultTitle becomes text; what does not fit in 99 characters is cut.
void SetResultTitle(std::string_view text);
// Appends text to ResultTitle, cutting at 99 characters.
void AppendToResultTitle(std::string_view text);

}  // namespace search
