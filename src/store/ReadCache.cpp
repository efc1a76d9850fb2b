#include "store/ReadCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace store {
namespace {

int scope_depth = 0;
int cache_enabled = -1;  // -1: not decided yet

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
  if (cache_enabled < 0) {
    const char* env = std::getenv("FERROW_READ_CACHE");
    cache_enabled = (env && std::strcmp(env, "0") == 0) ? 0 : 1;
  }
  return cache_enabled == 1;
}

void SetReadCacheEnabled(bool enabled) {
  cache_enabled = enabled ? 1 : 0;
  if (!enabled) {
    std::vector<ReadCache*> holders;
    holders.swap(Holders());
    for (ReadCache* c : holders) c->Drop();
  }
}

ReadCacheScope::ReadCacheScope() {
  ++scope_depth;
}

ReadCacheScope::~ReadCacheScope() {
  if (--scope_depth > 0) return;
  std::vector<ReadCache*> holders;
  holders.swap(Holders());
  for (ReadCache* c : holders) c->Drop();
}

ReadCache::~ReadCache() {
  Drop();
}

void ReadCache::Drop() {
  if (slots_.empty()) return;
  slots_.clear();
  slots_.shrink_to_fit();
  auto& holders = Holders();
  holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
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
  if (!slot.bytes) slot.bytes = std::make_unique<uint8_t[]>(kPageSize);
  slot.page = -1;
  const int32_t got =
      dos::Files().ReadAt(h, slot.bytes.get(), kPageSize, static_cast<int32_t>(page * kPageSize));
  if (got < 0) return nullptr;
  slot.page = page;
  slot.valid = got;
  return &slot;
}

bool ReadCache::Read(dos::FileHandle h, int32_t offset, std::span<uint8_t> dest, bool mayFill) {
  if (!Active() || offset < 0 || dest.empty()) return false;
  const int64_t end = static_cast<int64_t>(offset) + static_cast<int64_t>(dest.size());
  size_t copied = 0;
  for (int64_t at = offset; at < end;) {
    const int32_t page = static_cast<int32_t>(at / kPageSize);
    const int64_t pageStart = static_cast<int64_t>(page) * kPageSize;
    const Slot* slot = Filled(h, page, mayFill);
    if (slot == nullptr) return false;
    const int64_t from = at - pageStart;
    const int64_t to = std::min<int64_t>(end - pageStart, kPageSize);
    if (to > slot->valid) return false;
    std::memcpy(dest.data() + copied, slot->bytes.get() + from, static_cast<size_t>(to - from));
    copied += static_cast<size_t>(to - from);
    at = pageStart + to;
  }
  return true;
}

void ReadCache::Patch(int32_t offset, std::span<const uint8_t> src) {
  if (slots_.empty() || src.empty() || offset < 0) return;
  const int64_t end = static_cast<int64_t>(offset) + static_cast<int64_t>(src.size());
  for (int64_t at = offset; at < end;) {
    const int32_t page = static_cast<int32_t>(at / kPageSize);
    const int64_t pageStart = static_cast<int64_t>(page) * kPageSize;
    const int64_t from = at - pageStart;
    const int64_t to = std::min<int64_t>(end - pageStart, kPageSize);
    Slot& slot = slots_[static_cast<size_t>(page % kSlots)];
    if (slot.page == page) {
      if (from <= slot.valid) {
        std::memcpy(slot.bytes.get() + from, src.data() + (at - offset),
                    static_cast<size_t>(to - from));
        slot.valid = static_cast<int32_t>(std::max<int64_t>(slot.valid, to));
      } else {
        // Bytes between what the page held and the write are not known.
        slot.page = -1;
      }
    }
    at = pageStart + to;
  }
}

}  // namespace store
