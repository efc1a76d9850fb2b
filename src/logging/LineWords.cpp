#include "logging/LineWords.h"

namespace logging {

void LineWords::Fill(const LineText& line, size_t minimum, size_t maxLength,
                     const Context& context) {
  context_ = context;
  count_ = 0;
  opened_ = 0;
  size_t starts = 0;
  const ScanMemo& memo = *context.memo;
  // The per-file half is small enough for the nearest caches: each word is
  // looked up in it at once.
  const bool linksHold = memo.LinksHold(context.fileNo, context.keywordMark, context.xrefMark);
  line.ForEachWordStart([&](size_t at) {
    const size_t n = line.WordLength(at, maxLength);
    if (n < minimum || n == 0) {
      ++starts;
      return true;
    }
    const size_t k = count_++;
    Word& word = words_[k];
    word.startsBefore = static_cast<uint8_t>(starts);
    starts = 0;
    word.leaf = -1;
    uint64_t head;
    uint16_t tail;
    line.NameWords(at, n, head, tail);
    word.name = ScanMemo::NameOf(head, tail);
    word.linked = linksHold && memo.FindLink(word.name);
    if (!word.linked) {
      memo.PrefetchKeyword(word.name);
      open_[opened_++] = static_cast<uint8_t>(k);
    }
    return true;
  });
  starts_after_ = starts;
}

void LineWords::FindKeywords() {
  const ScanMemo& memo = *context_.memo;
  size_t kept = 0;
  for (size_t i = 0; i < opened_; ++i) {
    Word& word = words_[open_[i]];
    if (!memo.KeywordNow(word.name, context_.keywordMark, word.keyNo)) continue;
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
