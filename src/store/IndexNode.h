// One B+-tree node held in memory, with a cursor over its entries.
//
// Each IndexFile owns exactly one IndexNode and loads every node it visits
// into it. Entries are (pointer, key) pairs in ascending unsigned key order;
// a pointer is a record number in a leaf and a node number in a branch.
//
// Node image (1022 bytes, the record of an index-file slot; little-endian):
//   offset            size     field
//   0                 4        previous node on the same level, -1 none
//   4                 4        next node on the same level, -1 none
//   8                 2        entry count, signed
//   10                2        kind: -1 leaf, 0 branch; written as a 32-bit
//                              sign-extended value, so bytes 12-13 repeat it
//                              when the node has no entries
//   12 + i*(k+4)      4        entry i: pointer, signed
//   16 + i*(k+4)      k        entry i: key bytes (k = key length)
//   after the last entry       zeros when written here; ignored when read
// Capacity = (1022 - 12) / (k + 4); a node is split as soon as an insertion
// brings it to capacity, so a node at rest holds at most capacity - 1.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "store/Status.h"

namespace store {

// Unsigned byte order of two keys of n bytes, as memcmp gives it (only the
// sign counts), eight bytes at a time: keys are short and compared often.
inline int CompareKeyBytes(const uint8_t* a, const uint8_t* b, size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
  }
  for (; n > 0; ++a, ++b, --n) {
    if (*a != *b) return *a < *b ? -1 : 1;
  }
  return 0;
}

class IndexNode {
 public:
  static constexpr int16_t kImageSize = 1022;
  static constexpr int16_t kEntriesOffset = 12;
  static constexpr int16_t kLeaf = -1;
  static constexpr int16_t kBranch = 0;

  static int16_t CapacityFor(int16_t keyLength) {
    return static_cast<int16_t>((kImageSize - kEntriesOffset) / (keyLength + 4));
  }

  explicit IndexNode(int16_t keyLength);

  // Fills the node from an image; cursor before the first entry. A count
  // outside 0..capacity (a damaged file) is clamped so no read runs past
  // the arrays.
  void Load(std::span<const uint8_t> image);
  // False when the last image loaded had an entry count outside
  // 0..capacity or a kind other than leaf or branch.
  bool Sane() const { return sane_; }
  // Whether Load(image) would make this node what it is now, the cursor
  // aside: the same neighbours, count, kind and entries, the image sane.
  bool SameAs(std::span<const uint8_t> image) const;
  void Store(std::span<uint8_t> image) const;

  // Binary search: cursor on the first key not smaller than key and its
  // pointer returned. When every key is smaller: a leaf puts the cursor after
  // its last entry and answers -1; a branch puts it on its last entry and
  // answers that (the last child takes every greater key). An empty node
  // answers -1 and leaves the cursor alone.
  int32_t Locate(std::span<const uint8_t> key);
  // kOk, kNodeFull (the node reached capacity: split it) or kDuplicateKey.
  // The cursor does not move.
  [[nodiscard]] Status InsertEntry(int32_t pointer, std::span<const uint8_t> key);
  // position -1 means the cursor. kOk, kNodeEmptied (count was <= 1 and is
  // now 0, whatever the position) or kBadPosition. The cursor moves down by
  // one if it was at or after the position.
  Status RemoveEntry(int16_t position);

  int32_t NextEntry();
  int32_t PrevEntry();
  int32_t CurrentEntry() const;
  // Empty node of the given kind, no neighbours, cursor -1.
  void Reset(int16_t kind);
  // Left image: the first count / 2 entries; right image: the rest. Both
  // keep this node's previous, next and kind.
  void SplitInto(std::span<uint8_t> left, std::span<uint8_t> right) const;

  // The binary search of Locate over count entries of entrySize bytes laid
  // out as in an image: the first key not smaller than key, or -1.
  static int16_t SearchEntries(const uint8_t* entries, int16_t count, int16_t entrySize,
                               const uint8_t* key, int16_t keyLength);

  // Unsigned byte comparison of key with entry i over length bytes.
  int CompareKey(std::span<const uint8_t> key, int16_t i, int16_t length) const;

  int16_t Capacity() const { return capacity_; }
  int16_t KeyLength() const { return key_length_; }
  int16_t Cursor() const { return cursor_; }
  void SetCursor(int16_t c) { cursor_ = c; }
  bool CursorOnEntry() const { return cursor_ >= 0 && cursor_ < count_; }
  int32_t Previous() const { return previous_; }
  void SetPrevious(int32_t n) { previous_ = n; }
  int32_t Next() const { return next_; }
  void SetNext(int32_t n) { next_ = n; }
  int16_t Count() const { return count_; }
  int16_t Kind() const { return kind_; }
  bool IsLeaf() const { return kind_ == kLeaf; }
  // REQUIRES: 0 <= i < Count().
  int32_t Pointer(int16_t i) const {
    const uint8_t* e = Entry(i);
    return static_cast<int32_t>(static_cast<uint32_t>(e[0]) | (static_cast<uint32_t>(e[1]) << 8) |
                                (static_cast<uint32_t>(e[2]) << 16) |
                                (static_cast<uint32_t>(e[3]) << 24));
  }
  std::span<const uint8_t> Key(int16_t i) const {
    return {Entry(i) + 4, static_cast<size_t>(key_length_)};
  }

 private:
  // Position of the first key not smaller than key in 0..count-1, or -1.
  int16_t Search(std::span<const uint8_t> key) const;
  void EncodeRange(std::span<uint8_t> image, int16_t from, int16_t to) const;
  const uint8_t* Entry(int16_t i) const { return entries_.data() + i * entry_size_; }
  uint8_t* Entry(int16_t i) { return entries_.data() + i * entry_size_; }
  void SetPointer(int16_t i, int32_t pointer);

  int16_t capacity_;
  int16_t entry_size_;
  int16_t key_length_;
  int16_t cursor_ = -1;
  int32_t previous_ = kNone;
  int32_t next_ = kNone;
  int16_t count_ = 0;
  int16_t kind_ = kLeaf;
  bool sane_ = true;
  // The entries as the image holds them (pointer, then key), so a node is
  // loaded, searched and stored without decoding entry by entry.
  std::vector<uint8_t> entries_;
};

}  // namespace store
