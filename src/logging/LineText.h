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
#include <cstring>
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
  // (so a NUL byte ends the text) and finds its word starts. readablePast:
  // bytes after raw's end that may be read (LineReader::kReadablePast for a
  // line it handed out), which lets the end of the line go sixteen at once.
  // REQUIRES: raw.size() <= kMaxRawLength.
  void Set(std::string_view raw, size_t readablePast = 0);

  // The converted text, NUL-terminated; never longer than the raw bytes.
  const char* Text() const { return reinterpret_cast<const char*>(text_); }
  size_t Length() const { return length_; }

  // Keyword characters from position on, at most limit (word starts are
  // where the words are).
  size_t WordLength(size_t position, size_t limit) const {
    size_t n = 0;
    for (size_t word = position / 64, bit = position % 64; n < limit && word < kStartWords;
         ++word, bit = 0) {
      const size_t ones = static_cast<size_t>(std::countr_one(member_[word] >> bit));
      n += ones;
      if (ones < 64 - bit) break;
    }
    return n < limit ? n : limit;
  }
  // The first min(length, 8) bytes of the text at position as a little-endian
  // word, and bytes 8 and 9 when length passes 8, zeros for the rest: the
  // head and tail of a zero-filled name field.
  // REQUIRES: position + length <= Length(), length <= 10.
  void NameWords(size_t position, size_t length, uint64_t& head, uint16_t& tail) const {
    std::memcpy(&head, text_ + position, 8);
    if (length < 8) head &= (uint64_t{1} << (8 * length)) - 1;
    tail = 0;
    if (length > 8) {
      std::memcpy(&tail, text_ + position + 8, 2);
      if (length == 9) tail &= 0xFF;
    }
  }

  // Bit k of word w: a word starts at 64 * w + k (StartBits), and one that
  // has at least minimum keyword characters from there, or none when that
  // is more than limit (KeywordStarts: the starts whose WordLength under
  // limit reaches minimum and is not 0).
  static constexpr size_t kStartWords = (kMaxRawLength + 1 + 63) / 64;
  uint64_t StartBits(size_t word) const { return starts_[word]; }
  void KeywordStarts(size_t minimum, size_t limit, uint64_t (&bits)[kStartWords]) const;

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
  // A byte read alone (not in a UTF-8 sequence): its converted form, and
  // whether that is a keyword character.
  unsigned char convert_[256];
  unsigned char convertedIsMember_[256];
  // Whether a converted byte is a keyword character.
  unsigned char isMember_[256];
  // Sixteen plain ASCII bytes at a time, when the conversion of such bytes
  // is upper case alone and the keyword characters among them are a few
  // runs [first, last] of byte values.
  static constexpr int kMaxRuns = 6;
  bool wide_ = false;
  int runs_ = 0;
  unsigned char run_first_[kMaxRuns] = {};
  unsigned char run_last_[kMaxRuns] = {};
  // Each run's first - 1 and last, sixteen times over, for the compares.
  alignas(16) unsigned char run_below_[kMaxRuns][16] = {};
  alignas(16) unsigned char run_top_[kMaxRuns][16] = {};
  // Converts the first count (at most 16) of the 16 bytes at in to text_ +
  // out and answers their member bits, or false (nothing done) when one of
  // them is 0 or above 0x7F. All 16 are read; text_ takes 16 bytes.
  bool SetSixteen(const unsigned char* in, size_t count, size_t out, uint64_t& bits);

  // Room after the text for the eight-byte loads of NameWords.
  unsigned char text_[kMaxRawLength + 1 + 16] = {};
  size_t length_ = 0;
  uint64_t starts_[kStartWords] = {};
  // Bit k: text_[k] is a keyword character.
  uint64_t member_[kStartWords] = {};
};

}  // namespace logging
