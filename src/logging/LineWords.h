// The words of one line of a file to scan as the scan's memo sees them, and
// the work done on them ahead of time. The scan reads a few lines ahead of
// the one it works on. The one cost it cannot avoid for a word whose keyword
// is not linked to the file yet (a new cross reference) is a walk through
// memory the processor's caches do not hold: the keyword's memo entry, its
// leaf hint, where the block cache keeps that leaf, the leaf's bytes. Each
// line read ahead takes one step of that walk per line worked on, each step
// asking the processor for what the next one reads, so the misses are paid
// while other lines are worked on.
//
// Fill also notes which words are linked to the file already: the per-file
// half of the memo only grows while a file is scanned, so such a word needs
// nothing more as long as the file and the tables' marks are the ones Fill
// saw (FilledUnder). The scan then works only the words that were not
// linked (the open ones), each after the pumps due before it (its rank
// among the line's word starts), so that the word starts in between cost
// nothing but their pumps. The steps
// ahead only ever read and prefetch; no file depends on them. A LineWords
// owns nothing outside itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "logging/LineText.h"
#include "logging/ScanMemo.h"
#include "store/Table.h"

namespace logging {

class LineWords {
 public:
  // The file in hand and the tables' marks, as the memo takes them.
  struct Context {
    const ScanMemo* memo;
    const store::Table* xrefs;
    int32_t fileNo;
    uint64_t keywordMark;
    uint64_t xrefMark;
    bool operator==(const Context&) const = default;
  };
  // A word start long enough to be a keyword.
  struct Word {
    ScanMemo::Name name;
    uint8_t at;     // where it starts in the line (RankOf gives the pumps due before its Add)
    bool keyFound;  // keyNo was found ahead in the memo (under the marks filled under)
    int32_t keyNo;  // found ahead, for the words not linked
    int32_t leaf;   // the leaf hint found ahead, or -1
  };
  static constexpr size_t kMaxWords = LineText::kMaxRawLength / 2 + 1;

  // The keywords of line's word starts (each cut to maxLength characters,
  // at least minimum long); asks for the memo entries of those not linked
  // yet.
  void Fill(const LineText& line, size_t minimum, size_t maxLength, const Context& context);
  // The steps ahead, in this order, a line's work apart: the keyword number
  // (asking for its leaf hint), the leaf hint (asking where the cache keeps
  // it), the leaf's bytes.
  void FindKeywords();
  void FindLeaves();
  void AskForLeaves() const;
  // Whether any word is left for the steps ahead (they do nothing else).
  bool AnyAhead() const { return opened_ != 0; }

  // The keywords in line order, and the word starts of the line (the pumps
  // due for it).
  size_t Count() const { return count_; }
  const Word& At(size_t k) const { return words_[k]; }
  size_t Starts() const { return starts_; }
  // The word starts before word in the line: the pumps due before its Add.
  // Worked out only for the words that are added, which are few.
  size_t RankOf(const Word& word) const {
    const size_t w = word.at / 64;
    return starts_before_[w] + Ones(start_bits_[w] & ((uint64_t{1} << (word.at % 64)) - 1));
  }

  // The keywords not linked when filled, in line order, as places in At.
  size_t OpenCount() const { return open_count_; }
  size_t OpenAt(size_t i) const { return opens_[i]; }
  // Whether the line was filled under context (the same file and marks):
  // then a word that was linked then needs nothing more now.
  bool FilledUnder(const Context& context) const { return context == context_; }

 private:
  // The bits set in x. std::popcount is a library call on processors the
  // build cannot assume to have the instruction.
  static size_t Ones(uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<size_t>((x * 0x0101010101010101ull) >> 56);
  }

  Word words_[kMaxWords];
  size_t count_ = 0;
  size_t starts_ = 0;
  // The line's word starts (LineText::StartBits), and how many there are
  // in the words of bits before each.
  uint64_t start_bits_[LineText::kStartWords] = {};
  uint8_t starts_before_[LineText::kStartWords] = {};
  uint8_t opens_[kMaxWords];
  size_t open_count_ = 0;
  // The keywords not linked when filled that the steps ahead still work.
  uint8_t open_[kMaxWords];
  size_t opened_ = 0;
  Context context_{};
};

}  // namespace logging
