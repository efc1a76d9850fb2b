#include "store/BlockCache.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include "store/OnOffSwitch.h"

namespace store {
namespace {

BlockCache* pool = nullptr;
int16_t file_objects = 0;
int32_t capacity_mb = -1;    // -1: not set, take the environment's or the default
int32_t capacity_slots = 0;  // 0: not set, the megabytes decide
OnOffSwitch read_ahead{"FERROW_READ_AHEAD"};
OnOffSwitch fill_ahead{"FERROW_FILL_AHEAD"};

const CacheSlot kEmptySlot{};

// The arena of the last large pool, kept after it ended for the next pool
// of the same size: the pages it touched (up to kKeptArenaBytes) stay
// mapped, so the next pool's slots do not fault fresh memory in again. A
// slot's bytes are always filled before they are used, so what a previous
// pool left there is never read.
HugePageMemory kept_arena;

uint32_t BucketOf(int64_t offset) {
  return static_cast<uint32_t>(static_cast<uint64_t>(offset) >> BlockCache::kBucketShift);
}

}  // namespace

BlockCache* BlockCache::Pool() {
  return pool;
}

void BlockCache::AddFileObject() {
  if (file_objects++ == 0) {
    pool = new BlockCache(capacity_slots > 0 ? capacity_slots : SlotsFor(CapacityMegabytes()));
  }
}

void BlockCache::RemoveFileObject() {
  assert(file_objects > 0);
  if (--file_objects == 0) {
    delete pool;
    pool = nullptr;
  }
}

void BlockCache::SetCapacityMegabytes(int32_t megabytes) {
  capacity_mb = std::clamp(megabytes, 0, kMaxMegabytes);
}

void BlockCache::SetCapacitySlots(int32_t slots) {
  capacity_slots = slots > 0 ? std::max<int32_t>(slots, kSlotCount + 1) : 0;
}

int32_t BlockCache::CapacityMegabytes() {
  if (capacity_mb < 0) {
    const char* env = std::getenv("FERROW_CACHE_MB");
    char* end = nullptr;
    const long v = env ? std::strtol(env, &end, 10) : -1;
    capacity_mb = (env && *env && end && *end == '\0' && v >= 0)
                      ? static_cast<int32_t>(std::min<long>(v, kMaxMegabytes))
                      : kDefaultMegabytes;
  }
  return capacity_mb;
}

int32_t BlockCache::SlotsFor(int32_t megabytes) {
  if (megabytes <= 0) return kSlotCount;
  return std::max<int32_t>(
      kSlotCount, static_cast<int32_t>(static_cast<int64_t>(megabytes) * 1024 * 1024 / kSlotBytes));
}

bool BlockCache::ReadAheadEnabled() {
  return read_ahead.On();
}

void BlockCache::SetReadAheadEnabled(bool enabled) {
  read_ahead.Set(enabled);
}

BlockCache::BlockCache(int32_t slots) : capacity_(slots) {
  slots_.reserve(static_cast<size_t>(std::min<int32_t>(slots, 4096)));
  // The system gives the pages memory as slots first use them. Huge pages
  // only once a scan asks (PreferHugePages): a walk that fills the arena in
  // order (a purge, a check) pays more for touching them first than it
  // saves.
  if (Large()) {
    const size_t bytes = static_cast<size_t>(slots) * kBlockBytes;
    if (kept_arena.size() == bytes) {
      arena_ = std::move(kept_arena);
    } else {
      kept_arena = HugePageMemory();
      arena_ = HugePageMemory(bytes, false);
    }
    if (arena_.data() == nullptr) throw std::bad_alloc();
  }
}

size_t BlockCache::KeptArenaBytes() {
  return kept_arena.size();
}

void BlockCache::PreferHugePages() {
  BlockCache* pool = Pool();
  if (pool == nullptr || !pool->Large()) return;
  pool->arena_.AskForHugePages();
  if (fill_ahead.On() && !pool->filler_) {
    pool->filler_ = std::make_unique<PageFiller>(pool->arena_.data(), pool->arena_.size());
    pool->filler_->Reached(pool->slots_.size() * kBlockBytes);
  }
}

bool BlockCache::FillsAhead() {
  return fill_ahead.On();
}

void BlockCache::SetFillsAhead(bool enabled) {
  fill_ahead.Set(enabled);
}

BlockCache::~BlockCache() {
  for (int32_t i = 0; i < static_cast<int32_t>(slots_.size()); ++i) {
    if (slots_[i].state != SlotState::kEmpty) {
      (void)FlushSlot(i);
      Empty(i);
    }
  }
  if (Large()) {
    filler_.reset();
    // Slots are first used in order, so the arena was touched below this.
    arena_.DiscardFrom(std::min(slots_.size() * kBlockBytes, kKeptArenaBytes));
    arena_.ForgetHugePages();
    kept_arena = std::move(arena_);
  }
}

const CacheSlot& BlockCache::Slot(int32_t i) const {
  assert(i >= 0 && i < capacity_);
  return i < static_cast<int32_t>(slots_.size()) ? slots_[i] : kEmptySlot;
}

// ---- bucket map ------------------------------------------------------------

size_t BlockCache::BucketMap::Home(uint64_t key) const {
  uint64_t k = key * 0x9E3779B97F4A7C15ULL;
  k ^= k >> 29;
  return static_cast<size_t>(k) & (table_.size() - 1);
}

int32_t BlockCache::BucketMap::Get(uint64_t key) const {
  const size_t mask = table_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    const Entry& e = table_[i];
    if (e.head < 0) return -1;
    if (e.key == key) return e.head;
  }
}

