// Pages of a directly accessed data file held in memory while a long walk
// over the file runs (an index rebuild, a purge, an index check), so that
// reading record after record costs a copy instead of a system call each.
//
// The cache only ever answers with what the file holds: every write of the
// file is copied into the pages it touches (WriteBehind::Write calls Patch
// before the write is made or kept pending), a page is filled only while no
// write of the file is pending, a read that is not wholly inside filled
// bytes is left to the file (so it answers exactly as the file does, short
// reads at the end included), and a write the file refused drops every page.
// Pages are kept only while a ReadCacheScope is open; when the outermost
// scope ends every clean page of every file is freed.
//
// Inside a write batch as well, a write that falls wholly on held bytes of a
// file no larger than kHeldBytes is absorbed: it changes the page and marks it dirty instead of
// going to the file, so the scattered small writes of many deletions become one write per page when
// the batch commits. Page states:
//   empty --Read fills--> clean --Absorb--> dirty --WriteDirty--> clean
//   clean --Drop / scope end--> empty; dirty --Drop (a write failed)--> empty
// A dirty page is never evicted by a fill and survives the end of the scope
// until its owner writes it.
//
// Pages are direct-mapped: page p of the file lives in slot p % kSlots, so a
// file of up to kSlots pages (64 MB) is held whole and a larger one keeps
// the pages read last. Each WriteBehind owns one ReadCache, which owns its
// page buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dos/FileApi.h"

namespace store {

class ReadCache {
 public:
  static constexpr int32_t kPageSize = 16 * 1024;
  static constexpr int32_t kSlots = 4096;
  static constexpr int32_t kHeldBytes = kPageSize * kSlots;  // a whole file held

  ReadCache() = default;
  ~ReadCache();
  ReadCache(const ReadCache&) = delete;
  ReadCache& operator=(const ReadCache&) = delete;

  // Copies dest.size() bytes at offset out of the pages, filling missing
  // pages from h when mayFill is set. False when the cache cannot answer
  // (no scope open, a page missing and not to be filled, bytes past what
  // the file held when the page was filled); the caller reads the file.
  // headPending: the file's head word is kept back, so its page (the first)
  // is not filled from the file either.
  bool Read(dos::FileHandle h, int32_t offset, std::span<uint8_t> dest, bool mayFill,
            bool headPending = false);
  // Asks the processor for the held byte at offset, if its page is held.
  // Changes nothing.
  void Prefetch(int32_t offset) const {
    if (slots_.empty() || offset < 0) return;
    const Slot& slot = slots_[static_cast<size_t>((offset / kPageSize) % kSlots)];
    if (slot.page == offset / kPageSize && slot.bytes) {
      __builtin_prefetch(slot.bytes.get() + offset % kPageSize);
    }
  }
  // Reads the held byte at offset (0 when its page is not held), so that a
  // read or write there soon finds its line at hand: unlike a prefetch, a
  // load is not dropped where the address misses the TLB. Changes nothing.
  uint8_t Touch(int32_t offset) const {
    if (slots_.empty() || offset < 0) return 0;
    const Slot& slot = slots_[static_cast<size_t>((offset / kPageSize) % kSlots)];
    if (slot.page != offset / kPageSize || !slot.bytes) return 0;
    return slot.bytes[static_cast<size_t>(offset % kPageSize)];
  }
  // What a write of src at offset changes in the pages held.
  void Patch(int32_t offset, std::span<const uint8_t> src);
  // Takes the write into the pages (dirty) when every byte of it lies on
  // held bytes while a scope is open; false, and nothing changed, if not.
  bool Absorb(int32_t offset, std::span<const uint8_t> src);
  bool HasDirty() const { return dirty_ > 0; }
  // True while a scope is open (and the cache is enabled).
  static bool Holding();
  // Writes the dirty part of every dirty page to h, in file order; they are
  // clean afterwards (and freed if no scope is open). False when a write
  // fell short; the pages are then dropped, for the file no longer matches.
  bool WriteDirty(dos::FileHandle h);
  // Frees every page, dirty ones included.
  void Drop();
  // Frees the clean pages (a scope ended).
  void DropClean();

 private:
  struct Slot {
    int32_t page = -1;                   // -1: empty
    int32_t valid = 0;                   // bytes of the page that hold the file's bytes
    int32_t dirtyFrom = 0, dirtyTo = 0;  // bytes changed since written; empty when equal
    std::unique_ptr<uint8_t[]> bytes;
  };
  Slot* Filled(dos::FileHandle h, int32_t page, bool mayFill);

  std::vector<Slot> slots_;  // empty while no page is held
  int32_t dirty_ = 0;        // dirty slots
};

// While one lives (they nest), data files keep the pages they read.
class ReadCacheScope {
 public:
  ReadCacheScope();
  ~ReadCacheScope();
  ReadCacheScope(const ReadCacheScope&) = delete;
  ReadCacheScope& operator=(const ReadCacheScope&) = delete;
};

// Whether scopes keep pages at all (on unless FERROW_READ_CACHE=0 in the
// environment). Off, every read goes to the file.
bool ReadCacheEnabled();
void SetReadCacheEnabled(bool enabled);

}  // namespace store
