#include "logging/LineWords.h"

#include <bit>

namespace logging {
namespace {

// The bits set in x. std::popcount is a library call on processors the
// build cannot assume to have the instruction.
inline size_t Ones(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<size_t>((x * 0x0101010101010101ull) >> 56);
}

}  // namespace

void LineWords::Fill(const LineText& line, size_t minimum, size_t maxLength,
                     const Context& context) {
  context_ = context;
  count_ = 0;
  opened_ = 0;
  open_count_ = 0;
  const ScanMemo& memo = *context.memo;
  // The names are made first, each asking for its entry in the per-file
  // half, and looked up there after: the entries of a line come in
  // together, where one after the other each would keep the next waiting.
  const bool linksHold = memo.LinksHold(context.fileNo, context.keywordMark, context.xrefMark);
  // The word starts too short to be keywords are only counted: a start's
  // place among all of them (its rank) is the number of pumps due before it.
  uint64_t keywordStarts[LineText::kStartWords];
  line.KeywordStarts(minimum, maxLength, keywordStarts);
  size_t ranked = 0;  // word starts in the words of bits before this one
  for (size_t w = 0; w < LineText::kStartWords; ++w) {
    const uint64_t starts = line.StartBits(w);
    for (uint64_t bits = keywordStarts[w]; bits != 0; bits &= bits - 1) {
      const int bit = std::countr_zero(bits);
      const size_t at = w * 64 + static_cast<size_t>(bit);
      Word& word = words_[count_++];
      word.rank = static_cast<uint8_t>(ranked + Ones(starts & ((uint64_t{1} << bit) - 1)));
      word.keyFound = false;
      word.leaf = -1;
      uint64_t head;
      uint16_t tail;
      line.NameWords(at, line.WordLength(at, maxLength), head, tail);
      word.name = ScanMemo::NameOf(head, tail);
      memo.PrefetchLink(word.name);
    }
    ranked += Ones(starts);
  }
  starts_ = ranked;
  for (size_t k = 0; k < count_; ++k) {
    if (linksHold && memo.FindLink(words_[k].name)) continue;
    memo.PrefetchKeyword(words_[k].name);
    open_[opened_++] = static_cast<uint8_t>(k);
    opens_[open_count_++] = static_cast<uint8_t>(k);
  }
}

void LineWords::FindKeywords() {
  const ScanMemo& memo = *context_.memo;
  size_t kept = 0;
  for (size_t i = 0; i < opened_; ++i) {
    Word& word = words_[open_[i]];
    if (!memo.KeywordNow(word.name, context_.keywordMark, word.keyNo)) continue;
    word.keyFound = true;
    memo.PrefetchLeaf(word.keyNo);
    open_[kept++] = open_[i];
  }
  opened_ = kept;
}

void LineWords::FindLeaves() {
  const ScanMemo& memo = *context_.memo;
  size_t kept = 0;
  for (size_t i = 0; i < opened_; ++i) {
    Word& word = words_[open_[i]];
    word.leaf = memo.LeafNow(word.keyNo, context_.xrefMark);
    if (word.leaf < 0) continue;
    context_.xrefs->PrefetchLeaf(word.leaf, store::PrefetchStage::kWhere);
    open_[kept++] = open_[i];
  }
  opened_ = kept;
}

void LineWords::AskForLeaves() const {
  for (size_t i = 0; i < opened_; ++i) {
    context_.xrefs->PrefetchLeaf(words_[open_[i]].leaf, store::PrefetchStage::kBytes);
  }
}

}  // namespace logging
