// The process-wide write-back cache of byte ranges for index files.
//
// One pool of slots is shared by every cached file of the store. A slot
// holds exactly the byte range of the request that filled it (no alignment,
// no fixed block size); ranges of one handle held by live slots never overlap.
// The pool exists while at least one store file object exists: DataFile's
// constructor calls AddFileObject and its destructor RemoveFileObject, and
// the departure of the last one writes every Dirty slot back and frees the
// pool. The pool owns the slot buffers; nobody else keeps pointers into them
// (Peek hands out a view that lasts only until the next call on the pool).
//
// Size: the classic pool has 32 slots; the default pool is sized in
// megabytes (SetCapacityMegabytes, or FERROW_CACHE_MB in the environment;
// 0 there selects the classic pool). Both behave alike: a slot is found
// through a hash from (handle, file position / 1024) instead of a search over
// the slots, and a range of exactly one 1024-byte block (an index node)
// through a direct table from block number to slot. When every slot is in
// use the classic pool's victim is the least recently used slot (the
// smallest stamp); a large pool takes the next slot the clock hand finds not
// used since it last passed (second chance), which keeps its hits free of
// any list upkeep. Which slots are written back when does not change what
// the files end up holding: an overlapping older range is always written
// back before a newer one is cached, so the newest bytes win wherever ranges
// overlapped.
//
// Slot states and the moves between them:
//   Empty -> Clean    read miss (Read step 5)
//   Empty -> Dirty    write miss (Write step 3)
//   Clean -> Dirty    write hit
//   Dirty -> Clean    FlushSlot
//   any   -> Empty    eviction pass, ReleaseHandle / CloseHandle, chosen as victim
// Bytes reach the file only at these write-back points: a victim, an evicted
// slot, ReleaseHandle / CloseHandle of its handle, and the pool's end. Each
// write-back is one positioned write of the slot's range, except that a
// large pool releasing a handle writes its Dirty slots in file order, the
// slots of one unbroken run of bytes together in one write.
//
// Read-ahead (a large pool only): a read miss of a whole aligned block
// reads the blocks that follow it too, up to kReadAheadBlocks in one
// positioned read, while the pool has that many slots free (nothing is
// evicted for them) and only up to the first block that a live slot of the
// handle overlaps. Those blocks are then what the file holds, so the bytes
// cached are the ones a plain read of each would get; they go in as Clean
// slots not yet used. A read-ahead that the file answers short or refuses
// caches nothing: the block asked for is read plainly, as without it.
//
// A write-back the file refuses (a full disk, an I/O error) is kept: the
// handle's failure stays on record (sticky) until ReleaseHandle hands it to
// the file's owner, and every write through that handle answers it, so the
// index file learns of it at its next change or at the latest when it is
// closed, and keeps its dirty mark. The slot still goes Clean or Empty as
// the write-back points say: its bytes cannot be kept for ever.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dos/FileApi.h"
#include "store/HugePageMemory.h"
#include "store/PageFiller.h"
#include "store/PrefetchStage.h"
#include "store/Status.h"

namespace store {

enum class SlotState : int16_t { kEmpty = 0, kClean = 1, kDirty = 2 };

struct CacheSlot {
  // At least length bytes while not Empty; a large pool holds ranges of up
  // to a block in its arena instead and leaves this empty.
  std::unique_ptr<uint8_t[]> buffer;
  SlotState state = SlotState::kEmpty;
  // Classic pool: UseStamp of the last access; smallest = least recently
  // used. A large pool stamps a slot when it is filled only.
  uint32_t stamp = 0;
  dos::FileHandle handle = dos::kNoHandle;
  int32_t offset = 0;
  uint16_t length = 0;
  // Pool bookkeeping: the bucket chain the slot hangs in (or the list of
  // ranges that cross a bucket boundary), and whether the direct table of
  // whole blocks names it.
  uint16_t capacity = 0;  // bytes the buffer can hold
  bool wide = false;
  bool block = false;
  int32_t chain_prev = -1, chain_next = -1;
};

class BlockCache {
 public:
  // Size of the classic pool.
  static constexpr int16_t kSlotCount = 32;
  // Capacity of the default pool: holds the index files of a catalogue of
  // a hundred thousand files with their keywords (20 million cross
  // references take 520 MB of nodes), so that a scan of a home folder
  // never evicts. Memory is only taken as slots are first used.
  static constexpr int32_t kDefaultMegabytes = 640;
  static constexpr int32_t kMaxMegabytes = 8192;
  // Bytes a slot buffer is accounted with against the capacity.
  static constexpr int32_t kSlotBytes = 1024 + 64;
  // Buckets are this many bytes of a file.
  static constexpr int kBucketShift = 10;

