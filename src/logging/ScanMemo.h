// What keyword extraction remembers between word starts, so that a word met
// again costs a hash lookup instead of two B-tree walks:
//   - the keyword number of every keyword found or added in this run (the
//     keyword half);
//   - the names already linked (by an XREF record) to the file in hand (the
//     per-file half: small, so a word repeated in a file, most words, costs
//     one lookup in a table the processor's caches hold);
//   - for each keyword number, the XREF leaf its last cross reference went
//     into (the leaf half): the next file's pair of that keyword sorts right
//     after it, and the index takes the hint when it can show that its own
//     descent would end in that leaf (IndexFile::Probe).
//
// The memo only ever holds what the tables hold: an entry is made after a
// Find that found the record or an Add that stored it, never for a refused
// Add. Each half is tied to the ChangeMark of the tables it speaks of: when
// a record of KEYWORD or XREF was deleted or rewritten (a purge, Delete All
// Data, a rebuild, any Update), or the table object was replaced, the half
// is thrown away before it answers. Adds made elsewhere (File Maintenance)
// cannot make an entry wrong, since a name or pair the memo knows cannot be
// added again. A leaf hint is only ever a hint: the index checks it before
// it uses it. Forget() throws everything away for callers that change the
// tables behind the table layer's back.
//
// Every half has a bound: past it nothing new is remembered (what is known
// stays; lookups past it go to the tables). The memo owns its tables; the
// scan's process-wide one is TheScanMemo().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "store/HugePageMemory.h"
#include "store/PageFiller.h"

namespace logging {

class ScanMemo {
  struct LinkEntry;

 public:
  // Entries of the keyword half (its table then takes 64 MB), keyword
  // numbers the leaf half covers (16 MB) and entries of the per-file table
  // (16 MB), at most.
  static constexpr size_t kKeywordSlotsAtMost = size_t{1} << 22;
  static constexpr size_t kMaxKeywords = kKeywordSlotsAtMost / 10 * 7;
  static constexpr size_t kMaxLeafHints = size_t{1} << 22;
  static constexpr size_t kLinkSlotsAtMost = size_t{1} << 20;
  static constexpr size_t kMaxLinks = kLinkSlotsAtMost / 2;

  // A keyword's name as the memo keeps it: the 11-byte Name field (zero
  // filled behind the text; byte 10 is always the NUL) and its hash, worked
  // out once for every half. Left uninitialised by default: a line's words
  // are laid out in an array for each line.
  struct Name {
    uint64_t head;  // name bytes 0-7
    uint64_t hash;
    uint16_t tail;  // name bytes 8-9
  };
  static Name NameOf(const char* field);
  static Name NameOf(uint64_t head, uint16_t tail) {
    uint64_t k = head ^ (static_cast<uint64_t>(tail) << 48) ^ tail;
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return Name{head, k, tail};
  }
  // Writes the 11-byte Name field of name.
  static void FillField(const Name& name, char* field);

  // Keyword half. mark is the KEYWORD table's ChangeMark.
  bool FindKeyword(const Name& name, uint64_t mark, int32_t& keyNo);
  void RememberKeyword(const Name& name, uint64_t mark, int32_t keyNo);

  // Per-file half: whether the keyword of that name is known to be linked
  // to fileNo. The marks are KEYWORD's and XREF's; remembering a link for
  // another file than the one in hand (or under other marks) starts the
  // half again.
  bool Linked(const Name& name, int32_t fileNo, uint64_t keywordMark, uint64_t xrefMark);
  void RememberLink(const Name& name, int32_t fileNo, uint64_t keywordMark, uint64_t xrefMark);

  // Leaf half: the XREF node keyNo's last cross reference went into; for a
  // keyword without one, the node the first cross reference of the last
  // such keyword went into (a new keyword has the greatest number so far,
  // so its pairs sort after every other); -1 (store::kNone) when neither is
  // known. mark is XREF's ChangeMark.
  int32_t LeafOf(int32_t keyNo, uint64_t mark);
  void RememberLeaf(int32_t keyNo, uint64_t mark, int32_t node);

  // For words still to come (LineWords), read without changing anything:
  // whether the per-file half speaks of fileNo under those marks (and knows
  // a link), and whether it holds name (REQUIRES: LinksHold); what
  // FindKeyword and LeafOf would answer now (a half kept under other marks
  // answers as empty).
  bool LinksHold(int32_t fileNo, uint64_t keywordMark, uint64_t xrefMark) const {
    return links_used_ > 0 && fileNo == link_file_ && link_file_set_ &&
           keywordMark == link_keyword_mark_ && xrefMark == link_xref_mark_;
  }
  bool FindLink(const Name& name) const { return LinkLookup().Find(name); }
  bool KeywordNow(const Name& name, uint64_t mark, int32_t& keyNo) const;
  int32_t LeafNow(int32_t keyNo, uint64_t mark) const;
  // Ask the processor for the entry a lookup reads in the per-file half, the
  // keyword half and the leaf half; change nothing.
  void PrefetchLink(const Name& name) const { LinkLookup().Prefetch(name); }
  void PrefetchKeyword(const Name& name) const {
    if (keyword_slots_ > 0) __builtin_prefetch(Keywords() + (name.hash & (keyword_slots_ - 1)));
  }
  void PrefetchLeaf(int32_t keyNo) const;

