#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/HugePageMemory.h"

namespace {

// A byte of page p, as the cases below write it.
uint8_t Mark(size_t p) {
  return static_cast<uint8_t>(p * 13 + 5);
}

// Populate only gives pages their memory: a page written before keeps its
// bytes, every other one reads zeros, whatever the range asked for (inside
// the memory, ending past it, starting past it, empty), for memory mapped
// from the system and for the heap memory of a small block.
TEST(HugePageMemoryTest, PopulateChangesNoByte) {
  constexpr size_t kPage = 4096;
  struct Case {
    size_t bytes;  // of the memory
    size_t from, length;
  };
  const Case cases[] = {
      {size_t{8} << 20, 0, size_t{8} << 20},
      {(size_t{5} << 20) + 100, size_t{2} << 20, size_t{2} << 20},
      {(size_t{5} << 20) + 100, (size_t{4} << 20) + 7, size_t{64} << 20},
      {size_t{4} << 20, size_t{9} << 20, kPage},
      {size_t{4} << 20, 3 * kPage, 0},
      {size_t{1} << 20, 0, size_t{1} << 20},  // below a huge page: the heap's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bytes << " bytes, " << c.from << " + " << c.length);
    store::HugePageMemory memory(c.bytes, false);
    ASSERT_NE(memory.data(), nullptr);
    uint8_t* base = memory.data();
    // Every third page written before, one more after.
    for (size_t p = 0; p * kPage < c.bytes; p += 3) base[p * kPage] = Mark(p);
    memory.Populate(c.from, c.length);
    const size_t after = c.bytes / kPage / 2 + 1;  // its second byte
    base[after * kPage + 1] = Mark(after);
    std::vector<uint8_t> want(c.bytes, 0);
    for (size_t p = 0; p * kPage < c.bytes; p += 3) want[p * kPage] = Mark(p);
    want[after * kPage + 1] = Mark(after);
    EXPECT_EQ(std::memcmp(base, want.data(), c.bytes), 0);
  }
}

}  // namespace