  // The pool, or nullptr while no store file object exists.
  static BlockCache* Pool();
  // File object lifetime: the first creates the pool (every slot Empty,
  // stamp counter 0), the last writes it back and frees it.
  static void AddFileObject();
  static void RemoveFileObject();
  // Huge pages for what the large pool's arena has not touched yet, for
  // the lifetime of the pool: a scan's searches land anywhere in it, and a
  // miss of the address translation would come on top of each cache miss.
  // The arena's new slots also get their memory a few megabytes ahead of
  // use, on a thread of the pool's own (PageFiller), unless
  // FERROW_FILL_AHEAD=0 in the environment; nothing cached or written
  // depends on it.
  static void PreferHugePages();
  static bool FillsAhead();
  static void SetFillsAhead(bool enabled);
  // Bytes of the arena the filler has faulted in so far (0 without one).
  size_t ArenaFilledAhead() const { return filler_ ? filler_->Filled() : 0; }

  // The arena of the last large pool stays mapped after the pool ends, for
  // the next pool of the same size (a purge after a scan, tables closed and
  // opened again): at most this many of its touched bytes are kept, the
  // rest go back to the system, and huge pages are no longer asked for it.
  static constexpr size_t kKeptArenaBytes = size_t{128} << 20;
  // Bytes of the arena kept for the next pool (0: none).
  static size_t KeptArenaBytes();

  // Capacity of the pools created from now on, in megabytes (clamped to
  // kMaxMegabytes); 0 selects the classic 32-slot pool. Until set, the
  // environment's FERROW_CACHE_MB decides, else kDefaultMegabytes.
  static void SetCapacityMegabytes(int32_t megabytes);
  static int32_t CapacityMegabytes();
  // A large pool of that many slots (more than kSlotCount) for the pools
  // created from now on, so tests can make one run full; 0 goes back to
  // the capacity in megabytes.
  static void SetCapacitySlots(int32_t slots);
  // Slots of a pool of that many megabytes.
  static int32_t SlotsFor(int32_t megabytes);
  // Whether large pools read ahead (on unless FERROW_READ_AHEAD=0 in the
  // environment); the files end the same either way.
  static bool ReadAheadEnabled();
  static void SetReadAheadEnabled(bool enabled);
  static constexpr uint32_t kReadAheadBlocks = 64;

