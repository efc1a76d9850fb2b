#include <memory>

#include "StoreTestSupport.h"
#include "store/BlockCache.h"
#include "store/DataFile.h"
#include "store/FileAccess.h"

namespace store_test {
namespace {

using store::AccessMode;
using store::BlockCache;
using store::SlotState;

constexpr int32_t kFileLength = 4096;

// A raw file of kFileLength bytes (byte i holds i & 0xFF) reached through the
// cache, with every disk call counted.
class BlockCacheTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    std::vector<uint8_t> bytes(kFileLength);
    for (int32_t i = 0; i < kFileLength; ++i) bytes[i] = static_cast<uint8_t>(i);
    WriteFileBytes("CACHE.BIN", bytes);
    // The classic pool of 32 slots, as these cases count them.
    store::BlockCache::SetCapacityMegabytes(0);
    // Any store file object keeps the pool alive.
    keeper_ =
        std::make_unique<store::DataFile>("KEEPER.DTA", 10, AccessMode::kDirect, store::kOpenLater);
    h_ = dos::HostFiles().Open("CACHE.BIN", dos::Share::kDenyNone);
    ASSERT_NE(h_, dos::kNoHandle);
    dos::SetFiles(&files_);
  }
  void TearDown() override {
    if (BlockCache::Pool()) BlockCache::Pool()->ReleaseHandle(h_);
    dos::SetFiles(nullptr);
    dos::HostFiles().Close(h_);
    keeper_.reset();
    store::BlockCache::SetCapacityMegabytes(store::BlockCache::kDefaultMegabytes);
    StoreTest::TearDown();
  }

  BlockCache& Pool() { return *BlockCache::Pool(); }
  std::vector<uint8_t> Read(int32_t offset, size_t n, int16_t* got = nullptr) {
    std::vector<uint8_t> dest(n, 0xEE);
    const int16_t r = store::CachedRead(AccessMode::kCached, h_, dest, offset);
    if (got) *got = r;
    return dest;
  }
  void Write(int32_t offset, size_t n, uint8_t value) {
    std::vector<uint8_t> src(n, value);
    ASSERT_EQ(store::CachedWrite(AccessMode::kCached, h_, src, offset), static_cast<int16_t>(n));
  }
  int LiveSlots() {
    int n = 0;
    for (int16_t i = 0; i < BlockCache::kSlotCount; ++i) {
      n += Pool().Slot(i).state != SlotState::kEmpty;
    }
    return n;
  }
  // Index of the live slot caching exactly offset / length, or -1.
  int SlotOf(int32_t offset, uint16_t length) {
    for (int16_t i = 0; i < BlockCache::kSlotCount; ++i) {
      const auto& s = Pool().Slot(i);
      if (s.state != SlotState::kEmpty && s.offset == offset && s.length == length) return i;
    }
    return -1;
  }
  void CloseThroughCache() {
    store::CloseHandle(AccessMode::kCached, h_);
    h_ = dos::HostFiles().Open("CACHE.BIN", dos::Share::kDenyNone);
  }

  std::unique_ptr<store::DataFile> keeper_;
  dos::FileHandle h_ = dos::kNoHandle;
  CountingFiles files_;
};

TEST_F(BlockCacheTest, RangesThatOnlyMeetStayApart) {
  Write(0, 2, 0xAA);
  files_.Reset();
  const auto got = Read(2, 4);
  EXPECT_EQ(files_.reads, 1) << "a read next to a cached range misses";
  EXPECT_EQ(files_.writes, 0) << "and leaves the neighbour alone";
  EXPECT_EQ(got, (std::vector<uint8_t>{2, 3, 4, 5}));
  ASSERT_GE(SlotOf(0, 2), 0);
  EXPECT_EQ(Pool().Slot(static_cast<int16_t>(SlotOf(0, 2))).state, SlotState::kDirty);
  EXPECT_GE(SlotOf(2, 4), 0);
}

TEST_F(BlockCacheTest, ContainingReadWritesBackAndReplacesTheSmallerRange) {
  Write(8, 4, 0xBB);
  files_.Reset();
  const auto got = Read(0, 1024);
  EXPECT_EQ(files_.writes, 1) << "the dirty 4 bytes go to disk before the read";
  EXPECT_EQ(got[7], 7);
  EXPECT_EQ(got[8], 0xBB);
  EXPECT_EQ(got[11], 0xBB);
  EXPECT_EQ(got[12], 12);
  EXPECT_EQ(LiveSlots(), 1);
  ASSERT_GE(SlotOf(0, 1024), 0);
  EXPECT_EQ(Pool().Slot(static_cast<int16_t>(SlotOf(0, 1024))).state, SlotState::kClean);
}

TEST_F(BlockCacheTest, ReadsInsideACachedRangeHitWhateverTheirLength) {
  Read(1024, 1024);
  files_.Reset();
  const uint32_t before = Pool().StampCounter();
  struct Case {
    int32_t offset;
    size_t length;
  } cases[] = {{1024, 1024}, {1024, 1}, {2047, 1}, {1500, 100}, {1024, 4}};
  for (const Case& c : cases) {
    const auto got = Read(c.offset, c.length);
    EXPECT_EQ(got[0], static_cast<uint8_t>(c.offset)) << c.offset << "+" << c.length;
  }
  EXPECT_EQ(files_.reads, 0);
  EXPECT_EQ(files_.seeks, 0);
  EXPECT_EQ(LiveSlots(), 1);
  EXPECT_EQ(Pool().StampCounter(), before + std::size(cases)) << "every hit takes a fresh stamp";
}