void BlockCache::BucketMap::Set(uint64_t key, int32_t head) {
  assert(head >= 0);
  if (2 * (used_ + 1) > table_.size()) Grow();
  const size_t mask = table_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    Entry& e = table_[i];
    if (e.head < 0) {
      e = Entry{key, head};
      ++used_;
      return;
    }
    if (e.key == key) {
      e.head = head;
      return;
    }
  }
}

// Linear probing with backward-shift deletion: no tombstones pile up.
void BlockCache::BucketMap::Erase(uint64_t key) {
  const size_t mask = table_.size() - 1;
  size_t i = Home(key);
  for (;; i = (i + 1) & mask) {
    if (table_[i].head < 0) return;
    if (table_[i].key == key) break;
  }
  --used_;
  for (size_t j = (i + 1) & mask;; j = (j + 1) & mask) {
    if (table_[j].head < 0) break;
    const size_t home = Home(table_[j].key);
    // Entry j may move into the hole at i when its home does not lie in the
    // cyclic range (i, j].
    const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (stays) continue;
    table_[i] = table_[j];
    i = j;
  }
  table_[i].head = -1;
}

void BlockCache::BucketMap::EraseHandle(uint16_t h) {
  std::vector<Entry> old(table_.size(), Entry{0, -1});
  old.swap(table_);
  used_ = 0;
  for (const Entry& e : old) {
    if (e.head >= 0 && static_cast<uint16_t>(e.key >> 32) != h) Set(e.key, e.head);
  }
}

void BlockCache::BucketMap::Grow() {
  std::vector<Entry> old(table_.size() * 2, Entry{0, -1});
  old.swap(table_);
  used_ = 0;
  for (const Entry& e : old) {
    if (e.head >= 0) Set(e.key, e.head);
  }
}

// ---- slot bookkeeping ------------------------------------------------------