  // FindLink and PrefetchLink for a line's words at once, over a copy of
  // where the per-file half is: a loop that also stores bytes elsewhere
  // would read the memo's fields again after every store, since the
  // compiler cannot tell them apart. Valid until the memo next changes.
  class Lookup {
   public:
    bool Find(const Name& name) const {
      for (size_t i = name.hash & mask_;; i = (i + 1) & mask_) {
        const LinkEntry& e = table_[i];
        if (e.generation != generation_) return false;
        if (e.head == name.head && e.tail == name.tail) return true;
      }
    }
    void Prefetch(const Name& name) const {
      if (table_ != nullptr) __builtin_prefetch(table_ + (name.hash & mask_));
    }

   private:
    friend class ScanMemo;
    Lookup(const void* table, size_t slots, uint16_t generation)
        : table_(static_cast<const LinkEntry*>(table)), mask_(slots - 1), generation_(generation) {
      if (slots == 0) table_ = nullptr;
    }
    const LinkEntry* table_;
    size_t mask_;
    uint16_t generation_;
  };
  Lookup LinkLookup() const { return Lookup(links_.data(), link_slots_, link_generation_); }

  void Forget();
  // Bytes the memo's tables take.
  size_t Bytes() const;

 private:
  // 16 bytes, four to a cache line. A name has a nonzero first byte, so
  // head 0 marks an unused entry (an empty name is never remembered).
  struct KeywordEntry {
    uint64_t head;
    uint16_t tail;
    uint16_t unused;
    int32_t keyNo;
  };
  struct LinkEntry {
    uint64_t head;
    uint16_t tail;
    uint16_t generation;  // equal to link_generation_: linked to the file in hand
    uint32_t unused;
  };

  const KeywordEntry* FindEntry(const Name& name) const;
  int32_t Leaf(int32_t keyNo) const;
  void SyncKeywords(uint64_t mark);
  void SyncLinks(int32_t fileNo, uint64_t keywordMark, uint64_t xrefMark);
  void SyncLeaves(uint64_t mark);
  void GrowKeywords();
  // Maps the table the keyword half grows into next and has its pages
  // faulted in on the filler's thread, well before the growth needs it
  // (the grown table is written all over at once, so its fresh pages would
  // otherwise all be faulted in one after the other then).
  void PrepareKeywords();
  void DropPreparedKeywords();
  void GrowLinks();
  KeywordEntry* Keywords() const { return reinterpret_cast<KeywordEntry*>(keywords_.data()); }
  LinkEntry* Links() const { return reinterpret_cast<LinkEntry*>(links_.data()); }
  int32_t* Leaves() const { return reinterpret_cast<int32_t*>(leaves_.data()); }

  store::HugePageMemory keywords_;
  size_t keyword_slots_ = 0;
  size_t keywords_used_ = 0;
  uint64_t keyword_mark_ = 0;
  // The next table of the keyword half while it is prepared (zeros, never
  // written before it becomes keywords_); the filler goes first.
  store::HugePageMemory next_keywords_;
  std::unique_ptr<store::PageFiller> next_filler_;

  store::HugePageMemory links_;
  size_t link_slots_ = 0;
  size_t links_used_ = 0;
  uint16_t link_generation_ = 1;
  bool link_file_set_ = false;
  int32_t link_file_ = 0;
  uint64_t link_keyword_mark_ = 0;
  uint64_t link_xref_mark_ = 0;

  // Node + 1 for keyword number leaf_base_ + i (0: none).
  store::HugePageMemory leaves_;
  size_t leaf_slots_ = 0;
  bool leaf_base_set_ = false;
  int64_t leaf_base_ = 0;
  int32_t first_pairs_leaf_ = -1;
  uint64_t leaf_mark_ = 0;
};

// The memo AddKeywordForFile uses.
ScanMemo& TheScanMemo();

// Whether AddKeywordForFile uses the memo (on unless FERROW_SCAN_MEMO=0 in
// the environment). Off, every word start walks both tables as it always
// did, which is what the files it writes are compared against.
bool ScanMemoEnabled();
void SetScanMemoEnabled(bool enabled);

}  // namespace logging
