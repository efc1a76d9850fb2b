#include <gtest/gtest.h>

#include <cstdint>

#include "logging/ScanMemo.h"
#include "store/BlockCache.h"

namespace {

using logging::ScanMemo;

// A name of its own for every i (the first byte never zero).
ScanMemo::Name NameFor(uint32_t i) {
  return ScanMemo::NameOf((uint64_t{i} << 8) | 0x41, static_cast<uint16_t>(i * 7));
}

// The keyword half grows through tables of 4 MB and more, whose next table
// is prepared (faulted in on a thread) ahead of the growth when filling
// ahead is on. Either way every name remembered is found with its number,
// names never remembered are not, a number remembered again replaces the
// old one, and a new mark forgets everything (a prepared table with it).
TEST(ScanMemoTablesTest, TheKeywordHalfAnswersAlikeWithItsNextTablePreparedOrNot) {
  struct Case {
    uint32_t keywords;  // remembered, numbers 1000 + i
    bool prepared;      // whether a next table is prepared at the end
  };
  constexpr Case cases[] = {
      {1000, false},    // small tables: nothing prepared
      {170000, true},   // 2^18 slots more than 60% full: 2^19 prepared
      {200000, false},  // grown into the prepared 2^19, not yet 60% full
      {330000, true},   // 2^19 more than 60% full: 2^20 prepared
      {400000, false},  // grown into it
  };
  for (const bool on : {true, false}) {
    store::BlockCache::SetFillsAhead(on);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "fill ahead " << on << ", " << c.keywords << " keywords");
      ScanMemo memo;
      const uint64_t mark = 5;
      for (uint32_t i = 0; i < c.keywords; ++i) {
        memo.RememberKeyword(NameFor(i), mark, static_cast<int32_t>(1000 + i));
      }
      memo.RememberKeyword(NameFor(3), mark, 77);
      const size_t bytes = memo.Bytes();
      size_t table = 1024 * 16;
      while (10 * c.keywords > 7 * (table / 16)) table *= 2;
      EXPECT_EQ(bytes, table + (on && c.prepared ? 2 * table : 0)) << "tables held";
      for (uint32_t i = 0; i < c.keywords + 100; ++i) {
        int32_t keyNo = -1;
        const bool found = memo.FindKeyword(NameFor(i), mark, keyNo);
        if (found != (i < c.keywords) ||
            (found && keyNo != (i == 3 ? 77 : static_cast<int32_t>(1000 + i)))) {
          ADD_FAILURE() << "keyword " << i << " found " << found << " as " << keyNo;
          break;
        }
      }
      int32_t keyNo = -1;
      EXPECT_FALSE(memo.FindKeyword(NameFor(0), mark + 1, keyNo)) << "a new mark forgets";
      EXPECT_EQ(memo.Bytes(), 0u) << "the prepared table goes with the old mark";
    }
  }
  store::BlockCache::SetFillsAhead(true);
}

}  // namespace
