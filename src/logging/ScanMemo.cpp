#include "logging/ScanMemo.h"

#include <cstdlib>
#include <cstring>

namespace logging {
namespace {

uint64_t Mix(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  return k;
}

}  // namespace

ScanMemo& TheScanMemo() {
  static ScanMemo memo;
  return memo;
}

namespace {
int memo_enabled = -1;  // -1: not decided yet
}  // namespace

bool ScanMemoEnabled() {
  if (memo_enabled < 0) {
    const char* env = std::getenv("FERROW_SCAN_MEMO");
    memo_enabled = (env && std::strcmp(env, "0") == 0) ? 0 : 1;
  }
  return memo_enabled == 1;
}

void SetScanMemoEnabled(bool enabled) {
  memo_enabled = enabled ? 1 : 0;
  TheScanMemo().Forget();
}

void ScanMemo::Forget() {
  keywords_.clear();
  keywords_.shrink_to_fit();
  keywords_used_ = 0;
  links_.clear();
  links_.shrink_to_fit();
  links_used_ = 0;
  link_file_set_ = false;
  last_entry_ = kNoEntry;
}

size_t ScanMemo::Bytes() const {
  return keywords_.capacity() * sizeof(KeywordEntry) + links_.capacity() * sizeof(LinkEntry);
}

// ---- keywords --------------------------------------------------------------

void ScanMemo::SyncKeywords(uint64_t mark) {
  if (mark == keyword_mark_) return;
  keyword_mark_ = mark;
  keywords_.clear();
  keywords_used_ = 0;
  last_entry_ = kNoEntry;
}

size_t ScanMemo::KeywordSlot(uint64_t head, uint16_t tail) const {
  return static_cast<size_t>(Mix(head ^ (static_cast<uint64_t>(tail) << 48) ^ tail)) &
         (keywords_.size() - 1);
}

bool ScanMemo::FindKeyword(const char* name, uint64_t mark, int32_t& keyNo) {
  SyncKeywords(mark);
  last_entry_ = kNoEntry;
  if (keywords_.empty()) return false;
  uint64_t head;
  uint16_t tail;
  std::memcpy(&head, name, 8);
  std::memcpy(&tail, name + 8, 2);
  const size_t mask = keywords_.size() - 1;
  for (size_t i = KeywordSlot(head, tail);; i = (i + 1) & mask) {
    const KeywordEntry& e = keywords_[i];
    if (e.head == 0) return false;
    if (e.head == head && e.tail == tail) {
      keyNo = e.keyNo;
      last_entry_ = i;
      return true;
    }
  }
}

void ScanMemo::RememberKeyword(const char* name, uint64_t mark, int32_t keyNo) {
  SyncKeywords(mark);
  last_entry_ = kNoEntry;
  uint64_t head;
  uint16_t tail;
  std::memcpy(&head, name, 8);
  std::memcpy(&tail, name + 8, 2);
  if (head == 0) return;  // an empty name (or one a NUL starts) is not a word
  if (keywords_used_ >= kMaxKeywords) return;
  if (10 * (keywords_used_ + 1) > 7 * keywords_.size()) GrowKeywords();
  const size_t mask = keywords_.size() - 1;
  for (size_t i = KeywordSlot(head, tail);; i = (i + 1) & mask) {
    KeywordEntry& e = keywords_[i];
    if (e.head == 0) {
      e = KeywordEntry{head, tail, 0, keyNo};
      ++keywords_used_;
      last_entry_ = i;
      return;
    }
    if (e.head == head && e.tail == tail) {
      if (e.keyNo != keyNo) e.link = 0;
      e.keyNo = keyNo;
      last_entry_ = i;
      return;
    }
  }
}

void ScanMemo::GrowKeywords() {
  std::vector<KeywordEntry> old(keywords_.empty() ? 1024 : keywords_.size() * 2);
  old.swap(keywords_);
  const size_t mask = keywords_.size() - 1;
  for (const KeywordEntry& e : old) {
    if (e.head == 0) continue;
    size_t i = KeywordSlot(e.head, e.tail);
    while (keywords_[i].head != 0) i = (i + 1) & mask;
    keywords_[i] = e;
  }
  last_entry_ = kNoEntry;
}

ScanMemo::KeywordEntry* ScanMemo::LastEntry(int32_t keyNo) {
  if (last_entry_ >= keywords_.size()) return nullptr;
  KeywordEntry& e = keywords_[last_entry_];
  return e.head != 0 && e.keyNo == keyNo ? &e : nullptr;
}

// ---- links of the file in hand ---------------------------------------------

void ScanMemo::SyncLinks(int32_t fileNo, uint64_t mark) {
  if (link_file_set_ && fileNo == link_file_ && mark == link_mark_) return;
  link_file_ = fileNo;
  link_file_set_ = true;
  link_mark_ = mark;
  links_used_ = 0;
  // A new generation empties both tables without touching them.
  if (++link_generation_ == 0) {
    for (KeywordEntry& e : keywords_) e.link = 0;
    link_generation_ = 1;
  }
  if (++generation_ == 0) {
    for (LinkEntry& e : links_) e.generation = 0;
    generation_ = 1;
  }
}

bool ScanMemo::Linked(int32_t fileNo, int32_t keyNo, uint64_t mark) {
  SyncLinks(fileNo, mark);
  if (const KeywordEntry* e = LastEntry(keyNo)) {
    if (e->link == link_generation_) return true;
  }
  if (links_used_ == 0) return false;
  const size_t mask = links_.size() - 1;
  for (size_t i = static_cast<size_t>(Mix(static_cast<uint32_t>(keyNo))) & mask;;
       i = (i + 1) & mask) {
    const LinkEntry& e = links_[i];
    if (e.generation != generation_) return false;
    if (e.keyNo == keyNo) return true;
  }
}

void ScanMemo::RememberLink(int32_t fileNo, int32_t keyNo, uint64_t mark) {
  SyncLinks(fileNo, mark);
  if (KeywordEntry* e = LastEntry(keyNo)) {
    e->link = link_generation_;
    return;
  }
  if (links_used_ >= kMaxLinks) return;
  if (2 * (links_used_ + 1) > links_.size()) GrowLinks();
  const size_t mask = links_.size() - 1;
  for (size_t i = static_cast<size_t>(Mix(static_cast<uint32_t>(keyNo))) & mask;;
       i = (i + 1) & mask) {
    LinkEntry& e = links_[i];
    if (e.generation != generation_) {
      e = LinkEntry{keyNo, generation_};
      ++links_used_;
      return;
    }
    if (e.keyNo == keyNo) return;
  }
}

void ScanMemo::GrowLinks() {
  std::vector<LinkEntry> old(links_.empty() ? 1024 : links_.size() * 2);
  old.swap(links_);
  const size_t mask = links_.size() - 1;
  for (const LinkEntry& e : old) {
    if (e.generation != generation_) continue;
    size_t i = static_cast<size_t>(Mix(static_cast<uint32_t>(e.keyNo))) & mask;
    while (links_[i].generation == generation_) i = (i + 1) & mask;
    links_[i] = e;
  }
}

}  // namespace logging
