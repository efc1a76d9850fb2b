/*
 * Serves reads and small writes of data files from 16 KB pages in a direct-mapped slot table. Read
 * walks a request page by page through Filled, which finds or loads each page; Absorb and Patch
 * change held pages, and Absorb leaves the file write to WriteDirty. The scope depth and the
 * switch, shared by all caches, decide whether pages may be kept. A shared list names the caches
 * that have slots, so the end of the outermost scope can reach them.
 */
#include "store/ReadCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "store/OnOffSwitch.h"

namespace store {
namespace {

int scope_depth = 0;
OnOffSwitch cache_enabled{"FERROW_READ_CACHE"};

// The caches that hold pages, freed when the outermost scope ends.
std::vector<ReadCache*>& Holders() {
  static std::vector<ReadCache*> caches;
  return caches;
}

bool Active() {
  return scope_depth > 0 && ReadCacheEnabled();
}

}  // namespace

bool ReadCacheEnabled() {
  return cache_enabled.On();
}

void SetReadCacheEnabled(bool enabled) {
  cache_enabled.Set(enabled);
  if (!enabled) {
    // Walks a copy, for DropClean can reach Drop, which erases the cache from the shared list.
    // Dirty pages stay even with the switch off, as their changes are not in the file yet.
    std::vector<ReadCache*> holders = Holders();
    for (ReadCache* c : holders) c->DropClean();
  }
}

ReadCacheScope::ReadCacheScope() {
  ++scope_depth;
}

ReadCacheScope::~ReadCacheScope() {
  if (--scope_depth > 0) return;
  std::vector<ReadCache*> holders = Holders();
  for (ReadCache* c : holders) c->DropClean();
}

ReadCache::~ReadCache() {
  Drop();
}

void ReadCache::Drop() {
  // A cache is on the shared list exactly while it has slots, so an empty table leaves nothing to
  // unlist. The destructor comes through here too, which keeps dead caches off the list.
  if (slots_.empty()) return;
  slots_.clear();
  slots_.shrink_to_fit();
  dirty_ = 0;
  auto& holders = Holders();
  holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
}

void ReadCache::DropClean() {
  if (dirty_ == 0) {
    Drop();
    return;
  }
  for (Slot& slot : slots_) {
    if (slot.dirtyFrom < slot.dirtyTo) continue;
    slot.page = -1;
    slot.bytes.reset();
  }
}

bool ReadCache::WriteDirty(dos::FileHandle h) {
  if (dirty_ == 0) return true;
  for (Slot& slot : slots_) {
    if (slot.dirtyFrom >= slot.dirtyTo) continue;
    const uint32_t n = static_cast<uint32_t>(slot.dirtyTo - slot.dirtyFrom);
    const int32_t at = slot.page * kPageSize + slot.dirtyFrom;
    if (dos::Files().WriteAt(h, slot.bytes.get() + slot.dirtyFrom, n, at) !=
        static_cast<int32_t>(n)) {
      // Drop empties the vector this loop is walking, so the return must follow at once.
      Drop();
      return false;
    }
    slot.dirtyFrom = slot.dirtyTo = 0;
    --dirty_;
  }
  // Pages that outlived their scope only because they were dirty can go now.
  if (!Active()) Drop();
  return true;
}

ReadCache::Slot* ReadCache::Filled(dos::FileHandle h, int32_t page, bool mayFill) {
  if (!slots_.empty()) {
    Slot& slot = slots_[static_cast<size_t>(page % kSlots)];
    if (slot.page == page) return &slot;
  }
  if (!mayFill) return nullptr;
  if (slots_.empty()) {
    slots_.resize(kSlots);
    Holders().push_back(this);
  }
  Slot& slot = slots_[static_cast<size_t>(page % kSlots)];
  // Pages 1 and 4097 share slot 1 (4097 % 4096): while page 1 is dirty, a fill for 4097 gives up
  // and Read answers false.
  if (slot.dirtyFrom < slot.dirtyTo) return nullptr;  // another page, not yet written
  if (!slot.bytes) slot.bytes = std::make_unique<uint8_t[]>(kPageSize);
  // Unlabelled before the buffer is overwritten, so a failed read leaves an empty slot, not the
  // old page number over other bytes.
  slot.page = -1;
  const int32_t got =
      dos::Files().ReadAt(h, slot.bytes.get(), kPageSize, static_cast<int32_t>(page * kPageSize));
  if (got < 0) return nullptr;
  slot.page = page;
  slot.valid = got;
  return &slot;
}

bool ReadCache::Holding() {
  return Active();
}

bool ReadCache::Read(dos::FileHandle h, int32_t offset, std::span<uint8_t> dest, bool mayFill,
                     bool headPending) {
  if (!Active() || offset < 0 || dest.empty()) return false;
  const int64_t end = static_cast<int64_t>(offset) + static_cast<int64_t>(dest.size());
  size_t copied = 0;
  for (int64_t at = offset; at < end;) {
    const int32_t page = static_cast<int32_t>(at / kPageSize);
    const int64_t pageStart = static_cast<int64_t>(page) * kPageSize;
    const Slot* slot = Filled(h, page, mayFill && !(headPending && page == 0));
    if (slot == nullptr) return false;
    const int64_t from = at - pageStart;
    const int64_t to = std::min<int64_t>(end - pageStart, kPageSize);
    // In a file of 20000 bytes page 1 holds 3616; a read up to 20010 needs 3626 and is left to the
    // file. Earlier pages may already have been copied into dest by then.
    if (to > slot->valid) return false;
    std::memcpy(dest.data() + copied, slot->bytes.get() + from, static_cast<size_t>(to - from));
    copied += static_cast<size_t>(to - from);
    at = pageStart + to;
  }
  return true;
}

bool ReadCache::Absorb(int32_t offset, std::span<const uint8_t> src) {
  if (!Active() || slots_.empty() || src.empty() || offset < 0) return false;
  const int64_t end = static_cast<int64_t>(offset) + static_cast<int64_t>(src.size());
  // Checks every page before the second loop changes one, so a refusal never leaves half a write
  // behind.
  for (int64_t at = offset; at < end;) {
    const int32_t page = static_cast<int32_t>(at / kPageSize);
    const int64_t pageStart = static_cast<int64_t>(page) * kPageSize;
    const int64_t to = std::min<int64_t>(end - pageStart, kPageSize);
    const Slot& slot = slots_[static_cast<size_t>(page % kSlots)];
    if (slot.page != page || to > slot.valid) return false;
    at = pageStart + to;
  }
  for (int64_t at = offset; at < end;) {
    const int32_t page = static_cast<int32_t>(at / kPageSize);
    const int64_t pageStart = static_cast<int64_t>(page) * kPageSize;
    const int32_t from = static_cast<int32_t>(at - pageStart);
    const int32_t to = static_cast<int32_t>(std::min<int64_t>(end - pageStart, kPageSize));
    Slot& slot = slots_[static_cast<size_t>(page % kSlots)];
    std::memcpy(slot.bytes.get() + from, src.data() + (at - offset),
                static_cast<size_t>(to - from));
    // One range per page: changes at 100..104 and 200..204 merge to 100..204, and the gap is
    // rewritten with the bytes held. dirty_ counts slots, so it rises only when a clean one turns
    // dirty.
    if (slot.dirtyFrom >= slot.dirtyTo) {
      slot.dirtyFrom = from;
      slot.dirtyTo = to;
      ++dirty_;
    } else {
      slot.dirtyFrom = std::min(slot.dirtyFrom, from);
      slot.dirtyTo = std::max(slot.dirtyTo, to);
    }
    at = pageStart + to;
  }
  return true;
}

// Works without an open scope too, since dirty pages outlive it and must stay current. The dirty
// range is not widened: the caller's own write carries these bytes to the file.
void ReadCache::Patch(int32_t offset, std::span<const uint8_t> src) {
  if (slots_.empty() || src.empty() || offset < 0) return;
  const int64_t end = static_cast<int64_t>(offset) + static_cast<int64_t>(src.size());
  for (int64_t at = offset; at < end;) {
    const int32_t page = static_cast<int32_t>(at / kPageSize);
    const int64_t pageStart = static_cast<int64_t>(page) * kPageSize;
    const int64_t from = at - pageStart;
    const int64_t to = std::min<int64_t>(end - pageStart, kPageSize);
    Slot& slot = slots_[static_cast<size_t>(page % kSlots)];
    // Bytes past what the page holds are left to the file; a write that
    // goes on from its end extends it.
    if (slot.page == page && from <= slot.valid) {
      std::memcpy(slot.bytes.get() + from, src.data() + (at - offset),
                  static_cast<size_t>(to - from));
      slot.valid = static_cast<int32_t>(std::max<int64_t>(slot.valid, to));
    }
    at = pageStart + to;
  }
}

}  // namespace store
