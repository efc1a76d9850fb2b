#include "logging/ScanMemo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "store/BlockCache.h"
#include "store/OnOffSwitch.h"

namespace logging {
namespace {

uint64_t HashOf(uint64_t head, uint16_t tail) {
  return ScanMemo::NameOf(head, tail).hash;
}

constexpr size_t kFirstKeywordSlots = 1024;
// The keyword half's next table is prepared ahead from this size on (4 MB
// and more; smaller ones cost little to fault in at once).
constexpr size_t kPreparedKeywordSlots = size_t{1} << 18;
// Room for the words of most files in a table that stays in the nearest
// cache; a table grown for a bigger file is kept up to kKeptLinkSlots (64
// KB, still in the second-level cache), so that the files with a few
// thousand words do not grow it again one after the other.
constexpr size_t kFirstLinkSlots = 512;
constexpr size_t kKeptLinkSlots = 4096;
constexpr size_t kFirstLeafSlots = 65536;
// Keyword numbers a little below the first one given a leaf still get one.
constexpr int64_t kLeavesBelowFirst = 65536;

store::HugePageMemory Table(size_t bytes) {
  store::HugePageMemory memory(bytes);
  if (memory.data() == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

ScanMemo& TheScanMemo() {
  static ScanMemo memo;
  return memo;
}

namespace {
store::OnOffSwitch memo_enabled{"FERROW_SCAN_MEMO"};
}  // namespace

bool ScanMemoEnabled() {
  return memo_enabled.On();
}

void SetScanMemoEnabled(bool enabled) {
  memo_enabled.Set(enabled);
  TheScanMemo().Forget();
}

ScanMemo::Name ScanMemo::NameOf(const char* field) {
  uint64_t head;
  uint16_t tail;
  std::memcpy(&head, field, 8);
  std::memcpy(&tail, field + 8, 2);
  return NameOf(head, tail);
}

void ScanMemo::FillField(const Name& name, char* field) {
  std::memcpy(field, &name.head, 8);
  std::memcpy(field + 8, &name.tail, 2);
  field[10] = '\0';
}

void ScanMemo::Forget() {
  DropPreparedKeywords();
  keywords_ = {};
  keyword_slots_ = 0;
  keywords_used_ = 0;
  links_ = {};
  link_slots_ = 0;
  links_used_ = 0;
  link_file_set_ = false;
  leaves_ = {};
  leaf_slots_ = 0;
  leaf_base_set_ = false;
  first_pairs_leaf_ = -1;
}

size_t ScanMemo::Bytes() const {
  return keywords_.size() + next_keywords_.size() + links_.size() + leaves_.size();
}

// ---- keywords --------------------------------------------------------------

void ScanMemo::SyncKeywords(uint64_t mark) {
  if (mark == keyword_mark_) return;
  keyword_mark_ = mark;
  DropPreparedKeywords();
  keywords_ = {};
  keyword_slots_ = 0;
  keywords_used_ = 0;
}

const ScanMemo::KeywordEntry* ScanMemo::FindEntry(const Name& name) const {
  if (keyword_slots_ == 0) return nullptr;
  const KeywordEntry* table = Keywords();
  const size_t mask = keyword_slots_ - 1;
  for (size_t i = name.hash & mask;; i = (i + 1) & mask) {
    const KeywordEntry& e = table[i];
    if (e.head == 0) return nullptr;
    if (e.head == name.head && e.tail == name.tail) return &e;
  }
}

bool ScanMemo::FindKeyword(const Name& name, uint64_t mark, int32_t& keyNo) {
  SyncKeywords(mark);
  return KeywordNow(name, mark, keyNo);
}

bool ScanMemo::KeywordNow(const Name& name, uint64_t mark, int32_t& keyNo) const {
  if (mark != keyword_mark_) return false;
  const KeywordEntry* e = FindEntry(name);
  if (e == nullptr) return false;
  keyNo = e->keyNo;
  return true;
}

int32_t ScanMemo::LeafNow(int32_t keyNo, uint64_t mark) const {
  return mark == leaf_mark_ ? Leaf(keyNo) : -1;
}

void ScanMemo::PrefetchLeaf(int32_t keyNo) const {
  const int64_t i = int64_t{keyNo} - leaf_base_;
  if (leaf_base_set_ && i >= 0 && i < static_cast<int64_t>(leaf_slots_)) {
    __builtin_prefetch(Leaves() + i);
  }
}

void ScanMemo::RememberKeyword(const Name& name, uint64_t mark, int32_t keyNo) {
  SyncKeywords(mark);
  if (name.head == 0) return;  // an empty name (or one a NUL starts) is not a word
  if (keywords_used_ >= kMaxKeywords) return;
  if (10 * (keywords_used_ + 1) > 7 * keyword_slots_) GrowKeywords();
  // Some way before the growth the next table starts to be faulted in:
  // late enough that a half that stops growing seldom holds one for
  // nothing, early enough that the filler is done by then.
  if (5 * keywords_used_ > 3 * keyword_slots_ && !next_filler_) PrepareKeywords();
  KeywordEntry* table = Keywords();
  const size_t mask = keyword_slots_ - 1;
  for (size_t i = name.hash & mask;; i = (i + 1) & mask) {
    KeywordEntry& e = table[i];
    if (e.head == 0) {
      e = KeywordEntry{name.head, name.tail, 0, keyNo};
      ++keywords_used_;
      return;
    }
    if (e.head == name.head && e.tail == name.tail) {
      e.keyNo = keyNo;
      return;
    }
  }
}

void ScanMemo::PrepareKeywords() {
  const size_t slots = keyword_slots_ * 2;
  if (keyword_slots_ < kPreparedKeywordSlots || slots > kKeywordSlotsAtMost ||
      !store::BlockCache::FillsAhead()) {
    return;
  }
  next_keywords_ = store::HugePageMemory(slots * sizeof(KeywordEntry));
  if (next_keywords_.data() == nullptr) return;  // the growth maps its table then
  next_filler_ = std::make_unique<store::PageFiller>(next_keywords_.data(), next_keywords_.size());
  next_filler_->Reached(next_keywords_.size());
}

void ScanMemo::DropPreparedKeywords() {
  next_filler_.reset();
  next_keywords_ = {};
}

void ScanMemo::GrowKeywords() {
  const size_t slots = keyword_slots_ == 0 ? kFirstKeywordSlots : keyword_slots_ * 2;
  store::HugePageMemory old = std::move(keywords_);
  const size_t oldSlots = keyword_slots_;
  next_filler_.reset();
  if (next_keywords_.size() == slots * sizeof(KeywordEntry)) {
    keywords_ = std::move(next_keywords_);
  } else {
    next_keywords_ = {};
    keywords_ = Table(slots * sizeof(KeywordEntry));
  }
  keyword_slots_ = slots;
  const auto* from = reinterpret_cast<const KeywordEntry*>(old.data());
  KeywordEntry* table = Keywords();
  const size_t mask = slots - 1;
  for (size_t k = 0; k < oldSlots; ++k) {
    const KeywordEntry& e = from[k];
    if (e.head == 0) continue;
    size_t i = HashOf(e.head, e.tail) & mask;
    while (table[i].head != 0) i = (i + 1) & mask;
    table[i] = e;
  }
}

// ---- links of the file in hand ---------------------------------------------

void ScanMemo::SyncLinks(int32_t fileNo, uint64_t keywordMark, uint64_t xrefMark) {
  if (link_file_set_ && fileNo == link_file_ && keywordMark == link_keyword_mark_ &&
      xrefMark == link_xref_mark_) {
    return;
  }
  link_file_set_ = true;
  link_file_ = fileNo;
  link_keyword_mark_ = keywordMark;
  link_xref_mark_ = xrefMark;
  links_used_ = 0;
  // A table grown for a file with many words is given back, so the files
  // after it look up in one the processor's caches hold.
  if (link_slots_ > kKeptLinkSlots) {
    links_ = {};
    link_slots_ = 0;
    return;
  }
  // A new generation empties the table without touching it.
  if (++link_generation_ == 0) {
    if (link_slots_ > 0) std::memset(links_.data(), 0, link_slots_ * sizeof(LinkEntry));
    link_generation_ = 1;
  }
}

bool ScanMemo::Linked(const Name& name, int32_t fileNo, uint64_t keywordMark, uint64_t xrefMark) {
  SyncLinks(fileNo, keywordMark, xrefMark);
  return links_used_ > 0 && FindLink(name);
}

void ScanMemo::RememberLink(const Name& name, int32_t fileNo, uint64_t keywordMark,
                            uint64_t xrefMark) {
  SyncLinks(fileNo, keywordMark, xrefMark);
  if (name.head == 0 || links_used_ >= kMaxLinks) return;
  if (2 * (links_used_ + 1) > link_slots_) GrowLinks();
  LinkEntry* table = Links();
  const size_t mask = link_slots_ - 1;
  for (size_t i = name.hash & mask;; i = (i + 1) & mask) {
    LinkEntry& e = table[i];
    if (e.generation != link_generation_) {
      e = LinkEntry{name.head, name.tail, link_generation_, 0};
      ++links_used_;
      return;
    }
    if (e.head == name.head && e.tail == name.tail) return;
  }
}

void ScanMemo::GrowLinks() {
  const size_t slots = link_slots_ == 0 ? kFirstLinkSlots : link_slots_ * 2;
  store::HugePageMemory old = std::move(links_);
  const size_t oldSlots = link_slots_;
  links_ = Table(slots * sizeof(LinkEntry));
  link_slots_ = slots;
  const auto* from = reinterpret_cast<const LinkEntry*>(old.data());
  LinkEntry* table = Links();
  const size_t mask = slots - 1;
  for (size_t k = 0; k < oldSlots; ++k) {
    const LinkEntry& e = from[k];
    if (e.generation != link_generation_) continue;
    size_t i = HashOf(e.head, e.tail) & mask;
    while (table[i].generation == link_generation_) i = (i + 1) & mask;
    table[i] = e;
  }
}

// ---- leaves ----------------------------------------------------------------

void ScanMemo::SyncLeaves(uint64_t mark) {
  if (mark == leaf_mark_) return;
  leaf_mark_ = mark;
  leaves_ = {};
  leaf_slots_ = 0;
  leaf_base_set_ = false;
  first_pairs_leaf_ = -1;
}

int32_t ScanMemo::LeafOf(int32_t keyNo, uint64_t mark) {
  SyncLeaves(mark);
  return Leaf(keyNo);
}

int32_t ScanMemo::Leaf(int32_t keyNo) const {
  const int64_t i = int64_t{keyNo} - leaf_base_;
  if (!leaf_base_set_ || i < 0 || i >= static_cast<int64_t>(leaf_slots_)) {
    return first_pairs_leaf_;
  }
  const int32_t node = Leaves()[i] - 1;
  return node >= 0 ? node : first_pairs_leaf_;
}

void ScanMemo::RememberLeaf(int32_t keyNo, uint64_t mark, int32_t node) {
  SyncLeaves(mark);
  if (!leaf_base_set_) {
    leaf_base_ = std::max<int64_t>(int64_t{keyNo} - kLeavesBelowFirst, INT32_MIN);
    leaf_base_set_ = true;
  }
  const int64_t i = int64_t{keyNo} - leaf_base_;
  if (i < 0 || i >= static_cast<int64_t>(kMaxLeafHints)) return;
  if (i >= static_cast<int64_t>(leaf_slots_) || Leaves()[i] == 0) first_pairs_leaf_ = node;
  if (i >= static_cast<int64_t>(leaf_slots_)) {
    size_t slots = std::max(leaf_slots_ * 2, kFirstLeafSlots);
    while (static_cast<int64_t>(slots) <= i) slots *= 2;
    slots = std::min(slots, kMaxLeafHints);
    store::HugePageMemory grown = Table(slots * sizeof(int32_t));
    if (leaf_slots_ > 0) std::memcpy(grown.data(), leaves_.data(), leaf_slots_ * sizeof(int32_t));
    leaves_ = std::move(grown);
    leaf_slots_ = slots;
  }
  Leaves()[i] = node < 0 ? 0 : node + 1;
}

}  // namespace logging