void BlockCache::Link(int32_t i) {
  CacheSlot& s = slots_[i];
  s.block = s.length == kBlockBytes && (s.offset & (kBlockBytes - 1)) == 0;
  if (s.block) {
    const size_t hk = static_cast<uint16_t>(s.handle);
    if (hk >= blocks_.size()) blocks_.resize(hk + 1);
    std::vector<int32_t>& table = blocks_[hk];
    const size_t b = BucketOf(s.offset);
    if (b >= table.size()) table.resize(std::max(b + 1, table.size() * 2), -1);
    table[b] = i;
  }
  s.wide = BucketOf(s.offset) != BucketOf(static_cast<int64_t>(s.offset) + s.length - 1);
  s.chain_prev = -1;
  if (s.wide) {
    s.chain_next = -1;
    wide_.push_back(i);
    return;
  }
  const uint64_t key = BucketKey(s.handle, BucketOf(s.offset));
  s.chain_next = buckets_.Get(key);
  if (s.chain_next >= 0) slots_[s.chain_next].chain_prev = i;
  buckets_.Set(key, i);
}

void BlockCache::Unlink(int32_t i) {
  CacheSlot& s = slots_[i];
  if (s.block) {
    blocks_[static_cast<uint16_t>(s.handle)][BucketOf(s.offset)] = -1;
    s.block = false;
  }
  if (s.wide) {
    wide_.erase(std::find(wide_.begin(), wide_.end(), i));
    s.wide = false;
    return;
  }
  if (s.chain_next >= 0) slots_[s.chain_next].chain_prev = s.chain_prev;
  if (s.chain_prev >= 0) {
    slots_[s.chain_prev].chain_next = s.chain_next;
  } else if (s.handle != releasing_) {
    const uint64_t key = BucketKey(s.handle, BucketOf(s.offset));
    if (s.chain_next >= 0) {
      buckets_.Set(key, s.chain_next);
    } else {
      buckets_.Erase(key);
    }
  }
  s.chain_prev = s.chain_next = -1;
}

Status BlockCache::FlushSlot(int32_t i) {
  if (i < 0 || i >= static_cast<int32_t>(slots_.size())) return kOk;
  CacheSlot& s = slots_[i];
  Status result = kOk;
  if (s.state == SlotState::kDirty) {
    dos::FileApi& files = dos::Files();
    if (files.WriteAt(s.handle, data_[i], s.length, s.offset) != static_cast<int32_t>(s.length)) {
      NoteFailure(s.handle, files.LastSystemError());
      result = kIoError;
    }
  }
  if (s.state != SlotState::kEmpty) s.state = SlotState::kClean;
  return result;
}

void BlockCache::NoteFailure(dos::FileHandle h, int error) {
  for (const Failed& f : failed_) {
    if (f.handle == h) return;  // the first reason is the one to tell
  }
  failed_.push_back({h, error});
}

Status BlockCache::Failure(dos::FileHandle h) const {
  for (const Failed& f : failed_) {
    if (f.handle == h) return kIoError;
  }
  return kOk;
}

int BlockCache::FailureErrno(dos::FileHandle h) const {
  for (const Failed& f : failed_) {
    if (f.handle == h) return f.error;
  }
  return 0;
}

// Empties slot i (a large pool keeps its buffer for the next range, so a
// full pool that keeps replacing nodes allocates nothing).
void BlockCache::Empty(int32_t i) {
  CacheSlot& s = slots_[i];
  if (s.state == SlotState::kEmpty) return;
  ++emptied_;
  Unlink(i);
  s.state = SlotState::kEmpty;
  GiveBack(i);
}

