/*
 * Turns the collected numbers into their lookup form, either a bitmap counted from the lowest
 * number or the sorted array that SortedContains searches.
 */
#include "maintenance/NumberSet.h"

#include <algorithm>

namespace maintenance {

void NumberSet::Seal() {
  // A walk in key order adds its numbers in order already.
  if (!std::is_sorted(numbers_.begin(), numbers_.end()))
    std::sort(numbers_.begin(), numbers_.end());
  numbers_.erase(std::unique(numbers_.begin(), numbers_.end()), numbers_.end());
  bitmap_.clear();
  if (numbers_.empty()) return;
  low_ = numbers_.front();
  // Widened to 64 bits, since the full int32_t range spans 2^32 numbers.
  const int64_t span = static_cast<int64_t>(numbers_.back()) - low_ + 1;
  if (span > kMaxBitmapSpan) return;
  span_ = static_cast<uint64_t>(span);
  bitmap_.assign((span_ + 63) / 64, 0);
  for (const int32_t n : numbers_) {
    // With low_ = 100, n = 170 gives offset 70: word 1, bit 6.
    const uint64_t offset = static_cast<uint64_t>(static_cast<int64_t>(n) - low_);
    bitmap_[offset >> 6] |= uint64_t{1} << (offset & 63);
  }
  // The bitmap now answers alone, so every Add must come before Seal.
  numbers_.clear();
  numbers_.shrink_to_fit();
}

bool NumberSet::SortedContains(int32_t n) const {
  return std::binary_search(numbers_.begin(), numbers_.end(), n);
}

}  // namespace maintenance
