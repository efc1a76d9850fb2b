/*
 * Keeps a node's entries as one packed byte array in image layout, so loading, storing and
 * splitting are block copies and edits shift the bytes behind an entry. Locate and InsertEntry
 * both rest on one binary search, which needs the keys in ascending order. The cursor is shared by
 * Locate, the stepping methods and RemoveEntry, and may stand at -1 or at the count as well as on
 * an entry.
 */
#include "store/IndexNode.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "store/Bytes.h"

namespace store {

// With 8-byte keys an entry takes 12 bytes and 1010 / 12 gives a capacity of 84. A capacity of at
// least 2 lets a full node split into two halves that each hold an entry.
IndexNode::IndexNode(int16_t keyLength)
    : capacity_(CapacityFor(keyLength)),
      entry_size_(static_cast<int16_t>(keyLength + 4)),
      key_length_(keyLength),
      entries_(static_cast<size_t>(capacity_) * static_cast<size_t>(keyLength + 4), 0) {
  assert(keyLength > 0 && capacity_ >= 2);
}

void IndexNode::SetPointer(int16_t i, int32_t pointer) {
  uint8_t* e = Entry(i);
  const uint32_t v = static_cast<uint32_t>(pointer);
  e[0] = static_cast<uint8_t>(v);
  e[1] = static_cast<uint8_t>(v >> 8);
  e[2] = static_cast<uint8_t>(v >> 16);
  e[3] = static_cast<uint8_t>(v >> 24);
}

void IndexNode::Load(std::span<const uint8_t> image) {
  assert(image.size() >= static_cast<size_t>(kImageSize));
  previous_ = bytes::GetI32(image, 0);
  next_ = bytes::GetI32(image, 4);
  const int16_t count = bytes::GetI16(image, 8);
  count_ = std::clamp<int16_t>(count, 0, capacity_);
  kind_ = bytes::GetI16(image, 10);
  sane_ = count == count_ && (kind_ == kLeaf || kind_ == kBranch);
  // Only the counted entries are copied; bytes beyond them may remain from an earlier node, so
  // count_ must bound every read.
  std::memcpy(entries_.data(), image.data() + kEntriesOffset,
              static_cast<size_t>(count_) * static_cast<size_t>(entry_size_));
  cursor_ = -1;
}

bool IndexNode::SameAs(std::span<const uint8_t> image) const {
  assert(image.size() >= static_cast<size_t>(kImageSize));
  // The counts are compared before the entries, which keeps memcmp within the image.
  return sane_ && bytes::GetI32(image, 0) == previous_ && bytes::GetI32(image, 4) == next_ &&
         bytes::GetI16(image, 8) == count_ && bytes::GetI16(image, 10) == kind_ &&
         std::memcmp(image.data() + kEntriesOffset, entries_.data(),
                     static_cast<size_t>(count_) * static_cast<size_t>(entry_size_)) == 0;
}

void IndexNode::EncodeRange(std::span<uint8_t> image, int16_t from, int16_t to) const {
  assert(image.size() >= static_cast<size_t>(kImageSize));
  bytes::PutI32(image, 0, previous_);
  bytes::PutI32(image, 4, next_);
  bytes::PutI16(image, 8, static_cast<int16_t>(to - from));
  bytes::PutI32(image, 10, kind_);  // sign-extended on purpose: an empty leaf ends FF FF FF FF
  const size_t used = static_cast<size_t>(to - from) * static_cast<size_t>(entry_size_);
  // This copy must follow the write of the kind, whose 32 bits reach over bytes 12-13, where the
  // first entry's pointer begins.
  if (used > 0) std::memcpy(image.data() + kEntriesOffset, Entry(from), used);
  // Bytes 12-13 hold the high half of the kind when there are no entries.
  const size_t tail = std::max<size_t>(kEntriesOffset + used, 14);
  std::memset(image.data() + tail, 0, static_cast<size_t>(kImageSize) - tail);
}

void IndexNode::Store(std::span<uint8_t> image) const {
  EncodeRange(image, 0, count_);
}

void IndexNode::SplitInto(std::span<uint8_t> left, std::span<uint8_t> right) const {
  // An odd count gives the right half the extra entry: 5 splits into 2 and 3.
  const int16_t half = static_cast<int16_t>(count_ / 2);
  EncodeRange(left, 0, half);
  EncodeRange(right, half, count_);
}

int IndexNode::CompareKey(std::span<const uint8_t> key, int16_t i, int16_t length) const {
  assert(key.size() >= static_cast<size_t>(length));
  return CompareKeyBytes(key.data(), Entry(i) + 4, static_cast<size_t>(length));
}

int16_t IndexNode::Search(std::span<const uint8_t> key) const {
  return SearchEntries(entries_.data(), count_, entry_size_, key.data(), key_length_);
}

// Entries before lo are always smaller than the key. With keys 10, 20, 30, a search for 25 tries
// 20, moves lo to 2 and returns 2; a search for 35 ends there with -1. As mid rounds down, each
// pass returns or narrows the range.
int16_t IndexNode::SearchEntries(const uint8_t* entries, int16_t count, int16_t entrySize,
                                 const uint8_t* key, int16_t keyLength) {
  if (count <= 0) return -1;
  int16_t lo = 0;
  int16_t hi = static_cast<int16_t>(count - 1);
  for (;;) {
    const int16_t mid = static_cast<int16_t>((lo + hi) / 2);
    const int c =
        CompareKeyBytes(key, entries + mid * entrySize + 4, static_cast<size_t>(keyLength));
    if (c == 0) return mid;
    if (c < 0) {
      if (lo == mid) return mid;
      hi = mid;
    } else {
      if (lo == hi) return -1;
      lo = static_cast<int16_t>(mid + 1);
    }
  }
}

int32_t IndexNode::Locate(std::span<const uint8_t> key) {
  if (count_ <= 0) return -1;
  const int16_t p = Search(key);
  if (p >= 0) {
    cursor_ = p;
    return Pointer(p);
  }
  if (IsLeaf()) {
    // From here PrevEntry steps back onto the last entry, while NextEntry answers -1.
    cursor_ = count_;
    return -1;
  }
  cursor_ = static_cast<int16_t>(count_ - 1);
  return Pointer(cursor_);
}

Status IndexNode::InsertEntry(int32_t pointer, std::span<const uint8_t> key) {
  const int16_t found = Search(key);
  // No key at or above the new one means it goes after the last entry.
  const int16_t c = found < 0 ? count_ : found;
  if (found >= 0 && CompareKey(key, found, key_length_) == 0) return kDuplicateKey;
  // A node loaded full from a damaged file has no room; refuse rather than
  // write past the arrays.
  if (count_ >= capacity_) return kBadPosition;
  std::memmove(Entry(static_cast<int16_t>(c + 1)), Entry(c),
               static_cast<size_t>(count_ - c) * static_cast<size_t>(entry_size_));
  SetPointer(c, pointer);
  std::memcpy(Entry(c) + 4, key.data(), static_cast<size_t>(key_length_));
  ++count_;
  // The entry is already in place when kNodeFull is returned, so the caller must not insert it
  // again after splitting.
  return count_ == capacity_ ? kNodeFull : kOk;
}

Status IndexNode::RemoveEntry(int16_t position) {
  if (count_ <= 1) {
    count_ = 0;
    return kNodeEmptied;
  }
  if (position == -1) position = cursor_;
  if (position < 0 || position >= count_) return kBadPosition;
  std::memmove(Entry(position), Entry(static_cast<int16_t>(position + 1)),
               static_cast<size_t>(count_ - position - 1) * static_cast<size_t>(entry_size_));
  --count_;
  // Stepping back lets NextEntry reach the entry that closed the gap: removing entry 1 with the
  // cursor on it leaves the cursor at 0, and the next step lands on the old entry 2.
  if (cursor_ >= position) --cursor_;
  return kOk;
}

int32_t IndexNode::NextEntry() {
  // Leaving the last entry parks the cursor at count_, so repeated calls keep answering -1.
  if (cursor_ == count_ - 1) cursor_ = count_;
  if (cursor_ >= count_) return -1;
  ++cursor_;
  return Pointer(cursor_);
}

int32_t IndexNode::PrevEntry() {
  if (cursor_ == 0) cursor_ = -1;
  if (cursor_ < 0) return -1;
  --cursor_;
  return Pointer(cursor_);
}

int32_t IndexNode::CurrentEntry() const {
  return CursorOnEntry() ? Pointer(cursor_) : -1;
}

void IndexNode::Reset(int16_t kind) {
  kind_ = kind;
  count_ = 0;
  previous_ = kNone;
  next_ = kNone;
  cursor_ = -1;
}

}  // namespace store