  // Cached read of dest.size() bytes at offset: returns the bytes delivered.
  // A short read caches nothing and returns the short count.
  int16_t Read(dos::FileHandle h, std::span<uint8_t> dest, int32_t offset);
  // The same as Read, without the copy: the cached bytes of the range, valid
  // until the next call on the pool; nullptr after a short read.
  const uint8_t* Peek(dos::FileHandle h, int32_t offset, uint16_t length);
  // Cached write: changes memory only and returns src.size().
  int16_t Write(dos::FileHandle h, std::span<const uint8_t> src, int32_t offset);
  // Write without the copy: the slot Write would put the bytes in, which
  // goes Dirty as Write makes it; the caller writes all length bytes there
  // before the next call on the pool.
  uint8_t* Claim(dos::FileHandle h, int32_t offset, uint16_t length);
  // The cached bytes of the range when a slot holds it, or nullptr; nothing
  // changes (not even what counts as a use), for a caller that checks what
  // it will touch before it touches any of it. Valid until the next call
  // on the pool.
  const uint8_t* Held(dos::FileHandle h, int32_t offset, uint16_t length) const {
    // A block's bytes are found from its slot number alone, as for Peek.
    if (const int32_t i = BlockSlot(h, offset, length); i >= 0) return BlockData(i);
    const int32_t i = FindContaining(h, offset, length);
    return i >= 0 ? data_[i] + (offset - slots_[i].offset) : nullptr;
  }
  // Whether a live slot of h overlaps the block at offset (a Write of the
  // block would write that slot back and empty it first). A block at or past
  // the end of every range h has had cached since its last release is
  // answered at once.
  bool Overlapped(dos::FileHandle h, int32_t offset) const {
    return Reached(h, offset) && BlockTouched(h, offset);
  }
  // Slots a miss can take without a victim: Empty ones and the ones not
  // used yet.
  int64_t FreeSlots() const {
    return static_cast<int64_t>(empties_.size()) + capacity_ - static_cast<int64_t>(slots_.size());
  }
  // A pool sized in megabytes (or slots) rather than the classic one: its
  // uses mark a slot once instead of stamping it, so the order of the hits
  // between two misses does not decide a later victim.
  bool LargePool() const { return Large(); }
  // A write hit without the copy: when a slot holds the range, it goes
  // Dirty as Write makes it and its bytes are handed out to be changed in
  // place, valid until the next call on the pool; nullptr (nothing done)
  // when no slot holds the range.
  uint8_t* Modify(dos::FileHandle h, int32_t offset, uint16_t length);
  // Asks the processor for the bookkeeping a Modify of the range will
  // change, so that it is at hand by then. Changes nothing.
  void PrefetchForWrite(dos::FileHandle h, int32_t offset, uint16_t length) const;
  // Asks the processor for where the pool finds the block at offset of h
  // (kWhere), or for its bytes and what a Peek and a Modify of it read when
  // a slot holds it (kBytes). Changes nothing.
  void PrefetchBlock(dos::FileHandle h, int32_t offset, PrefetchStage stage) const;
  // Asks the processor, for writing, for the bytes and the bucket entry a
  // Claim of the block at offset of h will take when it takes a free slot
  // (a new node past the end of the file). Changes nothing.
  void PrefetchClaim(dos::FileHandle h, int32_t offset) const;
  // If slot i is Dirty, writes it to its file; then it is Clean. kOk, or
  // kIoError when the file refused the bytes (kept as the handle's failure).
  Status FlushSlot(int32_t i);
  // Writes back, releases and empties every slot of handle h (slot order;
  // a large pool writes in file order, runs of adjacent slots together);
  // the handle stays open. kOk, or kIoError when any write-back of h failed
  // since the handle was last released (error, when given, receives the
  // host's error number); the failure is then forgotten.
  Status ReleaseHandle(dos::FileHandle h, int* error = nullptr);
  // The failure kept for h: kOk, or kIoError with the host's error number.
  Status Failure(dos::FileHandle h) const;
  int FailureErrno(dos::FileHandle h) const;

  // Whether a live slot of h overlaps the block of 1024 bytes at offset:
  // while none does, the file holds the block's newest bytes.
  bool HoldsAnyOf(dos::FileHandle h, int32_t offset) const {
    return BlockSlot(h, offset, kBlockBytes) >= 0 || BlockTouched(h, offset);
  }
  // Asks the processor for what HoldsAnyOf of the block will read.
  // Changes nothing.
  void PrefetchHoldsAnyOf(dos::FileHandle h, int32_t offset) const;

  // Slots emptied since the pool was made (evicted, released, given up):
  // while it stays the same, every view Peek handed out still shows its
  // range, changes made since included.
  uint64_t EmptiedSlots() const { return emptied_; }

  int32_t SlotCount() const { return capacity_; }
  // REQUIRES: 0 <= i < SlotCount().
  const CacheSlot& Slot(int32_t i) const;
  uint32_t StampCounter() const { return stamp_counter_; }

  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;
  ~BlockCache();

 private:
  explicit BlockCache(int32_t slots);

  // Open-addressing map from (handle, bucket) to the first slot of the
  // bucket's chain.
  class BucketMap {
   public:
    int32_t Get(uint64_t key) const;
    void Set(uint64_t key, int32_t head);
    void Erase(uint64_t key);
    // Erases every key of handle h (its high half) in one pass over the
    // table, for a release of more of h's buckets than one-by-one erases
    // would take at this size.
    void EraseHandle(uint16_t h);
    // Asks the processor for the entry a Get of key looks at first.
    void Prefetch(uint64_t key) const { __builtin_prefetch(&table_[Home(key)]); }
    size_t TableSize() const { return table_.size(); }

   private:
    struct Entry {
      uint64_t key;
      int32_t head;  // -1: unused
    };
    size_t Home(uint64_t key) const;
    void Grow();
    std::vector<Entry> table_ = std::vector<Entry>(64, Entry{0, -1});
    size_t used_ = 0;
  };

