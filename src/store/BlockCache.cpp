#include "store/BlockCache.h"

#include <cassert>
#include <cstring>

namespace store {
namespace {

BlockCache* pool = nullptr;
int16_t file_objects = 0;

}  // namespace

BlockCache* BlockCache::Pool() {
  return pool;
}

void BlockCache::AddFileObject() {
  if (file_objects++ == 0) pool = new BlockCache();
}

void BlockCache::RemoveFileObject() {
  assert(file_objects > 0);
  if (--file_objects == 0) {
    delete pool;
    pool = nullptr;
  }
}

int16_t BlockCache::FileObjectCount() {
  return file_objects;
}

BlockCache::~BlockCache() {
  for (int16_t i = 0; i < kSlotCount; ++i) {
    if (slots_[i].state != SlotState::kEmpty) {
      FlushSlot(i);
      Empty(i);
    }
  }
}

void BlockCache::FlushSlot(int16_t i) {
  CacheSlot& s = slots_[i];
  if (s.state == SlotState::kDirty) {
    // A failing write-back is not reported: the index file will be found
    // dirty (or inconsistent) and rebuilt.
    dos::Files().Seek(s.handle, s.offset);
    dos::Files().Write(s.handle, s.buffer.get(), s.length);
  }
  if (s.state != SlotState::kEmpty) s.state = SlotState::kClean;
}

void BlockCache::Empty(int16_t i) {
  CacheSlot& s = slots_[i];
  s.buffer.reset();
  s.state = SlotState::kEmpty;
}

void BlockCache::ReleaseHandle(dos::FileHandle h) {
  for (int16_t i = 0; i < kSlotCount; ++i) {
    if (slots_[i].state != SlotState::kEmpty && slots_[i].handle == h) {
      FlushSlot(i);
      Empty(i);
    }
  }
}

// Drops every slot of h that overlaps the request without containing it, so
// that live ranges of a handle never overlap and the newest bytes win.
void BlockCache::EvictOverlapping(dos::FileHandle h, int32_t offset, uint32_t length) {
  const int64_t r = offset;
  const int64_t r_end = r + length;
  for (int16_t i = 0; i < kSlotCount; ++i) {
    CacheSlot& s = slots_[i];
    if (s.state == SlotState::kEmpty || s.handle != h) continue;
    const int64_t st = s.offset;
    const int64_t s_end = st + s.length;
    const bool runs_past = st <= r && r < s_end && s_end < r_end;
    const bool starts_inside = r < st && st < r_end;
    if (runs_past || starts_inside) {
      FlushSlot(i);
      Empty(i);
    }
  }
}

int16_t BlockCache::FindContaining(dos::FileHandle h, int32_t offset, uint32_t length) const {
  for (int16_t i = 0; i < kSlotCount; ++i) {
    const CacheSlot& s = slots_[i];
    if (s.state == SlotState::kEmpty || s.handle != h) continue;
    if (s.offset <= offset &&
        static_cast<int64_t>(s.offset) + s.length >= static_cast<int64_t>(offset) + length) {
      return i;
    }
  }
  return -1;
}

int16_t BlockCache::ChooseSlot() {
  for (int16_t i = 0; i < kSlotCount; ++i) {
    if (slots_[i].state == SlotState::kEmpty) return i;
  }
  int16_t victim = 0;
  for (int16_t i = 1; i < kSlotCount; ++i) {
    if (slots_[i].stamp < slots_[victim].stamp) victim = i;
  }
  FlushSlot(victim);
  Empty(victim);
  return victim;
}

int16_t BlockCache::Read(dos::FileHandle h, std::span<uint8_t> dest, int32_t offset) {
  const uint32_t n = static_cast<uint32_t>(dest.size());
  assert(n <= UINT16_MAX);
  EvictOverlapping(h, offset, n);
  if (int16_t i = FindContaining(h, offset, n); i >= 0) {
    CacheSlot& s = slots_[i];
    std::memcpy(dest.data(), s.buffer.get() + (offset - s.offset), n);
    s.stamp = stamp_counter_++;
    return static_cast<int16_t>(n);
  }
  const int16_t i = ChooseSlot();
  dos::Files().Seek(h, offset);
  const int32_t got = dos::Files().Read(h, dest.data(), n);
  if (got != static_cast<int32_t>(n)) return static_cast<int16_t>(got);
  CacheSlot& s = slots_[i];
  s.buffer = std::make_unique<uint8_t[]>(n);
  std::memcpy(s.buffer.get(), dest.data(), n);
  s.state = SlotState::kClean;
  s.stamp = stamp_counter_++;
  s.handle = h;
  s.offset = offset;
  s.length = static_cast<uint16_t>(n);
  return static_cast<int16_t>(n);
}

int16_t BlockCache::Write(dos::FileHandle h, std::span<const uint8_t> src, int32_t offset) {
  const uint32_t n = static_cast<uint32_t>(src.size());
  assert(n <= UINT16_MAX);
  EvictOverlapping(h, offset, n);
  if (int16_t i = FindContaining(h, offset, n); i >= 0) {
    CacheSlot& s = slots_[i];
    std::memcpy(s.buffer.get() + (offset - s.offset), src.data(), n);
    s.stamp = stamp_counter_++;
    s.state = SlotState::kDirty;
    return static_cast<int16_t>(n);
  }
  const int16_t i = ChooseSlot();
  CacheSlot& s = slots_[i];
  s.buffer = std::make_unique<uint8_t[]>(n);
  std::memcpy(s.buffer.get(), src.data(), n);
  s.state = SlotState::kDirty;
  s.stamp = stamp_counter_++;
  s.handle = h;
  s.offset = offset;
  s.length = static_cast<uint16_t>(n);
  return static_cast<int16_t>(n);
}

}  // namespace store
