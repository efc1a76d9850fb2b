#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "StoreTestSupport.h"
#include "store/BlockCache.h"
#include "store/DataFile.h"
#include "store/FileAccess.h"
#include "store/HugePageMemory.h"
#include "store/PageFiller.h"

namespace {

using store::BlockCache;
using store::PageFiller;

constexpr size_t kPage = 4096;

// A byte of page p, as the cases below write it.
uint8_t Mark(size_t p) {
  return static_cast<uint8_t>(p * 7 + 1);
}

// The owner writes its pages in order, asking the filler ahead at every one,
// as the block cache does with the slots it takes first. Whatever the filler
// faulted in under it or ahead of it, every page reads back what was written
// there and every other one reads zeros. Sizes that end inside a step and
// inside a page, and owners that write further than the filler asks ahead.
TEST(PageFillerTest, FillingNeverChangesWhatTheOwnerWroteOrReads) {
  struct Case {
    size_t bytes;    // of the memory
    size_t written;  // bytes the owner writes from the start
    size_t stride;   // bytes between two of its Reached calls
  };
  const Case cases[] = {
      {size_t{40} << 20, size_t{40} << 20, kPage},
      {(size_t{20} << 20) + 3 * kPage + 100, size_t{9} << 20, kPage},
      {size_t{24} << 20, size_t{1} << 20, size_t{3} << 20},
      {size_t{8} << 20, 0, kPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    store::HugePageMemory memory(c.bytes);
    ASSERT_NE(memory.data(), nullptr);
    uint8_t* base = memory.data();
    {
      PageFiller filler(base, c.bytes);
      for (size_t at = 0; at < c.written; at += c.stride) {
        filler.Reached(at);
        for (size_t p = at; p < at + c.stride && p < c.written; p += kPage) {
          std::memset(base + p, Mark(p / kPage), std::min(kPage, c.written - p));
        }
      }
      filler.Reached(c.written);
      filler.WaitIdle();
      ASSERT_FALSE(filler.Refused()) << "MADV_POPULATE_WRITE refused by this system";
      EXPECT_EQ(filler.Filled(),
                std::min(c.bytes, (c.written + PageFiller::kAhead + PageFiller::kStep - 1) &
                                      ~(PageFiller::kStep - 1)))
          << "filled up to the step past kAhead, and never past the end";
      for (size_t p = 0; p < c.bytes; p += kPage) {
        const size_t n = std::min(kPage, c.bytes - p);
        const std::vector<uint8_t> want(n, p < c.written ? Mark(p / kPage) : 0);
        if (std::memcmp(base + p, want.data(), n) != 0) {
          ADD_FAILURE() << "page " << p / kPage << " changed";
          break;
        }
      }
    }
  }
}

// Stop waits for the thread; afterwards nothing more is filled, and a filler
// that was never asked starts no thread and stops at once.
TEST(PageFillerTest, NothingIsFilledAfterStop) {
  store::HugePageMemory memory(size_t{64} << 20);
  ASSERT_NE(memory.data(), nullptr);
  PageFiller filler(memory.data(), memory.size());
  filler.Reached(0);
  filler.WaitIdle();
  const size_t before = filler.Filled();
  EXPECT_EQ(before, PageFiller::kAhead);
  filler.Stop();
  filler.Reached(size_t{32} << 20);
  EXPECT_EQ(filler.Filled(), before);

  PageFiller idle(memory.data(), memory.size());
  idle.Stop();
  EXPECT_EQ(idle.Filled(), 0u);
}

// A signal sent to the process while the filler's thread waits is taken
// by the owner's thread, never by the filler: the terminal's handlers (a
// resize, an end by signal) are for the thread that draws. The owner holds
// the signal back while it is sent, so a filler that took signals would be
// the only thread it could go to.
std::atomic<pid_t> gTakenBy{0};
void NoteTaker(int) {
  gTakenBy = static_cast<pid_t>(syscall(SYS_gettid));
}

TEST(PageFillerTest, TheFillersThreadTakesNoSignal) {
  struct sigaction note = {}, before;
  note.sa_handler = NoteTaker;
  sigemptyset(&note.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &note, &before), 0);
  store::HugePageMemory memory(size_t{8} << 20);
  ASSERT_NE(memory.data(), nullptr);
  PageFiller filler(memory.data(), memory.size());
  filler.Reached(0);
  filler.WaitIdle();

  sigset_t usr1, old;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, &old);
  gTakenBy = 0;
  kill(getpid(), SIGUSR1);
  for (int i = 0; i < 200 && gTakenBy == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(gTakenBy.load(), 0) << "the filler's thread took the signal";
  pthread_sigmask(SIG_SETMASK, &old, nullptr);  // the held signal comes now
  EXPECT_EQ(gTakenBy.load(), static_cast<pid_t>(syscall(SYS_gettid)));
  filler.Stop();
  sigaction(SIGUSR1, &before, nullptr);
}

// A scan's pool (huge pages asked for) fills its arena ahead of the slots
// it takes, unless the switch is off. A file written through it block by
// block, over several steps of the arena, and read back after a release
// through the next pool, ends the same either way.
class PageFillerPoolTest : public store_test::StoreTest {};

TEST_F(PageFillerPoolTest, AScanPoolFillsItsArenaAheadAndTheFileEndsTheSame) {
  constexpr int32_t kBlock = 1024;
  constexpr int32_t kBlocks = 6000;  // about three steps of the arena
  std::vector<std::vector<uint8_t>> files;
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    BlockCache::SetFillsAhead(on);
    BlockCache::SetCapacitySlots(8000);
    auto keeper = std::make_unique<store::DataFile>("KEEPER.DTA", 10, store::AccessMode::kDirect,
                                                    store::kOpenLater);
    BlockCache::PreferHugePages();
    BlockCache& pool = *BlockCache::Pool();
    const std::string name = on ? "ON.BIN" : "OFF.BIN";
    store_test::WriteFileBytes(name, {});
    const dos::FileHandle h = dos::HostFiles().Open(name, dos::Share::kDenyNone);
    ASSERT_NE(h, dos::kNoHandle);
    for (int32_t b = 0; b < kBlocks; ++b) {
      std::vector<uint8_t> block(kBlock);
      for (int32_t i = 0; i < kBlock; ++i) block[i] = static_cast<uint8_t>(b * 31 + i);
      ASSERT_EQ(store::CachedWrite(store::AccessMode::kCached, h, block, b * kBlock), kBlock);
    }
    // The filler runs on its own; wait (bounded) for what it must show.
    for (int i = 0; i < 500 && on && pool.ArenaFilledAhead() < size_t{kBlocks} * kBlock; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (on) {
      EXPECT_GE(pool.ArenaFilledAhead(), size_t{kBlocks} * kBlock);
    } else {
      EXPECT_EQ(pool.ArenaFilledAhead(), 0u);
    }
    // Every block read back through the cache as written.
    for (int32_t b = 0; b < kBlocks; b += 97) {
      std::vector<uint8_t> block(kBlock, 0xEE);
      ASSERT_EQ(store::CachedRead(store::AccessMode::kCached, h, block, b * kBlock), kBlock);
      EXPECT_EQ(block[5], static_cast<uint8_t>(b * 31 + 5)) << "block " << b;
    }
    ASSERT_EQ(pool.ReleaseHandle(h), store::kOk);
    dos::HostFiles().Close(h);
    keeper.reset();
    BlockCache::SetCapacitySlots(0);
    files.push_back(store_test::FileBytes(name));
  }
  BlockCache::SetFillsAhead(true);
  ASSERT_EQ(files[0].size(), size_t{kBlocks} * kBlock);
  EXPECT_TRUE(files[0] == files[1]) << "the file written with the filler differs";
}

}  // namespace