TEST_F(BlockCacheTest, FullPoolReplacesTheLeastRecentlyUsedSlot) {
  struct Case {
    std::vector<int> touched;  // slots read again after the pool was filled
    int victim;
  };
  const Case cases[] = {{{}, 0}, {{0}, 1}, {{0, 1, 2}, 3}, {{5}, 0}, {{3, 0, 1, 2}, 4}};
  for (const Case& c : cases) {
    for (int16_t i = 0; i < BlockCache::kSlotCount; ++i) Read(i * 16, 16);
    for (int i : c.touched) Read(i * 16, 16);
    Read(2048, 16);
    EXPECT_EQ(SlotOf(2048, 16), c.victim) << "touched " << c.touched.size() << " slots";
    EXPECT_EQ(SlotOf(c.victim * 16, 16), -1);
    EXPECT_EQ(LiveSlots(), BlockCache::kSlotCount);
    Pool().ReleaseHandle(h_);
  }
}

TEST_F(BlockCacheTest, DirtyVictimIsWrittenBackOnce) {
  Write(0, 16, 0x5A);
  for (int16_t i = 1; i < BlockCache::kSlotCount; ++i) Read(i * 16, 16);
  files_.Reset();
  Read(2048, 16);
  EXPECT_EQ(files_.writes, 1);
  EXPECT_EQ(files_.write_lengths, std::vector<uint32_t>{16});
  EXPECT_EQ(FileBytes("CACHE.BIN")[15], 0x5A);
}

TEST_F(BlockCacheTest, RepeatedWritesToOneRangeReachTheDiskOnceAtClose) {
  Write(0, 4, 1);
  Write(0, 4, 2);
  Write(1, 2, 3);  // inside the cached range: a hit
  EXPECT_EQ(LiveSlots(), 1);
  EXPECT_EQ(files_.writes, 0) << "cached writes touch memory only";
  CloseThroughCache();
  EXPECT_EQ(files_.writes, 1);
  const auto bytes = FileBytes("CACHE.BIN");
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5),
            (std::vector<uint8_t>{2, 3, 3, 2, 4}));
}

TEST_F(BlockCacheTest, OverlappingWritesLeaveTheNewestBytes) {
  struct Case {
    int32_t first, second;  // offsets of two 16-byte writes, values 0x11 then 0x22
  } cases[] = {{0, 8}, {8, 0}, {100, 100}};
  for (const Case& c : cases) {
    Write(c.first, 16, 0x11);
    Write(c.second, 16, 0x22);
    CloseThroughCache();
    const auto bytes = FileBytes("CACHE.BIN");
    for (int32_t i = std::min(c.first, c.second); i < std::max(c.first, c.second) + 16; ++i) {
      const bool newest = i >= c.second && i < c.second + 16;
      EXPECT_EQ(bytes[i], newest ? 0x22 : 0x11) << c.first << "/" << c.second << " at " << i;
    }
  }
}

TEST_F(BlockCacheTest, ShortReadCachesNothingAndALaterWriteExtendsTheFile) {
  int16_t got = 0;
  Read(kFileLength - 6, 16, &got);
  EXPECT_EQ(got, 6);
  EXPECT_EQ(LiveSlots(), 0);
  Write(kFileLength, 8, 0xCC);
  EXPECT_EQ(Pool().Slot(0).state, SlotState::kDirty);
  EXPECT_EQ(FileBytes("CACHE.BIN").size(), static_cast<size_t>(kFileLength));
  CloseThroughCache();
  const auto bytes = FileBytes("CACHE.BIN");
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kFileLength + 8));
  EXPECT_EQ(bytes[kFileLength], 0xCC);
}

TEST_F(BlockCacheTest, LastFileObjectWritesThePoolBack) {
  Write(40, 4, 0x77);
  Write(400, 4, 0x78);
  keeper_.reset();
  EXPECT_EQ(BlockCache::Pool(), nullptr);
  EXPECT_EQ(files_.writes, 2);
  const auto bytes = FileBytes("CACHE.BIN");
  EXPECT_EQ(bytes[40], 0x77);
  EXPECT_EQ(bytes[400], 0x78);
  keeper_ =
      std::make_unique<store::DataFile>("KEEPER.DTA", 10, AccessMode::kDirect, store::kOpenLater);
  EXPECT_EQ(Pool().StampCounter(), 0u) << "a new pool starts its stamps again";
}

TEST_F(BlockCacheTest, DirectAccessBypassesThePool) {
  std::vector<uint8_t> src(4, 0x99);
  EXPECT_EQ(store::CachedWrite(AccessMode::kDirect, h_, src, 16), 4);
  EXPECT_EQ(files_.writes, 1);
  std::vector<uint8_t> dest(4);
  EXPECT_EQ(store::CachedRead(AccessMode::kDirect, h_, dest, 16), 4);
  EXPECT_EQ(dest, src);
  EXPECT_EQ(LiveSlots(), 0);
}

}  // namespace
}  // namespace store_test
