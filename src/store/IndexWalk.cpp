// IndexFile's walk along the leaves in place: the leaves read where the
// cache holds them, the index put where Next leaves it, and the removal of
// a walked entry without a descent from the root when the descent is
// certain to end on it.
#include <algorithm>
#include <cstring>
#include <string>

#include "store/BlockCache.h"
#include "store/Bytes.h"
#include "store/ErrorReporter.h"
#include "store/IndexFile.h"

namespace store {

const uint8_t* IndexFile::PeekLeaf(int32_t n) {
  if (!IsOpen()) return nullptr;
  const uint8_t* slot = PeekNode(n);
  if (slot == nullptr) return nullptr;
  if (bytes::GetI16(std::span<const uint8_t>(slot, 14), 2 + 10) != IndexNode::kLeaf) return nullptr;
  return slot;
}

const uint8_t* IndexFile::HeldLeaf(int32_t n) const {
  if (!IsOpen()) return nullptr;
  const uint8_t* slot = HeldNode(n);
  if (slot == nullptr) return nullptr;
  return bytes::GetI16(std::span<const uint8_t>(slot, 14), 2 + 10) == IndexNode::kLeaf ? slot
                                                                                       : nullptr;
}

Status IndexFile::WalkedTo(int32_t n, int16_t cursor, int32_t hops) {
  path_depth_ = -1;
  if (const Status s = ReadNode(n); s != kOk) return s;
  node_.SetCursor(cursor);
  hops_ = hops;
  if (hops > 0) hop_direction_ = 1;
  return kOk;
}

bool IndexFile::WalkGoesRound() {
  (void)Damage("a walk along index " + std::to_string(index_no_) + " goes round");
  (void)TakeFailure();
  ReportError(FailureText());
  return false;
}

bool IndexFile::WithinWalkBounds(std::span<const uint8_t> key) const {
  const size_t length = static_cast<size_t>(key_length_);
  if (walk_has_low_ && CompareKeyBytes(walk_low_.data(), key.data(), length) >= 0) return false;
  if (walk_has_high_ && CompareKeyBytes(key.data(), walk_high_.data(), length) > 0) return false;
  return true;
}

// Find's descent, on the cached branches: a sound branch with entries sends
// the key to the child of the first separator not below it (the last child
// when there is none); the first node that is not such a branch ends it.
// In a branch whose separators rise strictly, every key above separator
// p - 1 and not above separator p goes where this key goes, so the bounds
// of all levels together say which keys need no descent of their own.
//
// The bounds are kept level by level too: a key that falls within those
// of the levels down to depth d goes the way the last descent went down to
// there, so a descent for it (a walk reaching the next leaf) starts at the
// child that descent took at depth d.
bool IndexFile::DescentEndsIn(std::span<const uint8_t> key, int32_t leaf) {
  if (walk_moves_ == moves_ && walk_leaf_ == leaf && WithinWalkBounds(key)) return true;
  const size_t length = static_cast<size_t>(key_length_);
  int16_t start = 0;
  int32_t n = root_;
  if (walk_moves_ != moves_) {
    walk_sorted_.fill(kNone);
    walk_levels_ = 0;
    // Something else read or wrote a node: no leaf is known any more.
    walk_removed_leaf_ = walk_ordered_leaf_ = kNone;
  } else {
    // The deepest level whose bounds hold the key (those of the levels
    // above it hold all it holds).
    for (int16_t d = static_cast<int16_t>(walk_levels_ - 1); d >= 0; --d) {
      const WalkLevel& level = walk_path_[d];
      if (level.has_low && CompareKeyBytes(level.low.data(), key.data(), length) >= 0) continue;
      if (level.has_high && CompareKeyBytes(key.data(), level.high.data(), length) > 0) continue;
      start = static_cast<int16_t>(d + 1);
      n = level.child;
      break;
    }
  }
  walk_moves_ = moves_;
  walk_leaf_ = kNone;
  walk_low_.resize(length);
  walk_high_.resize(length);
  if (start > 0) {
    const WalkLevel& level = walk_path_[start - 1];
    walk_has_low_ = level.has_low;
    walk_has_high_ = level.has_high;
    std::memcpy(walk_low_.data(), level.low.data(), length);
    std::memcpy(walk_high_.data(), level.high.data(), length);
  } else {
    walk_has_low_ = walk_has_high_ = false;
  }
  const int16_t entrySize = static_cast<int16_t>(key_length_ + 4);
  for (int16_t depth = start;; ++depth) {
    // The levels above this one are the ones this descent went through.
    walk_levels_ = depth;
    if (depth >= kMaxDepth) {
      walk_disagreed_ = true;  // Find calls that a loop
      return false;
    }
    const uint8_t* slot = PeekNodeWalked(n);
    if (slot == nullptr) {
      walk_disagreed_ = true;  // Find's ReadNode says what is wrong
      return false;
    }
    const std::span<const uint8_t> image(slot, static_cast<size_t>(SlotSize()));
    const int16_t count = bytes::GetI16(image, 2 + 8);
    if (bytes::GetI16(image, 2 + 10) != IndexNode::kBranch || count <= 0) {
      if (n != leaf || bytes::GetI16(image, 2 + 10) != IndexNode::kLeaf) {
        walk_disagreed_ = true;
        return false;
      }
      walk_leaf_ = leaf;
      return true;
    }
    const uint8_t* entries = slot + 2 + IndexNode::kEntriesOffset;
    if (walk_sorted_[depth] != n) {
      for (int16_t i = 1; i < count; ++i) {
        if (CompareKeyBytes(entries + (i - 1) * entrySize + 4, entries + i * entrySize + 4,
                            length) >= 0) {
          walk_disagreed_ = true;
          return false;
        }
      }
      walk_sorted_[depth] = n;
    }
    int16_t p = IndexNode::SearchEntries(entries, count, entrySize, key.data(), key_length_);
    if (p < 0) p = static_cast<int16_t>(count - 1);
    if (p > 0) {
      const uint8_t* below = entries + (p - 1) * entrySize + 4;
      if (!walk_has_low_ || CompareKeyBytes(below, walk_low_.data(), length) > 0) {
        std::memcpy(walk_low_.data(), below, length);
        walk_has_low_ = true;
      }
    }
    if (p < count - 1) {
      const uint8_t* at = entries + p * entrySize + 4;
      if (!walk_has_high_ || CompareKeyBytes(at, walk_high_.data(), length) < 0) {
        std::memcpy(walk_high_.data(), at, length);
        walk_has_high_ = true;
      }
    }
    n = bytes::GetI32(image, static_cast<size_t>(2 + IndexNode::kEntriesOffset + p * entrySize));
    WalkLevel& level = walk_path_[depth];
    level.child = n;
    level.has_low = walk_has_low_;
    level.has_high = walk_has_high_;
    level.low.assign(walk_low_.begin(), walk_low_.end());
    level.high.assign(walk_high_.begin(), walk_high_.end());
  }
}

bool IndexFile::InWalkMapping(const uint8_t* slot) const {
  return walk_nodes_ != nullptr && walk_nodes_->size() > 0 && slot >= walk_nodes_->data() &&
         slot < walk_nodes_->data() + walk_nodes_->size();
}

const uint8_t* IndexFile::PeekNodeWalked(int32_t n) {
  if (walk_nodes_ == nullptr || BlockCache::Pool() == nullptr || n < 0 || n >= Owner().nodes_ ||
      !InFilePages(*walk_nodes_, n)) {
    return PeekNode(n);
  }
  return NodeInFilePages(*walk_nodes_, n, false);
}

Status IndexFile::RemoveWalked(std::span<const uint8_t> key, RecordNo r, int32_t leaf,
                               int16_t position, bool& removed) {
  removed = false;
  BlockCache* pool = BlockCache::Pool();
  if (!IsOpen() || pool == nullptr || Owner().indexes_ != 1 || pool->Failure(Handle()) != kOk) {
    return kOk;
  }
  if (!DescentEndsIn(key, leaf)) return kOk;
  // Nothing may call the pool between this look and the change, unless the
  // bytes are the file's own pages.
  const uint8_t* peeked = LeafToRemoveFrom(leaf);
  if (peeked == nullptr) return kOk;
  const bool mapped = InWalkMapping(peeked);
  const std::span<const uint8_t> image(peeked, static_cast<size_t>(SlotSize()));
  const int16_t count = bytes::GetI16(image, 2 + 8);
  if (count < 2 || position < 0 || position >= count) return kOk;
  const int16_t entrySize = static_cast<int16_t>(key_length_ + 4);
  const uint8_t* entries = peeked + 2 + IndexNode::kEntriesOffset;
  // Find's Locate, MatchesCurrent and the table's check of the record.
  if (!LeafSearchEndsAt(leaf, entries, count, key, position)) return kOk;
  const uint8_t* entry = entries + position * entrySize;
  const int16_t length = whole_key_ ? key_length_ : static_cast<int16_t>(key_length_ - 4);
  if (CompareKeyBytes(key.data(), entry + 4, static_cast<size_t>(length)) != 0) return kOk;
  if (bytes::GetI32(image, static_cast<size_t>(entry - peeked)) != r) return kOk;

  // RemoveEntry and RewriteNode: a live status, neighbours and kind as they
  // were, the entries closed up, zeros after the last.
  if (const Status s = BeforeWrite(); s != kOk) return Failed(s);
  // A leaf of which the pool holds nothing goes into the slot a write of
  // it takes, all of its bytes written there; else it is changed where the
  // pool holds it.
  uint8_t* slot = mapped
                      ? pool->Claim(Handle(), SlotOffset(leaf), static_cast<uint16_t>(SlotSize()))
                      : pool->Modify(Handle(), SlotOffset(leaf), static_cast<uint16_t>(SlotSize()));
  if (slot == nullptr) return kOk;
  const std::span<uint8_t> out(slot + 2, static_cast<size_t>(IndexNode::kImageSize));
  uint8_t* at = out.data() + IndexNode::kEntriesOffset + position * entrySize;
  const size_t after = static_cast<size_t>(count - 1 - position) * static_cast<size_t>(entrySize);
  if (mapped) {
    const size_t before = static_cast<size_t>(IndexNode::kEntriesOffset) +
                          static_cast<size_t>(position) * static_cast<size_t>(entrySize);
    std::memcpy(out.data(), peeked + 2, before);
    std::memcpy(at, peeked + 2 + before + entrySize, after);
  } else {
    std::memmove(at, at + entrySize, after);
  }
  const size_t used = static_cast<size_t>(count - 1) * static_cast<size_t>(entrySize);
  std::memset(out.data() + IndexNode::kEntriesOffset + used, 0,
              static_cast<size_t>(IndexNode::kImageSize) - IndexNode::kEntriesOffset - used);
  bytes::PutI16(out, 8, static_cast<int16_t>(count - 1));
  bytes::PutU16(std::span<uint8_t>(slot, 2), 0, kLiveSlot);
  removed = true;
  // Only this leaf changed: the bounds still hold, and so does the order
  // of the leaf's keys.
  walk_moves_ = moves_;
  walk_removed_leaf_ = leaf;
  walk_removed_slot_ = slot;
  // A write-back the file refused earlier is answered as a cached write
  // answers it.
  if (pool->Failure(Handle()) != kOk) {
    return Failed(IoFailure("write", pool->FailureErrno(Handle())));
  }
  return kOk;
}

}  // namespace store
