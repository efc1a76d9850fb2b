#include "logging/LineWords.h"

#include <bit>

namespace logging {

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
  // place among all of them (its rank) is the number of pumps due before
  // it, worked out (RankOf) for the few words that are added.
  uint64_t keywordStarts[LineText::kStartWords];
  line.KeywordStarts(minimum, maxLength, keywordStarts);
  size_t ranked = 0;
  for (size_t w = 0; w < LineText::kStartWords; ++w) {
    const uint64_t starts = line.StartBits(w);
    start_bits_[w] = starts;
    ranked += Ones(starts);
    for (uint64_t bits = keywordStarts[w]; bits != 0; bits &= bits - 1) {
      const size_t at = w * 64 + static_cast<size_t>(std::countr_zero(bits));
      Word& word = words_[count_++];
      word.at = static_cast<uint8_t>(at);
      word.keyFound = false;
      word.leaf = -1;
      uint64_t head;
      uint16_t tail;
      line.NameWords(at, line.WordLength(at, maxLength), head, tail);
      word.name = ScanMemo::NameOf(head, tail);
      memo.PrefetchLink(word.name);
    }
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