// A large pool keeps buffers of at least a node's size for reuse; the
// classic one holds exactly the bytes of the range and releases them.
void BlockCache::EnsureBuffer(int32_t i, uint16_t length) {
  CacheSlot& s = slots_[i];
  if (Large() && length <= kBlockBytes) {
    // Slot i's block of the arena: the address alone finds it.
    s.buffer.reset();
    s.capacity = kBlockBytes;
    data_[i] = arena_.data() + static_cast<size_t>(i) * kBlockBytes;
    // Slots are first used in order. Outside a scan (whose huge pages the
    // filler gives ahead, or their first touch) the arena's small pages
    // get their memory a stretch at a time, not by a fault at each first
    // touch: a purge erasing in many leaves claims a new slot for each.
    if (const size_t end = static_cast<size_t>(i + 1) * kBlockBytes;
        end > populated_ && !arena_.HugePagesAsked()) {
      const size_t from = populated_;
      populated_ = (end + kPopulateBytes - 1) & ~(kPopulateBytes - 1);
      arena_.Populate(from, populated_ - from);
    }
    return;
  }
  if (s.buffer && s.capacity >= length) return;
  s.capacity = Large() ? std::max<uint16_t>(length, kBlockBytes) : length;
  s.buffer = std::make_unique<uint8_t[]>(s.capacity);
  data_[i] = s.buffer.get();
}

// Puts the Empty slot i back among the ones ChooseSlot hands out first.
void BlockCache::GiveBack(int32_t i) {
  CacheSlot& s = slots_[i];
  if (!Large()) {
    s.buffer.reset();
    s.capacity = 0;
    data_[i] = nullptr;
  }
  empties_.push_back(i);
  std::push_heap(empties_.begin(), empties_.end(), std::greater<>());
}

Status BlockCache::ReleaseHandle(dos::FileHandle h, int* error) {
  std::vector<int32_t> mine;
  for (int32_t i = 0; i < static_cast<int32_t>(slots_.size()); ++i) {
    if (slots_[i].state != SlotState::kEmpty && slots_[i].handle == h) mine.push_back(i);
  }
  if (Large()) {
    WriteBackInFileOrder(h, mine);
  } else {
    for (const int32_t i : mine) (void)FlushSlot(i);
  }
  // Releasing a great many slots (an index file of a large catalogue),
  // their keys go from the bucket map in one pass at the end instead of
  // one erase each, which moves entries about all over the map.
  const bool together = Large() && mine.size() * 16 > buckets_.TableSize();
  if (together) releasing_ = h;
  for (const int32_t i : mine) Empty(i);
  if (together) {
    releasing_ = dos::kNoHandle;
    buckets_.EraseHandle(static_cast<uint16_t>(h));
  }
  if (static_cast<uint16_t>(h) < reach_.size()) reach_[static_cast<uint16_t>(h)] = 0;
  const Status result = Failure(h);
  if (error) *error = FailureErrno(h);
  std::erase_if(failed_, [h](const Failed& f) { return f.handle == h; });
  return result;
}

namespace {

// Sorts numbers by their high 32 bits (a radix sort, 11 bits a pass: the
// tens of thousands of places of a closing index file come in no order,
// and a comparison sort of them mispredicts about every other branch).
// Numbers with the same high half keep their order.
void SortByHighHalf(std::vector<uint64_t>& numbers) {
  constexpr int kBits = 11;
  constexpr size_t kDigits = size_t{1} << kBits;
  std::vector<uint64_t> other(numbers.size());
  for (int shift = 32; shift < 64; shift += kBits) {
    std::vector<uint32_t> starts(kDigits + 1, 0);
    for (const uint64_t n : numbers) ++starts[((n >> shift) & (kDigits - 1)) + 1];
    if (starts[(numbers.empty() ? 0 : (numbers[0] >> shift) & (kDigits - 1)) + 1] ==
        numbers.size()) {
      continue;  // every number has the same digit here
    }
    for (size_t d = 1; d <= kDigits; ++d) starts[d] += starts[d - 1];
    for (const uint64_t n : numbers) other[starts[(n >> shift) & (kDigits - 1)]++] = n;
    numbers.swap(other);
  }
}

}  // namespace

