// A set of 32-bit numbers that answers "is n in it" in a few nanoseconds:
// file numbers and keyword numbers are handed out one after the other, so
// the numbers a catalogue holds lie close together and a bitmap over their
// range is small. Numbers spread wider than kMaxBitmapSpan fall back to a
// sorted array searched by halving. The set owns its storage.
#pragma once

#include <cstdint>
#include <vector>

namespace maintenance {

class NumberSet {
 public:
  // A bitmap covers at most this many numbers (32 MB).
  static constexpr int64_t kMaxBitmapSpan = int64_t{1} << 28;

  // Numbers are added in any order, repeats allowed; Seal before Contains.
  void Add(int32_t n) {
    if (numbers_.empty() || numbers_.back() != n) numbers_.push_back(n);
  }
  void Seal();
  bool Contains(int32_t n) const {
    if (!bitmap_.empty()) {
      const uint64_t offset = static_cast<uint64_t>(static_cast<int64_t>(n) - low_);
      if (offset >= span_) return false;
      return (bitmap_[offset >> 6] >> (offset & 63)) & 1u;
    }
    return SortedContains(n);
  }

 private:
  bool SortedContains(int32_t n) const;

  std::vector<int32_t> numbers_;  // sorted and unique once sealed (no bitmap)
  std::vector<uint64_t> bitmap_;
  int64_t low_ = 0;
  uint64_t span_ = 0;
};

}  // namespace maintenance
