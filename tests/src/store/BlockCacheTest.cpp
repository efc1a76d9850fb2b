#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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

// ---- read-ahead of a large pool ----------------------------------------------

constexpr int32_t kBlock = 1024;
constexpr int32_t kBlocks = 100;
constexpr int32_t kLargeSlots = 200;

uint8_t Expected(int32_t at) {
  return static_cast<uint8_t>(at / kBlock * 7 + at);
}

// Refuses reads longer than a block (the read-aheads), or every read.
class RefusingReads : public dos::FileApiWrapper {
 public:
  explicit RefusingReads(bool every) : dos::FileApiWrapper(dos::HostFiles()), every_(every) {}
  int32_t Read(dos::FileHandle h, void* dest, uint32_t length) override {
    ++reads;
    if (every_ || length > static_cast<uint32_t>(kBlock)) {
      ++refused;
      return -1;
    }
    return inner_.Read(h, dest, length);
  }
  int reads = 0, refused = 0;

 private:
  bool every_;
};

// A raw file of kBlocks blocks (each block's bytes of their own) through a
// large pool of kLargeSlots slots.
class BlockCacheReadAheadTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    std::vector<uint8_t> bytes(kBlocks * kBlock);
    for (int32_t i = 0; i < kBlocks * kBlock; ++i) bytes[i] = Expected(i);
    WriteFileBytes("AHEAD.BIN", bytes);
    WriteFileBytes("OTHER.BIN", std::vector<uint8_t>(kLargeSlots * 16, 0));
    BlockCache::SetCapacitySlots(kLargeSlots);
    keeper_ =
        std::make_unique<store::DataFile>("KEEPER.DTA", 10, AccessMode::kDirect, store::kOpenLater);
    h_ = dos::HostFiles().Open("AHEAD.BIN", dos::Share::kDenyNone);
    other_ = dos::HostFiles().Open("OTHER.BIN", dos::Share::kDenyNone);
    ASSERT_NE(h_, dos::kNoHandle);
    ASSERT_NE(other_, dos::kNoHandle);
    dos::SetFiles(&files_);
  }
  void TearDown() override {
    dos::SetFiles(nullptr);
    if (BlockCache::Pool()) {
      BlockCache::Pool()->ReleaseHandle(h_);
      BlockCache::Pool()->ReleaseHandle(other_);
    }
    dos::HostFiles().Close(h_);
    dos::HostFiles().Close(other_);
    keeper_.reset();
    BlockCache::SetCapacitySlots(0);
    BlockCache::SetReadAheadEnabled(true);
    StoreTest::TearDown();
  }

  BlockCache& Pool() { return *BlockCache::Pool(); }
  // Reads block b whole and checks its bytes (or the bytes written there).
  int16_t ReadBlock(int32_t b, int written = -1) {
    std::vector<uint8_t> dest(kBlock, 0xEE);
    const int16_t got = store::CachedRead(AccessMode::kCached, h_, dest, b * kBlock);
    if (got != kBlock) return got;
    for (int32_t i = 0; i < kBlock; ++i) {
      const uint8_t want = written >= 0 ? static_cast<uint8_t>(written) : Expected(b * kBlock + i);
      if (dest[i] != want) {
        ADD_FAILURE() << "block " << b << " byte " << i;
        break;
      }
    }
    return got;
  }
  int LiveSlots(dos::FileHandle h) {
    int n = 0;
    for (int32_t i = 0; i < Pool().SlotCount(); ++i) {
      n += Pool().Slot(i).state != SlotState::kEmpty && Pool().Slot(i).handle == h;
    }
    return n;
  }

  std::unique_ptr<store::DataFile> keeper_;
  dos::FileHandle h_ = dos::kNoHandle;
  dos::FileHandle other_ = dos::kNoHandle;
  CountingFiles files_;
};