// A large pool writes the Dirty slots of h back in the order of their
// places in the file, the slots of one unbroken run of bytes in one write
// of up to kRunBytes: a closing index file of a large catalogue holds a
// great many of them, and the bytes the file gets are the same. Each run
// goes to the file from the slots where they lie (their buffers handed
// over as the pieces of one gathered write, slots that follow one another
// in the arena as one piece). Every slot ends Clean.
void BlockCache::WriteBackInFileOrder(dos::FileHandle h, const std::vector<int32_t>& slots) {
  // Place and slot number of each Dirty slot in one number, so the sort
  // compares plain numbers and reads no slot (live ranges of h never share
  // a place; places are never negative).
  std::vector<uint64_t> order;
  order.reserve(slots.size());
  for (const int32_t i : slots) {
    const CacheSlot& s = slots_[i];
    if (s.state != SlotState::kDirty) continue;
    order.push_back((static_cast<uint64_t>(static_cast<uint32_t>(s.offset)) << 32) |
                    static_cast<uint32_t>(i));
  }
  SortByHighHalf(order);
  std::vector<dos::WritePiece> pieces;
  dos::FileApi& files = dos::Files();
  int32_t runStart = 0;
  size_t bytes = 0;
  const auto write = [&] {
    if (pieces.empty()) return;
    if (files.WriteGatheredAt(h, pieces, runStart) != static_cast<int32_t>(bytes)) {
      NoteFailure(h, files.LastSystemError());
    }
    pieces.clear();
  };
  int64_t end = 0;
  for (const uint64_t placed : order) {
    const auto i = static_cast<int32_t>(placed & 0xFFFFFFFFu);
    CacheSlot& s = slots_[i];
    if (pieces.empty() || end != s.offset || bytes + s.length > kRunBytes) {
      write();
      runStart = s.offset;
      bytes = 0;
    }
    dos::WritePiece* last = pieces.empty() ? nullptr : &pieces.back();
    if (last && static_cast<const uint8_t*>(last->data) + last->length == data_[i]) {
      last->length += s.length;
    } else {
      pieces.push_back({data_[i], s.length});
    }
    bytes += s.length;
    end = static_cast<int64_t>(s.offset) + s.length;
    s.state = SlotState::kClean;
  }
  write();
}

// Calls visit(i) for every live slot of h that may touch [offset, offset +
// length): those in the buckets the range covers and the wide ones.
template <typename Visit>
void BlockCache::ForEachNear(dos::FileHandle h, int32_t offset, uint32_t length,
                             Visit visit) const {
  const uint32_t first = BucketOf(offset);
  const uint32_t last = BucketOf(static_cast<int64_t>(offset) + std::max<uint32_t>(length, 1) - 1);
  for (uint32_t b = first; b <= last; ++b) {
    for (int32_t i = buckets_.Get(BucketKey(h, b)); i >= 0; i = slots_[i].chain_next) {
      if (slots_[i].handle == h) visit(i);
    }
  }
  for (int32_t i : wide_) {
    if (slots_[i].handle == h) visit(i);
  }
}

// Drops every slot of h that overlaps the request without containing it, so
// that live ranges of a handle never overlap and the newest bytes win.
void BlockCache::EvictOverlapping(dos::FileHandle h, int32_t offset, uint32_t length) {
  const int64_t r = offset;
  const int64_t rEnd = r + length;
  int32_t doomed[8];
  std::vector<int32_t> more;
  int n = 0;
  ForEachNear(h, offset, length, [&](int32_t i) {
    const CacheSlot& s = slots_[i];
    const int64_t st = s.offset;
    const int64_t sEnd = st + s.length;
    const bool runsPast = st <= r && r < sEnd && sEnd < rEnd;
    const bool startsInside = r < st && st < rEnd;
    if (!runsPast && !startsInside) return;
    if (n < 8) {
      doomed[n++] = i;
    } else {
      more.push_back(i);
    }
  });
  if (n == 0) return;
  // Slot order, as the write-backs of a plain pass over the slots would come.
  more.insert(more.end(), doomed, doomed + n);
  std::sort(more.begin(), more.end());
  for (int32_t i : more) {
    (void)FlushSlot(i);
    Empty(i);
  }
}

