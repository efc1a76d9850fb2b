// What keyword extraction remembers between word starts, so that a word met
// again costs a hash lookup instead of two B-tree walks: the keyword number
// of every keyword found or added in this run, and the keyword numbers
// already linked (by an XREF record) to the file in hand.
//
// The memo only ever holds what the tables hold: an entry is made after a
// Find that found the record or an Add that stored it, never for a refused
// Add. Each half is tied to its table's ChangeMark: when a record of KEYWORD
// or XREF was deleted or rewritten (a purge, Delete All Data, a rebuild, any
// Update), or the table object was replaced, the half is thrown away before
// it answers. Adds made elsewhere (File Maintenance) cannot make an entry
// wrong, since a name or pair the memo knows cannot be added again. Forget()
// throws everything away for callers that change the tables behind the
// table layer's back.
//
// A keyword's entry also carries whether it is linked to the file in hand
// (a generation number of the per-file half), so a word met again costs one
// hash lookup in all; only keywords the keyword half could not take (past
// its bound) are linked through a table of their own.
//
// Both halves have a bound: past it nothing new is remembered (what is known
// stays; lookups past it go to the tables). The memo owns its tables; the
// scan's process-wide one is TheScanMemo().
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace logging {

class ScanMemo {
 public:
  // Entries of the keyword half (its table then takes 64 MB) and of the
  // per-file table of keywords the keyword half does not hold, at most.
  static constexpr size_t kKeywordSlotsAtMost = size_t{1} << 22;
  static constexpr size_t kMaxKeywords = kKeywordSlotsAtMost / 10 * 7;
  static constexpr size_t kMaxLinks = size_t{1} << 20;

  // Keyword half. name is the 11-byte Name field (zero-filled behind the
  // text). mark is the KEYWORD table's ChangeMark.
  bool FindKeyword(const char* name, uint64_t mark, int32_t& keyNo);
  void RememberKeyword(const char* name, uint64_t mark, int32_t keyNo);

  // Per-file half: whether (keyNo, fileNo) is known to be in XREF. mark is
  // the XREF table's ChangeMark. Remembering a pair for another file than
  // the one in hand starts the half again for that file. Asked right after
  // FindKeyword or RememberKeyword answered keyNo, it looks at that
  // keyword's entry only.
  bool Linked(int32_t fileNo, int32_t keyNo, uint64_t mark);
  void RememberLink(int32_t fileNo, int32_t keyNo, uint64_t mark);

  void Forget();
  // Bytes the memo's tables take.
  size_t Bytes() const;

 private:
  // 16 bytes, four to a cache line. A name has a nonzero first byte, so
  // head 0 marks an unused entry (an empty name is never remembered).
  struct KeywordEntry {
    uint64_t head = 0;  // name bytes 0-7
    uint16_t tail = 0;  // name bytes 8-9 (byte 10 is always the NUL)
    uint16_t link = 0;  // equal to link_generation_: linked to the file in hand
    int32_t keyNo = 0;
  };
  static constexpr size_t kNoEntry = ~size_t{0};
  struct LinkEntry {
    int32_t keyNo = 0;
    uint32_t generation = 0;  // equal to generation_: in use for the file in hand
  };

  void SyncKeywords(uint64_t mark);
  void SyncLinks(int32_t fileNo, uint64_t mark);
  // The keyword entry keyNo was last answered from, or nullptr.
  KeywordEntry* LastEntry(int32_t keyNo);
  void GrowKeywords();
  void GrowLinks();
  size_t KeywordSlot(uint64_t head, uint16_t tail) const;

  std::vector<KeywordEntry> keywords_;
  size_t keywords_used_ = 0;
  uint64_t keyword_mark_ = 0;
  size_t last_entry_ = kNoEntry;  // entry the last keyword lookup or store answered
  uint16_t link_generation_ = 1;

  // Links of keywords outside the keyword half.
  std::vector<LinkEntry> links_;
  size_t links_used_ = 0;
  uint32_t generation_ = 1;
  int32_t link_file_ = 0;
  bool link_file_set_ = false;
  uint64_t link_mark_ = 0;
};

// The memo AddKeywordForFile uses.
ScanMemo& TheScanMemo();

// Whether AddKeywordForFile uses the memo (on unless FERROW_SCAN_MEMO=0 in
// the environment). Off, every word start walks both tables as it always
// did, which is what the files it writes are compared against.
bool ScanMemoEnabled();
void SetScanMemoEnabled(bool enabled);

}  // namespace logging