TEST_F(BlockCacheReadAheadTest, AMissOfABlockReadsTheBlocksAfterItInOneRead) {
  struct Case {
    bool enabled;
    int32_t first;         // the block missed
    int readsForTheFirst;  // disk reads it takes
    int32_t cached;        // blocks cached by it
  } cases[] = {
      {true, 2, 1, BlockCache::kReadAheadBlocks},
      {true, kBlocks - 10, 2, 1},  // the read-ahead runs past the end: the block alone
      {false, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first " << c.first << (c.enabled ? "" : ", off"));
    BlockCache::SetReadAheadEnabled(c.enabled);
    files_.Reset();
    EXPECT_EQ(ReadBlock(c.first), kBlock);
    EXPECT_EQ(files_.reads, c.readsForTheFirst);
    EXPECT_EQ(LiveSlots(h_), c.cached);
    files_.Reset();
    for (int32_t b = c.first + 1; b < c.first + c.cached; ++b) EXPECT_EQ(ReadBlock(b), kBlock);
    EXPECT_EQ(files_.reads, 0) << "the blocks read ahead hit";
    if (c.first + c.cached < kBlocks) {
      EXPECT_EQ(ReadBlock(c.first + c.cached), kBlock);
      EXPECT_GE(files_.reads, 1) << "the block after them misses";
    }
    EXPECT_EQ(files_.writes, 0);
    Pool().ReleaseHandle(h_);
  }
}

// Live slots (a header range in block 0, a block written and not yet on
// disk, a range across two blocks) are never read over: the bytes a read
// gets and the file's bytes in the end are the newest ones.
TEST_F(BlockCacheReadAheadTest, ReadAheadStopsAtTheFirstBlockALiveSlotTouches) {
  std::vector<uint8_t> header(4);
  ASSERT_EQ(store::CachedRead(AccessMode::kCached, h_, header, 4), 4);
  std::vector<uint8_t> written(kBlock, 0xAB);
  ASSERT_EQ(store::CachedWrite(AccessMode::kCached, h_, written, 10 * kBlock), kBlock);
  std::vector<uint8_t> across(100);
  ASSERT_EQ(store::CachedRead(AccessMode::kCached, h_, across, 20 * kBlock + 1000), 100);
  files_.Reset();
  EXPECT_EQ(ReadBlock(1), kBlock);
  EXPECT_EQ(LiveSlots(h_), 3 + 9) << "blocks 1 to 9";
  EXPECT_EQ(ReadBlock(10, 0xAB), kBlock);
  EXPECT_EQ(ReadBlock(11), kBlock);
  EXPECT_EQ(LiveSlots(h_), 3 + 9 + 9) << "blocks 11 to 19";
  for (int32_t b = 2; b < 20; ++b) EXPECT_EQ(ReadBlock(b, b == 10 ? 0xAB : -1), kBlock);
  EXPECT_EQ(files_.reads, 2);
  EXPECT_EQ(files_.writes, 0);
  EXPECT_EQ(ReadBlock(0), kBlock) << "block 0 over its header range";
  EXPECT_EQ(ReadBlock(20), kBlock);
  store::CloseHandle(AccessMode::kCached, h_);
  h_ = dos::HostFiles().Open("AHEAD.BIN", dos::Share::kDenyNone);
  const auto bytes = FileBytes("AHEAD.BIN");
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kBlocks * kBlock));
  for (int32_t i = 0; i < kBlocks * kBlock; ++i) {
    const uint8_t want = i / kBlock == 10 ? 0xAB : Expected(i);
    if (bytes[i] != want) {
      ADD_FAILURE() << "file byte " << i;
      break;
    }
  }
}

TEST_F(BlockCacheReadAheadTest, ReadAheadTakesOnlyFreeSlotsAndEvictsNothing) {
  // Another file's dirty ranges fill all but three slots.
  std::vector<uint8_t> small(16, 0x44);
  for (int32_t i = 0; i < kLargeSlots - 3; ++i) {
    ASSERT_EQ(store::CachedWrite(AccessMode::kCached, other_, small, i * 16), 16);
  }
  files_.Reset();
  EXPECT_EQ(ReadBlock(5), kBlock);
  EXPECT_EQ(files_.reads, 1);
  EXPECT_EQ(files_.writes, 0) << "nothing was evicted";
  EXPECT_EQ(LiveSlots(h_), 3);
  EXPECT_EQ(LiveSlots(other_), kLargeSlots - 3);
  EXPECT_EQ(ReadBlock(6), kBlock);
  EXPECT_EQ(ReadBlock(7), kBlock);
  EXPECT_EQ(files_.reads, 1);
  files_.Reset();
  EXPECT_EQ(ReadBlock(8), kBlock) << "a full pool reads the block alone";
  EXPECT_EQ(files_.reads, 1);
  EXPECT_EQ(LiveSlots(h_) + LiveSlots(other_), kLargeSlots);
}