// Whether a live slot of h overlaps the block at offset.
bool BlockCache::BlockTouched(dos::FileHandle h, int64_t offset) const {
  // A range within one bucket hangs in that bucket's chain, which holds
  // slots of h alone.
  if (buckets_.Get(BucketKey(h, BucketOf(offset))) >= 0) return true;
  for (const int32_t i : wide_) {
    const CacheSlot& s = slots_[i];
    if (s.handle == h && s.offset < offset + kBlockBytes &&
        offset < static_cast<int64_t>(s.offset) + s.length) {
      return true;
    }
  }
  return false;
}

// On a miss of the whole block at offset (no live slot overlaps it any
// more): reads it with the untouched blocks after it, as many as free
// slots allow, and caches them all. The slot of the block asked for, or -1
// when nothing was read ahead (the caller reads it plainly then).
int32_t BlockCache::ReadAhead(dos::FileHandle h, int32_t offset, uint32_t length) {
  if (!Large() || length != kBlockBytes || offset < 0 || (offset & (kBlockBytes - 1)) != 0 ||
      !ReadAheadEnabled()) {
    return -1;
  }
  const int64_t free =
      static_cast<int64_t>(empties_.size()) + capacity_ - static_cast<int64_t>(slots_.size());
  const int64_t most = std::min<int64_t>(
      {free, kReadAheadBlocks, (INT32_MAX - static_cast<int64_t>(offset)) / kBlockBytes});
  int64_t blocks = 1;
  while (blocks < most && !BlockTouched(h, offset + blocks * kBlockBytes)) ++blocks;
  if (blocks < 2) return -1;
  // The slots first: when they follow one another in the arena (as a pool
  // filling up, or one whose slots a whole file gave back, hands them out)
  // the file's bytes go straight into them.
  int32_t slots[kReadAheadBlocks];
  bool adjacent = true;
  for (int64_t k = 0; k < blocks; ++k) {
    slots[k] = ChooseSlot();  // an Empty or a new one: free counted them
    adjacent = adjacent && slots[k] == slots[0] + k;
  }
  if (!adjacent && !ahead_) ahead_.reset(new uint8_t[kReadAheadBlocks * kBlockBytes]);
  uint8_t* into =
      adjacent ? arena_.data() + static_cast<size_t>(slots[0]) * kBlockBytes : ahead_.get();
  const auto bytes = static_cast<uint32_t>(blocks * kBlockBytes);
  if (dos::Files().ReadAt(h, into, bytes, offset) != static_cast<int32_t>(bytes)) {
    for (int64_t k = 0; k < blocks; ++k) GiveBack(slots[k]);
    return -1;
  }
  for (int64_t k = 0; k < blocks; ++k) {
    const int32_t i = slots[k];
    Fill(i, h, static_cast<int32_t>(offset + k * kBlockBytes), kBlockBytes, SlotState::kClean);
    if (!adjacent) std::memcpy(data_[i], ahead_.get() + k * kBlockBytes, kBlockBytes);
    if (k > 0) referenced_[i] = 0;  // read, not yet used: the clock may take it first
  }
  return slots[0];
}

int32_t BlockCache::FindContaining(dos::FileHandle h, int32_t offset, uint32_t length) const {
  int32_t found = -1;
  ForEachNear(h, offset, length, [&](int32_t i) {
    const CacheSlot& s = slots_[i];
    if (s.offset <= offset &&
        static_cast<int64_t>(s.offset) + s.length >= static_cast<int64_t>(offset) + length) {
      if (found < 0 || i < found) found = i;
    }
  });
  return found;
}

// The clock hand's next slot not used since the hand last passed it; the
// ones it passes lose their mark. Only called while every slot is in use.
int32_t BlockCache::ClockVictim() {
  for (;;) {
    if (hand_ >= capacity_) hand_ = 0;
    const int32_t i = hand_++;
    if (referenced_[i] == 0) return i;
    referenced_[i] = 0;
  }
}

