// RemoveWalked's look at the leaf it takes an entry out of. A walk that
// erases several entries of one leaf, one after the other with nothing
// else reading or writing a node in between, finds the leaf each time in
// the pool's slot the first removal changed, with its cache lines at hand;
// and once the leaf's keys are seen to rise strictly, Find's binary search
// in it is certain to end on the entry whose key is the one searched for,
// so a comparison with that entry answers for the search.
#include <cstring>

#include "store/BlockCache.h"
#include "store/Bytes.h"
#include "store/IndexFile.h"

namespace store {
namespace {

// Whether the keys of count entries rise strictly, compared as Find
// compares them (bytes, unsigned).
bool KeysRise(const uint8_t* entries, int16_t count, int16_t entrySize, size_t length) {
  if (length == 8) {
    // One word each, read high byte first.
    const auto word = [entries, entrySize](int16_t i) {
      uint64_t w;
      std::memcpy(&w, entries + i * entrySize + 4, 8);
      return __builtin_bswap64(w);
    };
    uint64_t previous = count > 0 ? word(0) : 0;
    for (int16_t i = 1; i < count; ++i) {
      const uint64_t w = word(i);
      if (w <= previous) return false;
      previous = w;
    }
    return true;
  }
  for (int16_t i = 1; i < count; ++i) {
    if (CompareKeyBytes(entries + (i - 1) * entrySize + 4, entries + i * entrySize + 4, length) >=
        0) {
      return false;
    }
  }
  return true;
}

}  // namespace

const uint8_t* IndexFile::LeafToRemoveFrom(int32_t leaf) {
  BlockCache* pool = BlockCache::Pool();
  const int32_t offset = SlotOffset(leaf);
  const uint16_t length = static_cast<uint16_t>(SlotSize());
  // A leaf the last removal changed and that the pool still holds: the
  // peek PeekLeaf makes, without asking for lines the removal just wrote.
  if (walk_removed_leaf_ != leaf || walk_moves_ != moves_ ||
      pool->Held(Handle(), offset, length) == nullptr) {
    return walk_nodes_ != nullptr ? PeekLeafIn(*walk_nodes_, leaf) : PeekLeaf(leaf);
  }
  const uint8_t* slot = pool->Peek(Handle(), offset, length);
  if (slot == nullptr || !PlainNode(slot)) return nullptr;
  return bytes::GetI16(std::span<const uint8_t>(slot, 14), 2 + 10) == IndexNode::kLeaf ? slot
                                                                                       : nullptr;
}

const uint8_t* IndexFile::PeekLeafRemovedFrom(int32_t leaf) {
  BlockCache* pool = BlockCache::Pool();
  if (pool == nullptr || !IsOpen() || walk_removed_leaf_ != leaf || walk_moves_ != moves_ ||
      pool->Held(Handle(), SlotOffset(leaf), static_cast<uint16_t>(SlotSize())) !=
          walk_removed_slot_) {
    return PeekLeaf(leaf);
  }
  // The removal used the slot just now (Modify or Claim); a peek would
  // use it again and find the leaf it wrote, plainly sound.
  return walk_removed_slot_;
}

bool IndexFile::LeafSearchEndsAt(int32_t leaf, const uint8_t* entries, int16_t count,
                                 std::span<const uint8_t> key, int16_t position) {
  const int16_t entrySize = static_cast<int16_t>(key_length_ + 4);
  const size_t length = static_cast<size_t>(key_length_);
  // The first removal from a leaf searches; a second one looks at the
  // order of the leaf's keys once. Taking entries out keeps it.
  const bool sameWalk = walk_moves_ == moves_;
  if (sameWalk && walk_removed_leaf_ == leaf && walk_ordered_leaf_ != leaf) {
    walk_ordered_leaf_ = leaf;
    walk_leaf_rises_ = KeysRise(entries, count, entrySize, length);
  }
  if (!sameWalk || walk_ordered_leaf_ != leaf || !walk_leaf_rises_) {
    return IndexNode::SearchEntries(entries, count, entrySize, key.data(), key_length_) == position;
  }
  // Keys rising strictly: the search narrows to the one entry equal to the
  // key, or to none.
  return position >= 0 && position < count &&
         CompareKeyBytes(key.data(), entries + position * entrySize + 4, length) == 0;
}

}  // namespace store
