#include "logging/LineWords.h"

#include <algorithm>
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
  const ScanMemo::Lookup links = memo.LinkLookup();
  size_t count = 0;
  size_t ranked = 0;
  // Most lines end in the first word of bits.
  const size_t reached = std::min(line.Length() / 64 + 1, LineText::kStartWords);
  for (size_t w = 0; w < reached; ++w) {
    const uint64_t starts = line.StartBits(w);
    start_bits_[w] = starts;
    starts_before_[w] = static_cast<uint8_t>(ranked);
    ranked += Ones(starts);
    for (uint64_t bits = keywordStarts[w]; bits != 0; bits &= bits - 1) {
      const size_t at = w * 64 + static_cast<size_t>(std::countr_zero(bits));
      Word& word = words_[count++];
      word.at = static_cast<uint8_t>(at);
      word.keyFound = false;
      word.leaf = -1;
      uint64_t head;
      uint16_t tail;
      line.NameWords(at, line.WordLength(at, maxLength), head, tail);
      word.name = ScanMemo::NameOf(head, tail);
      links.Prefetch(word.name);
    }
  }
  count_ = count;
  starts_ = ranked;
  size_t opened = 0;
  for (size_t k = 0; k < count; ++k) {
    if (linksHold && links.Find(words_[k].name)) continue;
    memo.PrefetchKeyword(words_[k].name);
    open_[opened] = static_cast<uint8_t>(k);
    opens_[opened++] = static_cast<uint8_t>(k);
  }
  opened_ = opened;
  open_count_ = opened;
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