TEST_F(BlockCacheReadAheadTest, AReadAheadTheFileRefusesIsReadPlainly) {
  for (const bool every : {false, true}) {
    SCOPED_TRACE(every ? "every read refused" : "read-aheads refused");
    RefusingReads refusing(every);
    dos::SetFiles(&refusing);
    const int16_t got = ReadBlock(5);
    EXPECT_EQ(got, every ? -1 : kBlock) << "as the plain read answers";
    EXPECT_EQ(refusing.reads, 2) << "the read-ahead, then the block alone";
    EXPECT_EQ(LiveSlots(h_), every ? 0 : 1);
    dos::SetFiles(&files_);
    Pool().ReleaseHandle(h_);
  }
}

// Releasing a handle with many slots takes its keys out of the bucket map
// in one pass: the slots of another handle (many small ranges, several to a
// bucket, Clean and Dirty) are all still found where they were, the
// released handle's blocks are read from the file again, and every Dirty
// byte of both reaches its file.
TEST_F(BlockCacheReadAheadTest, ReleasingAHandleOfManySlotsKeepsEveryOtherSlotFound) {
  for (int32_t b = 0; b < kBlocks; ++b) ASSERT_EQ(ReadBlock(b), kBlock);
  const std::vector<uint8_t> written(kBlock, 0x5A);
  for (int32_t b = 10; b < 20; ++b) {
    ASSERT_EQ(store::CachedWrite(AccessMode::kCached, h_, written, b * kBlock), kBlock);
  }
  constexpr int32_t kRange = 16, kRanges = 90;  // 16 to a bucket
  for (int32_t r = 0; r < kRanges; ++r) {
    std::vector<uint8_t> bytes(kRange, static_cast<uint8_t>(r + 1));
    if (r % 3 == 0) {
      ASSERT_EQ(store::CachedRead(AccessMode::kCached, other_, bytes, r * kRange), kRange);
    } else {
      ASSERT_EQ(store::CachedWrite(AccessMode::kCached, other_, bytes, r * kRange), kRange);
    }
  }
  ASSERT_EQ(LiveSlots(h_), kBlocks);
  ASSERT_EQ(Pool().ReleaseHandle(h_), store::kOk);
  EXPECT_EQ(LiveSlots(h_), 0);
  EXPECT_EQ(LiveSlots(other_), kRanges);
  files_.Reset();
  for (int32_t r = 0; r < kRanges; ++r) {
    std::vector<uint8_t> bytes(kRange, 0xEE);
    ASSERT_EQ(store::CachedRead(AccessMode::kCached, other_, bytes, r * kRange), kRange);
    const uint8_t want = r % 3 == 0 ? 0 : static_cast<uint8_t>(r + 1);
    EXPECT_EQ(bytes, std::vector<uint8_t>(kRange, want)) << "range " << r;
  }
  EXPECT_EQ(files_.reads, 0) << "every range of the other handle still cached";
  EXPECT_EQ(ReadBlock(15, 0x5A), kBlock) << "written back, and read again";
  EXPECT_GT(files_.reads, 0);
  ASSERT_EQ(Pool().ReleaseHandle(other_), store::kOk);
  const std::vector<uint8_t> other = FileBytes("OTHER.BIN");
  for (int32_t r = 0; r < kRanges; ++r) {
    const uint8_t want = r % 3 == 0 ? 0 : static_cast<uint8_t>(r + 1);
    EXPECT_EQ(other[static_cast<size_t>(r * kRange)], want) << "range " << r;
  }
}

