// The process-wide write-back cache of byte ranges for index files.
//
// One pool of 32 slots is shared by every cached file of the store. A slot
// holds exactly the byte range of the request that filled it (no alignment,
// no fixed block size); ranges of one handle held by live slots never overlap.
// The pool exists while at least one store file object exists: DataFile's
// constructor calls AddFileObject and its destructor RemoveFileObject, and
// the departure of the last one writes every Dirty slot back and frees the
// pool. The pool owns the slot buffers; nobody else keeps pointers into them.
//
// Slot states and the moves between them:
//   Empty -> Clean    read miss (Read step 5)
//   Empty -> Dirty    write miss (Write step 3)
//   Clean -> Dirty    write hit
//   Dirty -> Clean    FlushSlot
//   any   -> Empty    eviction pass, ReleaseHandle / CloseHandle, chosen as victim
// Bytes reach the file only at these write-back points: a victim, an evicted
// slot, ReleaseHandle / CloseHandle of its handle, and the pool's end. Each
// write-back is one seek and one write of the slot's range.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "dos/FileApi.h"

namespace store {

enum class SlotState : int16_t { kEmpty = 0, kClean = 1, kDirty = 2 };

struct CacheSlot {
  std::unique_ptr<uint8_t[]> buffer;  // exactly length bytes while not Empty
  SlotState state = SlotState::kEmpty;
  uint32_t stamp = 0;  // UseStamp of the last access; smallest = least recently used
  dos::FileHandle handle = dos::kNoHandle;
  int32_t offset = 0;
  uint16_t length = 0;
};

class BlockCache {
 public:
  static constexpr int16_t kSlotCount = 32;

  // The pool, or nullptr while no store file object exists.
  static BlockCache* Pool();
  // File object lifetime: the first creates the pool (every slot Empty,
  // stamp counter 0), the last writes it back and frees it.
  static void AddFileObject();
  static void RemoveFileObject();
  static int16_t FileObjectCount();

  // Cached read of dest.size() bytes at offset: returns the bytes delivered.
  // A short read caches nothing and returns the short count.
  int16_t Read(dos::FileHandle h, std::span<uint8_t> dest, int32_t offset);
  // Cached write: changes memory only and returns src.size().
  int16_t Write(dos::FileHandle h, std::span<const uint8_t> src, int32_t offset);
  // If slot i is Dirty, writes it to its file; then it is Clean.
  void FlushSlot(int16_t i);
  // Writes back, releases and empties every slot of handle h (slot order);
  // the handle stays open.
  void ReleaseHandle(dos::FileHandle h);

  const CacheSlot& Slot(int16_t i) const { return slots_[i]; }
  uint32_t StampCounter() const { return stamp_counter_; }

  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;
  ~BlockCache();

 private:
  BlockCache() = default;
  void EvictOverlapping(dos::FileHandle h, int32_t offset, uint32_t length);
  int16_t FindContaining(dos::FileHandle h, int32_t offset, uint32_t length) const;
  int16_t ChooseSlot();
  void Empty(int16_t i);

  CacheSlot slots_[kSlotCount];
  uint32_t stamp_counter_ = 0;
};

}  // namespace store
