// One line of a file to scan as keyword extraction sees it: its bytes turned
// into code page 1252 (OemToAnsi) and upper case (AnsiUpper) in one pass,
// and the positions where words start (a keyword character at position 0 or
// after a byte that is not one). The object owns its text and its tables
// (made from the keyword characters once, for all the lines of a file);
// Text() and the word starts stay valid until the next Set.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "logging/KeywordCharSet.h"

namespace logging {

class LineText {
 public:
  static constexpr size_t kMaxRawLength = 255;

  explicit LineText(const KeywordCharSet& chars);
  LineText(const LineText&) = delete;
  LineText& operator=(const LineText&) = delete;

  // Converts raw as OemToAnsi then AnsiUpper convert it NUL-terminated
  // (so a NUL byte ends the text) and finds its word starts.
  // REQUIRES: raw.size() <= kMaxRawLength.
  void Set(std::string_view raw);

  // The converted text, NUL-terminated; never longer than the raw bytes.
  const char* Text() const { return reinterpret_cast<const char*>(text_); }
  size_t Length() const { return length_; }

  // Calls visit(position) for every word start, left to right, while it
  // returns true; false when a visit returned false.
  template <typename Visit>
  bool ForEachWordStart(Visit&& visit) const {
    for (size_t word = 0; word < kStartWords; ++word) {
      for (uint64_t bits = starts_[word]; bits != 0; bits &= bits - 1) {
        if (!visit(word * 64 + static_cast<size_t>(std::countr_zero(bits)))) return false;
      }
    }
    return true;
  }

 private:
  static constexpr size_t kStartWords = (kMaxRawLength + 1 + 63) / 64;

  // A byte read alone (not in a UTF-8 sequence): its converted form, and
  // whether that is a keyword character.
  unsigned char convert_[256];
  unsigned char convertedIsMember_[256];
  // Whether a converted byte is a keyword character.
  unsigned char isMember_[256];

  unsigned char text_[kMaxRawLength + 1] = {};
  size_t length_ = 0;
  uint64_t starts_[kStartWords] = {};
};

}  // namespace logging
