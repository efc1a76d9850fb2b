#include "store/IndexNode.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "store/Bytes.h"

namespace store {

IndexNode::IndexNode(int16_t keyLength)
    : capacity_(CapacityFor(keyLength)),
      entry_size_(static_cast<int16_t>(keyLength + 4)),
      key_length_(keyLength),
      pointers_(static_cast<size_t>(capacity_)),
      keys_(static_cast<size_t>(capacity_), std::vector<uint8_t>(static_cast<size_t>(keyLength))) {
  assert(keyLength > 0 && capacity_ >= 2);
}

void IndexNode::Load(std::span<const uint8_t> image) {
  assert(image.size() >= static_cast<size_t>(kImageSize));
  previous_ = bytes::GetI32(image, 0);
  next_ = bytes::GetI32(image, 4);
  const int16_t count = bytes::GetI16(image, 8);
  count_ = std::clamp<int16_t>(count, 0, capacity_);
  kind_ = bytes::GetI16(image, 10);
  sane_ = count == count_ && (kind_ == kLeaf || kind_ == kBranch);
  for (int16_t i = 0; i < count_; ++i) {
    const size_t at = static_cast<size_t>(kEntriesOffset + i * entry_size_);
    pointers_[i] = bytes::GetI32(image, at);
    std::memcpy(keys_[i].data(), image.data() + at + 4, static_cast<size_t>(key_length_));
  }
  cursor_ = -1;
}

void IndexNode::EncodeRange(std::span<uint8_t> image, int16_t from, int16_t to) const {
  assert(image.size() >= static_cast<size_t>(kImageSize));
  std::fill(image.begin(), image.begin() + kImageSize, 0);
  bytes::PutI32(image, 0, previous_);
  bytes::PutI32(image, 4, next_);
  bytes::PutI16(image, 8, static_cast<int16_t>(to - from));
  bytes::PutI32(image, 10, kind_);  // sign-extended on purpose: an empty leaf ends FF FF FF FF
  for (int16_t i = from; i < to; ++i) {
    const size_t at = static_cast<size_t>(kEntriesOffset + (i - from) * entry_size_);
    bytes::PutI32(image, at, pointers_[i]);
    std::memcpy(image.data() + at + 4, keys_[i].data(), static_cast<size_t>(key_length_));
  }
}

void IndexNode::Store(std::span<uint8_t> image) const {
  EncodeRange(image, 0, count_);
}

void IndexNode::SplitInto(std::span<uint8_t> left, std::span<uint8_t> right) const {
  const int16_t half = static_cast<int16_t>(count_ / 2);
  EncodeRange(left, 0, half);
  EncodeRange(right, half, count_);
}

int IndexNode::CompareKey(std::span<const uint8_t> key, int16_t i, int16_t length) const {
  assert(key.size() >= static_cast<size_t>(length));
  return std::memcmp(key.data(), keys_[i].data(), static_cast<size_t>(length));
}

int16_t IndexNode::Search(std::span<const uint8_t> key) const {
  if (count_ <= 0) return -1;
  int16_t lo = 0;
  int16_t hi = static_cast<int16_t>(count_ - 1);
  for (;;) {
    const int16_t mid = static_cast<int16_t>((lo + hi) / 2);
    const int c = CompareKey(key, mid, key_length_);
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
    return pointers_[p];
  }
  if (IsLeaf()) {
    cursor_ = count_;
    return -1;
  }
  cursor_ = static_cast<int16_t>(count_ - 1);
  return pointers_[cursor_];
}

Status IndexNode::InsertEntry(int32_t pointer, std::span<const uint8_t> key) {
  const int16_t found = Search(key);
  const int16_t c = found < 0 ? count_ : found;
  if (found >= 0 && CompareKey(key, found, key_length_) == 0) return kDuplicateKey;
  // A node loaded full from a damaged file has no room; refuse rather than
  // write past the arrays.
  if (count_ >= capacity_) return kBadPosition;
  std::rotate(keys_.begin() + c, keys_.begin() + count_, keys_.begin() + count_ + 1);
  std::copy_backward(pointers_.begin() + c, pointers_.begin() + count_,
                     pointers_.begin() + count_ + 1);
  pointers_[c] = pointer;
  std::memcpy(keys_[c].data(), key.data(), static_cast<size_t>(key_length_));
  ++count_;
  return count_ == capacity_ ? kNodeFull : kOk;
}

Status IndexNode::RemoveEntry(int16_t position) {
  if (count_ <= 1) {
    count_ = 0;
    return kNodeEmptied;
  }
  if (position == -1) position = cursor_;
  if (position < 0 || position >= count_) return kBadPosition;
  std::rotate(keys_.begin() + position, keys_.begin() + position + 1, keys_.begin() + count_);
  std::copy(pointers_.begin() + position + 1, pointers_.begin() + count_,
            pointers_.begin() + position);
  --count_;
  if (cursor_ >= position) --cursor_;
  return kOk;
}

int32_t IndexNode::NextEntry() {
  if (cursor_ == count_ - 1) cursor_ = count_;
  if (cursor_ >= count_) return -1;
  ++cursor_;
  return pointers_[cursor_];
}

int32_t IndexNode::PrevEntry() {
  if (cursor_ == 0) cursor_ = -1;
  if (cursor_ < 0) return -1;
  --cursor_;
  return pointers_[cursor_];
}

int32_t IndexNode::CurrentEntry() const {
  return CursorOnEntry() ? pointers_[cursor_] : -1;
}

void IndexNode::Reset(int16_t kind) {
  kind_ = kind;
  count_ = 0;
  previous_ = kNone;
  next_ = kNone;
  cursor_ = -1;
}

}  // namespace store