  static uint64_t BucketKey(dos::FileHandle h, uint32_t bucket) {
    return (static_cast<uint64_t>(static_cast<uint16_t>(h)) << 32) | bucket;
  }
  static constexpr uint32_t kBlockBytes = uint32_t{1} << kBucketShift;
  bool Large() const { return capacity_ > kSlotCount; }
  // The slot whose range is exactly the block [offset, offset + 1024) of h,
  // or -1 (also for any other range).
  int32_t BlockSlot(dos::FileHandle h, int32_t offset, uint32_t length) const {
    if (length != kBlockBytes || offset < 0 || (offset & (kBlockBytes - 1)) != 0) return -1;
    const size_t hk = static_cast<uint16_t>(h);
    if (hk >= blocks_.size()) return -1;
    const size_t b = static_cast<uint32_t>(offset) >> kBucketShift;
    return b < blocks_[hk].size() ? blocks_[hk][b] : -1;
  }
  // The buffer of block slot i: a large pool keeps every range of up to a
  // block in slot i's place of one arena.
  uint8_t* BlockData(int32_t i) const {
    return Large() ? arena_.data() + static_cast<size_t>(i) * kBlockBytes : data_[i];
  }
  // The slot holding the whole request, or -1.
  int32_t Holding(dos::FileHandle h, int32_t offset, uint32_t length) const {
    const int32_t i = BlockSlot(h, offset, length);
    return i >= 0 ? i : FindContaining(h, offset, length);
  }
  void EvictOverlapping(dos::FileHandle h, int32_t offset, uint32_t length);
  int32_t ReadAhead(dos::FileHandle h, int32_t offset, uint32_t length);
  bool BlockTouched(dos::FileHandle h, int64_t offset) const;
  int32_t FindContaining(dos::FileHandle h, int32_t offset, uint32_t length) const;
  int32_t ChooseSlot();
  void Empty(int32_t i);
  void EnsureBuffer(int32_t i, uint16_t length);
  void GiveBack(int32_t i);
  void Fill(int32_t i, dos::FileHandle h, int32_t offset, uint16_t length, SlotState state);
  void Touch(int32_t i) {
    if (Large()) {
      referenced_[i] = 1;
    } else {
      slots_[i].stamp = stamp_counter_++;
    }
  }
  void Link(int32_t i);
  void Unlink(int32_t i);
  int32_t ClockVictim();
  static constexpr size_t kRunBytes = 256 * 1024;
  // The arena's small pages get their memory this many bytes at a time,
  // up to populated_ (EnsureBuffer).
  static constexpr size_t kPopulateBytes = HugePageMemory::kHugePage;
  size_t populated_ = 0;
  void WriteBackInFileOrder(dos::FileHandle h, const std::vector<int32_t>& slots);
  template <typename Visit>
  void ForEachNear(dos::FileHandle h, int32_t offset, uint32_t length, Visit visit) const;

  int32_t capacity_;
  std::vector<CacheSlot> slots_;  // grows up to capacity_ as slots are first used
  // Beside slots_, so a hit reads neither the slot nor a list: each slot's
  // buffer, and (large pool) whether it was used since the hand last passed.
  std::vector<uint8_t*> data_;
  HugePageMemory arena_;  // large pool: capacity_ blocks
  // Large pool in a scan: faults the arena in ahead of the slots first used.
  // Stopped before the arena is discarded or handed on.
  std::unique_ptr<PageFiller> filler_;
  std::vector<uint8_t> referenced_;
  std::unique_ptr<uint8_t[]> ahead_;  // kReadAheadBlocks blocks, made at the first read-ahead
  int32_t hand_ = 0;
  std::vector<int32_t> empties_;  // min-heap of Empty slots below slots_.size()
  std::vector<int32_t> wide_;     // slots whose range crosses a bucket boundary
  BucketMap buckets_;
  // Per handle, per block number: the slot holding exactly that block, or -1.
  std::vector<std::vector<int32_t>> blocks_;
  // Per handle: the end of the furthest range filled since its release.
  std::vector<int64_t> reach_;
  // Whether a live range of h may end past offset (else none touches it).
  bool Reached(dos::FileHandle h, int32_t offset) const {
    const size_t hk = static_cast<uint16_t>(h);
    return hk < reach_.size() && offset < reach_[hk];
  }
  struct Failed {
    dos::FileHandle handle;
    int error;  // errno of the refused write-back
  };
  void NoteFailure(dos::FileHandle h, int error);
  std::vector<Failed> failed_;  // at most one entry per handle
  uint32_t stamp_counter_ = 0;
  // The handle ReleaseHandle empties every slot of while it leaves its keys
  // in buckets_ to be erased together at the end; kNoHandle otherwise.
  dos::FileHandle releasing_ = dos::kNoHandle;
  uint64_t emptied_ = 0;
};

}  // namespace store