// The write-back at a release writes each unbroken run of Dirty ranges in
// one write, handed over from the slots where they lie (the runs' slots in
// the arena in the file's order, against it, and ranges smaller than a
// block, each in a slot of its own): the file gets the same bytes whether
// the host writes the pieces itself or a seam gets them copied together.
TEST_F(BlockCacheReadAheadTest, AReleaseWritesRunsFromTheArenaOrGathered) {
  BlockCache::SetReadAheadEnabled(false);
  const auto fill = [](int32_t b) { return std::vector<uint8_t>(kBlock, static_cast<uint8_t>(b)); };
  constexpr int32_t kSmall = 16;  // bytes of each range of block 80
  const auto smallByte = [](int32_t k) { return static_cast<uint8_t>(0xC0 + k % 32); };
  for (const bool seam : {true, false}) {
    SCOPED_TRACE(seam ? "through a seam" : "written by the host");
    dos::SetFiles(nullptr);
    WriteFileBytes("AHEAD.BIN", [] {
      std::vector<uint8_t> bytes(kBlocks * kBlock);
      for (int32_t i = 0; i < kBlocks * kBlock; ++i) bytes[i] = Expected(i);
      return bytes;
    }());
    dos::SetFiles(seam ? &files_ : nullptr);
    // Blocks 10-29 go into slots in the order of their places; 59 down to
    // 40 into slots the other way round; 70 and 72 apart; block 80 in 64
    // ranges, the last first.
    for (int32_t b = 10; b < 30; ++b) {
      ASSERT_EQ(store::CachedWrite(AccessMode::kCached, h_, fill(b), b * kBlock), kBlock);
    }
    for (int32_t b = 59; b >= 40; --b) {
      ASSERT_EQ(store::CachedWrite(AccessMode::kCached, h_, fill(b), b * kBlock), kBlock);
    }
    for (const int32_t b : {70, 72}) {
      ASSERT_EQ(store::CachedWrite(AccessMode::kCached, h_, fill(b), b * kBlock), kBlock);
    }
    for (int32_t k = kBlock / kSmall - 1; k >= 0; --k) {
      ASSERT_EQ(
          store::CachedWrite(AccessMode::kCached, h_, std::vector<uint8_t>(kSmall, smallByte(k)),
                             80 * kBlock + k * kSmall),
          kSmall);
    }
    files_.Reset();
    ASSERT_EQ(Pool().ReleaseHandle(h_), store::kOk);
    if (seam) {
      EXPECT_EQ(files_.writes, 5) << "one write per run";
    }
    const std::vector<uint8_t> file = FileBytes("AHEAD.BIN");
    for (int32_t b = 0; b < kBlocks; ++b) {
      const bool written = (b >= 10 && b < 30) || (b >= 40 && b < 60) || b == 70 || b == 72;
      for (int32_t i = 0; i < kBlock; ++i) {
        const uint8_t want = b == 80   ? smallByte(i / kSmall)
                             : written ? static_cast<uint8_t>(b)
                                       : Expected(b * kBlock + i);
        if (file[static_cast<size_t>(b * kBlock + i)] != want) {
          ADD_FAILURE() << "block " << b << " byte " << i;
          break;
        }
      }
    }
  }
}

// The arena a pool leaves behind is taken by the next pool of its size: its
// slots hold what the previous pool's did (here 0x5A everywhere), and no read
// or write of the new pool shows any of it. Both arenas on the heap (a small
// pool) and mapped ones (a few MB).
TEST_F(BlockCacheReadAheadTest, APoolMadeAgainReadsAndWritesOnlyItsOwnBytes) {
  for (const int32_t slots : {kLargeSlots, 4096}) {
    SCOPED_TRACE(slots);
    constexpr int32_t kOtherBytes = 16 * kBlock;
    WriteFileBytes("OTHER.BIN", std::vector<uint8_t>(kOtherBytes, 0));
    keeper_.reset();
    BlockCache::SetCapacitySlots(slots);
    keeper_ =
        std::make_unique<store::DataFile>("KEEPER.DTA", 10, AccessMode::kDirect, store::kOpenLater);
    const std::vector<uint8_t> stale(kBlock, 0x5A);
    for (int32_t b = 0; b < kBlocks; ++b) {
      ASSERT_EQ(store::CachedWrite(AccessMode::kCached, h_, stale, b * kBlock), kBlock);
    }
    keeper_.reset();
    EXPECT_EQ(BlockCache::KeptArenaBytes(), static_cast<size_t>(slots) * kBlock);
    EXPECT_EQ(FileBytes("AHEAD.BIN"), std::vector<uint8_t>(kBlocks * kBlock, 0x5A));

    keeper_ =
        std::make_unique<store::DataFile>("KEEPER.DTA", 10, AccessMode::kDirect, store::kOpenLater);
    EXPECT_EQ(BlockCache::KeptArenaBytes(), 0u) << "the new pool took the arena";
    // Whole blocks (read ahead and not), a range inside a block, a Peek, and
    // ranges that cross a block boundary: the zeros of the other file.
    for (const auto& [offset, length] : std::vector<std::pair<int32_t, int32_t>>{
             {0, kBlock}, {5 * kBlock, kBlock}, {2 * kBlock + 10, 100}, {7 * kBlock - 8, 16}}) {
      std::vector<uint8_t> dest(length, 0xEE);
      ASSERT_EQ(store::CachedRead(AccessMode::kCached, other_, dest, offset), length);
      EXPECT_EQ(dest, std::vector<uint8_t>(length, 0)) << "at " << offset;
    }
    const uint8_t* peek = Pool().Peek(other_, 9 * kBlock, kBlock);
    ASSERT_NE(peek, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(peek, peek + kBlock), std::vector<uint8_t>(kBlock, 0));
    // A write of part of a block not held yet, then the block read whole.
    const std::vector<uint8_t> part(10, 0x33);
    ASSERT_EQ(store::CachedWrite(AccessMode::kCached, other_, part, 11 * kBlock + 5), 10);
    std::vector<uint8_t> block(kBlock, 0xEE);
    ASSERT_EQ(store::CachedRead(AccessMode::kCached, other_, block, 11 * kBlock), kBlock);
    std::vector<uint8_t> want(kBlock, 0);
    std::fill(want.begin() + 5, want.begin() + 15, 0x33);
    EXPECT_EQ(block, want);
    Pool().ReleaseHandle(other_);
    std::vector<uint8_t> file(kOtherBytes, 0);
    std::fill(file.begin() + 11 * kBlock + 5, file.begin() + 11 * kBlock + 15, 0x33);
    EXPECT_EQ(FileBytes("OTHER.BIN"), file);
  }
}

}  // namespace
}  // namespace store_test