// The first Empty slot; when none is left, a victim, written back and
// emptied. The classic pool takes the least recently used slot, comparing
// the stamps as the slots have them (unsigned, the lowest slot winning a
// tie); a large pool asks the clock.
int32_t BlockCache::ChooseSlot() {
  if (!empties_.empty()) {
    std::pop_heap(empties_.begin(), empties_.end(), std::greater<>());
    const int32_t i = empties_.back();
    empties_.pop_back();
    return i;
  }
  if (static_cast<int32_t>(slots_.size()) < capacity_) {
    slots_.emplace_back();
    data_.push_back(nullptr);
    referenced_.push_back(0);
    if (filler_) filler_->Reached(slots_.size() * kBlockBytes);
    return static_cast<int32_t>(slots_.size() - 1);
  }
  int32_t victim = 0;
  if (Large()) {
    victim = ClockVictim();
  } else {
    for (int32_t i = 1; i < capacity_; ++i) {
      if (slots_[i].stamp < slots_[victim].stamp) victim = i;
    }
  }
  (void)FlushSlot(victim);
  Empty(victim);
  std::pop_heap(empties_.begin(), empties_.end(), std::greater<>());
  empties_.pop_back();
  return victim;
}

void BlockCache::Fill(int32_t i, dos::FileHandle h, int32_t offset, uint16_t length,
                      SlotState state) {
  EnsureBuffer(i, length);
  CacheSlot& s = slots_[i];
  s.state = state;
  s.handle = h;
  s.offset = offset;
  s.length = length;
  s.stamp = stamp_counter_++;
  referenced_[i] = 1;
  Link(i);
  const size_t hk = static_cast<uint16_t>(h);
  if (hk >= reach_.size()) reach_.resize(hk + 1, 0);
  reach_[hk] = std::max(reach_[hk], int64_t{offset} + length);
}

// Read, Peek and Write look for a slot that contains the request first: live
// ranges of a handle never overlap, so when one contains it no other one
// touches it and the eviction pass would drop nothing.
const uint8_t* BlockCache::Peek(dos::FileHandle h, int32_t offset, uint16_t length) {
  if (const int32_t i = BlockSlot(h, offset, length); i >= 0) {
    Touch(i);
    return BlockData(i);
  }
  if (const int32_t i = FindContaining(h, offset, length); i >= 0) {
    Touch(i);
    return data_[i] + (offset - slots_[i].offset);
  }
  EvictOverlapping(h, offset, length);
  if (const int32_t i = ReadAhead(h, offset, length); i >= 0) return data_[i];
  const int32_t i = ChooseSlot();
  EnsureBuffer(i, length);
  const int32_t got = dos::Files().ReadAt(h, data_[i], length, offset);
  if (got != static_cast<int32_t>(length)) {
    GiveBack(i);
    return nullptr;
  }
  Fill(i, h, offset, length, SlotState::kClean);
  return data_[i];
}

int16_t BlockCache::Read(dos::FileHandle h, std::span<uint8_t> dest, int32_t offset) {
  const uint32_t n = static_cast<uint32_t>(dest.size());
  assert(n <= UINT16_MAX);
  if (const int32_t i = Holding(h, offset, n); i >= 0) {
    std::memcpy(dest.data(), data_[i] + (offset - slots_[i].offset), n);
    Touch(i);
    return static_cast<int16_t>(n);
  }
  EvictOverlapping(h, offset, n);
  if (const int32_t i = ReadAhead(h, offset, n); i >= 0) {
    std::memcpy(dest.data(), data_[i], n);
    return static_cast<int16_t>(n);
  }
  const int32_t i = ChooseSlot();
  const int32_t got = dos::Files().ReadAt(h, dest.data(), n, offset);
  if (got != static_cast<int32_t>(n)) {
    GiveBack(i);
    return static_cast<int16_t>(got);
  }
  Fill(i, h, offset, static_cast<uint16_t>(n), SlotState::kClean);
  std::memcpy(data_[i], dest.data(), n);
  return static_cast<int16_t>(n);
}

