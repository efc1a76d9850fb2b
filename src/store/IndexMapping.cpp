// IndexFile's leaves read from a mapping of the file: where no live slot of
// the block cache overlaps a node, the file holds the node's newest bytes,
// so the mapping shows what a read into the cache would deliver.
#include <algorithm>
#include <cstddef>

#include "store/BlockCache.h"
#include "store/Bytes.h"
#include "store/IndexFile.h"

namespace store {

dos::FileMapping IndexFile::MapNodes() const {
  if (!IsOpen() || NodeCount() <= 0) return {};
  const int32_t length = dos::Files().Length(Handle());
  if (length < SlotOffset(1)) return {};
  // Nodes appended since that live in the cache alone lie past the
  // mapping and are read through the cache.
  const int32_t onDisk = std::min(NodeCount(), (length - kHeaderSize) / SlotSize());
  return dos::FileMapping(Handle(), static_cast<size_t>(SlotOffset(onDisk)));
}

bool IndexFile::InFilePages(const dos::FileMapping& nodes, int32_t n) const {
  const int32_t offset = SlotOffset(n);
  return static_cast<size_t>(offset) + static_cast<size_t>(SlotSize()) <= nodes.size() &&
         !BlockCache::Pool()->HoldsAnyOf(Handle(), offset);
}

const uint8_t* IndexFile::NodeInFilePages(const dos::FileMapping& nodes, int32_t n,
                                          bool leaf) const {
  const uint8_t* slot = nodes.data() + SlotOffset(n);
  if (!PlainNode(slot)) return nullptr;
  if (leaf && bytes::GetI16(std::span<const uint8_t>(slot, 14), 2 + 10) != IndexNode::kLeaf) {
    return nullptr;
  }
  return slot;
}

const uint8_t* IndexFile::PeekLeafIn(const dos::FileMapping& nodes, int32_t n) {
  if (BlockCache::Pool() == nullptr || !IsOpen() || n < 0 || n >= Owner().nodes_) return nullptr;
  return InFilePages(nodes, n) ? NodeInFilePages(nodes, n, true) : PeekLeaf(n);
}

const uint8_t* IndexFile::HeldLeafIn(const dos::FileMapping& nodes, int32_t n) const {
  if (BlockCache::Pool() == nullptr || !IsOpen() || n < 0 || n >= Owner().nodes_) return nullptr;
  return InFilePages(nodes, n) ? NodeInFilePages(nodes, n, true) : HeldLeaf(n);
}

bool IndexFile::LoadFromFilePages(int32_t n) {
  if (load_nodes_ == nullptr || BlockCache::Pool() == nullptr || !IsOpen() ||
      !InFilePages(*load_nodes_, n)) {
    return false;
  }
  LoadSlot(n, std::span<const uint8_t>(load_nodes_->data() + SlotOffset(n),
                                       static_cast<size_t>(SlotSize())));
  return true;
}

void IndexFile::PrefetchLeafWhereHeld(const dos::FileMapping& nodes, int32_t n) const {
  const BlockCache* pool = BlockCache::Pool();
  if (pool == nullptr || !IsOpen() || n < 0 || n >= Owner().nodes_) return;
  if (pool->HoldsAnyOf(Handle(), SlotOffset(n))) {
    PrefetchNode(n, PrefetchStage::kBytes);
  } else {
    PrefetchLeafIn(nodes, n);
  }
}

void IndexFile::PrefetchLeafIn(const dos::FileMapping& nodes, int32_t n) const {
  if (!IsOpen() || n < 0 || n >= Owner().nodes_) return;
  const int32_t offset = SlotOffset(n);
  if (static_cast<size_t>(offset) + static_cast<size_t>(SlotSize()) > nodes.size()) {
    PrefetchNode(n, PrefetchStage::kBytes);
    return;
  }
  if (const BlockCache* pool = BlockCache::Pool()) pool->PrefetchHoldsAnyOf(Handle(), offset);
  for (int32_t line = 0; line < SlotSize(); line += 64)
    __builtin_prefetch(nodes.data() + offset + line);
}

}  // namespace store