namespace store_test {
namespace {

// A whole block written where other ranges of the handle are cached: the
// newest bytes win, however those ranges came to be cached (a write inside
// the block, one across its start, a read, ranges cached before the handle
// was last released, a block beyond all of them).
TEST_F(BlockCacheReadAheadTest, AWholeBlockWrittenOverCachedRangesLeavesTheNewestBytes) {
  const int32_t b = 20;
  const int32_t at = b * kBlock;
  struct Range {
    int32_t offset, length;
    int value;  // -1: read, not written
  };
  struct Case {
    const char* name;
    std::vector<Range> before;
    bool release;  // the handle released between them and the block
  } cases[] = {
      {"a write inside the block", {{at + 100, 6, 0x11}}, false},
      {"a write across its start", {{at - 4, 8, 0x11}}, false},
      {"a read and a write inside", {{at + 10, 6, -1}, {at + 500, 6, 0x11}}, false},
      {"blocks read before it", {{at - 3 * kBlock, kBlock, -1}}, false},
      {"a write before a release", {{at + 100, 6, 0x11}, {at + 3 * kBlock, 6, 0x22}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> want = FileBytes("AHEAD.BIN");
    for (const Range& r : c.before) {
      std::vector<uint8_t> bytes(static_cast<size_t>(r.length), static_cast<uint8_t>(r.value));
      if (r.value < 0) {
        ASSERT_EQ(store::CachedRead(AccessMode::kCached, h_, bytes, r.offset), r.length);
      } else {
        ASSERT_EQ(store::CachedWrite(AccessMode::kCached, h_, bytes, r.offset), r.length);
        std::copy(bytes.begin(), bytes.end(), want.begin() + r.offset);
      }
    }
    if (c.release) {
      ASSERT_EQ(Pool().ReleaseHandle(h_), store::kOk);
    }
    const std::vector<uint8_t> block(kBlock, 0x77);
    ASSERT_EQ(store::CachedWrite(AccessMode::kCached, h_, block, at), kBlock);
    std::copy(block.begin(), block.end(), want.begin() + at);
    // Read back through the cache, each earlier range shows the newest bytes.
    for (const Range& r : c.before) {
      std::vector<uint8_t> bytes(static_cast<size_t>(r.length));
      ASSERT_EQ(store::CachedRead(AccessMode::kCached, h_, bytes, r.offset), r.length);
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), want.begin() + r.offset)) << r.offset;
    }
    ASSERT_EQ(Pool().ReleaseHandle(h_), store::kOk);
    EXPECT_TRUE(FileBytes("AHEAD.BIN") == want);
  }
}

}  // namespace
}  // namespace store_test
