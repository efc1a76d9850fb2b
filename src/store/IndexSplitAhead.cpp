// The look ahead of a split in the scan's inserts: a probe that misses in a
// leaf the key will fill knows that the Insert to follow splits it, and the
// nodes that split reads and edits are mostly far from the processor's
// caches (the leaf's parent, its next leaf, a fresh slot). They are asked
// for here, from guesses that change nothing but what is at hand.
#include <algorithm>

#include "store/BlockCache.h"
#include "store/Bytes.h"
#include "store/IndexFile.h"

namespace store {

void IndexFile::GrowParents(int32_t child) {
  parents_.resize(std::max<size_t>(static_cast<size_t>(child) + 1, parents_.size() * 2), kNone);
}

void IndexFile::PrefetchSplit(const uint8_t* slot) const {
  const BlockCache* pool = BlockCache::Pool();
  if (pool == nullptr || !pool->LargePool()) return;
  const std::span<const uint8_t> image(slot + 2, static_cast<size_t>(IndexNode::kImageSize));
  const int32_t n = path_[path_depth_];
  const int32_t next = bytes::GetI32(image, 4);
  const int32_t parent = GuessedParent(n);
  const int32_t nodes = Owner().nodes_;
  const auto inFile = [nodes](int32_t m) { return m >= 0 && m < nodes; };
  // Where the cache keeps both first, so those two misses overlap; then
  // their bytes and the bookkeeping a Modify of each changes.
  if (inFile(next)) pool->PrefetchBlock(Handle(), SlotOffset(next), PrefetchStage::kWhere);
  if (inFile(parent)) pool->PrefetchBlock(Handle(), SlotOffset(parent), PrefetchStage::kWhere);
  // Without free slots in the file, the right half is appended as node
  // nodes_.
  pool->PrefetchClaim(Handle(), SlotOffset(nodes));
  if (inFile(next)) pool->PrefetchBlock(Handle(), SlotOffset(next), PrefetchStage::kBytes);
  if (inFile(parent)) pool->PrefetchBlock(Handle(), SlotOffset(parent), PrefetchStage::kBytes);
}

}  // namespace store