void BlockCache::PrefetchForWrite(dos::FileHandle h, int32_t offset, uint16_t length) const {
  if (const int32_t i = BlockSlot(h, offset, length); i >= 0) __builtin_prefetch(&slots_[i], 1);
}

void BlockCache::PrefetchBlock(dos::FileHandle h, int32_t offset, PrefetchStage stage) const {
  if (stage == PrefetchStage::kWhere) {
    const size_t hk = static_cast<uint16_t>(h);
    const size_t b = static_cast<uint32_t>(offset) >> kBucketShift;
    if (offset >= 0 && hk < blocks_.size() && b < blocks_[hk].size()) {
      __builtin_prefetch(blocks_[hk].data() + b);
    }
    return;
  }
  const int32_t i = BlockSlot(h, offset, kBlockBytes);
  if (i < 0) return;
  const uint8_t* data = BlockData(i);
  for (uint32_t line = 0; line < kBlockBytes; line += 64) __builtin_prefetch(data + line);
  __builtin_prefetch(&slots_[i], 1);
  if (Large()) __builtin_prefetch(&referenced_[i], 1);
}

void BlockCache::PrefetchClaim(dos::FileHandle h, int32_t offset) const {
  if (!Large() || offset < 0) return;
  // The slot ChooseSlot hands out next: the lowest Empty one, else a new one.
  int32_t i = -1;
  if (!empties_.empty()) {
    i = empties_.front();
  } else if (static_cast<int32_t>(slots_.size()) < capacity_) {
    i = static_cast<int32_t>(slots_.size());
  }
  if (i < 0) return;
  const uint8_t* data = arena_.data() + static_cast<size_t>(i) * kBlockBytes;
  for (uint32_t line = 0; line < kBlockBytes; line += 64) __builtin_prefetch(data + line, 1);
  buckets_.Prefetch(BucketKey(h, BucketOf(offset)));
}

void BlockCache::PrefetchHoldsAnyOf(dos::FileHandle h, int32_t offset) const {
  if (offset < 0) return;
  PrefetchBlock(h, offset, PrefetchStage::kWhere);
  buckets_.Prefetch(BucketKey(h, BucketOf(offset)));
}

uint8_t* BlockCache::Modify(dos::FileHandle h, int32_t offset, uint16_t length) {
  // A block's bytes are found from its slot number alone, as for Peek.
  if (const int32_t i = BlockSlot(h, offset, length); i >= 0) {
    Touch(i);
    slots_[i].state = SlotState::kDirty;
    return BlockData(i);
  }
  const int32_t i = FindContaining(h, offset, length);
  if (i < 0) return nullptr;
  CacheSlot& s = slots_[i];
  Touch(i);
  s.state = SlotState::kDirty;
  return data_[i] + (offset - s.offset);
}

int16_t BlockCache::Write(dos::FileHandle h, std::span<const uint8_t> src, int32_t offset) {
  const uint32_t n = static_cast<uint32_t>(src.size());
  assert(n <= UINT16_MAX);
  std::memcpy(Claim(h, offset, static_cast<uint16_t>(n)), src.data(), n);
  return static_cast<int16_t>(n);
}

uint8_t* BlockCache::Claim(dos::FileHandle h, int32_t offset, uint16_t length) {
  // Past the reach of h nothing holds or overlaps the range (a new node):
  // the search and the eviction pass would find nothing.
  if (Reached(h, offset)) {
    if (const int32_t i = Holding(h, offset, length); i >= 0) {
      CacheSlot& s = slots_[i];
      Touch(i);
      s.state = SlotState::kDirty;
      return data_[i] + (offset - s.offset);
    }
    EvictOverlapping(h, offset, length);
  }
  const int32_t i = ChooseSlot();
  Fill(i, h, offset, length, SlotState::kDirty);
  return data_[i];
}

}  // namespace store
