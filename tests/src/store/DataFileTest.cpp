/*
 * Exercises a slotted data file by driving a small record class and then comparing the raw bytes
 * on disk with what the operations answered. The layout being pinned down is a header that starts
 * with the slot size and a 32-bit head, then slots from offset 1024, each a two-byte status
 * followed by the record. The head either names the most recently freed slot or, with none free,
 * holds the complement of the slot count. Record operations share a current record: reads and
 * appends set it, while rewriting and freeing act on it. Some tests swap in another file layer
 * through dos::SetFiles to refuse or count calls.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "StoreTestSupport.h"
#include "store/DataFile.h"
#include "store/FileAccess.h"
#include "store/ReadCache.h"
#include "store/WriteBehind.h"

namespace store_test {
namespace {

using store::DataFile;
using store::kNone;
using store::kOk;

// A data file of 6-byte records holding one number and a two-byte tag.
class NumberFile : public DataFile {
 public:
  static constexpr int16_t kRecordLength = 6;
  explicit NumberFile(const std::string& name = "NUMBERS.DTA",
                      store::OpenType type = store::kOpenNow)
      : DataFile(name, kRecordLength, store::AccessMode::kDirect, type) {}
  int32_t value = 0;
  int16_t tag = 0x4242;

 protected:
  // The image is the record without its slot status, so offsets start at 0. Loading and storing
  // must agree on them: bytes 0 to 3 hold the number, 4 and 5 the tag.
  void LoadFields(std::span<const uint8_t> image) override {
    value = store::bytes::GetI32(image, 0);
    tag = store::bytes::GetI16(image, 4);
  }
  void StoreFields(std::span<uint8_t> image) const override {
    store::bytes::PutI32(image, 0, value);
    store::bytes::PutI16(image, 4, tag);
  }
};

// A slot is the record plus its two-byte status: 6 + 2 = 8 bytes.
constexpr int32_t kSlot = NumberFile::kRecordLength + 2;

// Reads the head from the file itself, so a change that has not reached the file would show up as
// a wrong value.
int32_t Head(const std::string& path) {
  return I32At(FileBytes(path), 2);
}

using DataFileTest = StoreTest;

TEST_F(DataFileTest, NewFileIsItsSixByteHeader) {
  { NumberFile f; }
  // The slot size 8 in two bytes, low byte first, then the head -1, which is ~0: no free slot and
  // a count of zero.
  EXPECT_EQ(FileBytes("NUMBERS.DTA"), (std::vector<uint8_t>{kSlot, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(DataFileTest, FirstSlotsFollowTheHeaderAndUnusedHeaderBytesAreZero) {
  NumberFile f;
  f.value = 0x01020304;
  ASSERT_EQ(f.Append(), kOk);
  f.value = 7;
  ASSERT_EQ(f.Append(), kOk);
  const auto b = FileBytes("NUMBERS.DTA");
  // The first append stretches the 6-byte file to the full 1024-byte header, so two records give
  // 1024 + 2 * 8 = 1040 bytes.
  ASSERT_EQ(b.size(), static_cast<size_t>(1024 + 2 * kSlot));
  // ~2 is -3: nothing free, two slots.
  EXPECT_EQ(I32At(b, 2), -3);
  for (size_t i = 6; i < 1024; ++i) ASSERT_EQ(b[i], 0) << i;
  EXPECT_EQ(U16At(b, 1024), 0) << "live status";
  EXPECT_EQ(I32At(b, 1026), 0x01020304);
  EXPECT_EQ(U16At(b, 1030), 0x4242);
  EXPECT_EQ(I32At(b, 1024 + kSlot + 2), 7);
}

// Sequences over the free stack: "A" appends, "Fn" frees record n. After
// each step the header's head must be as listed; each "A" must produce the
// listed record number.
TEST_F(DataFileTest, FreedSlotsAreReusedLastFreedFirst) {
  // heads needs one entry per operation, appended one per "A". In "free two", three appends leave
  // ~3 = -4; freeing 0 and then 2 makes the head 0, then 2. The next appends take 2 (head back to
  // 0), then 0 (head -4), and only then add slot 3 (head -5).
  struct Case {
    const char* name;
    std::vector<std::string> ops;
    std::vector<int32_t> heads;
    std::vector<int32_t> appended;
  };
  const Case cases[] = {
      {"two appends", {"A", "A"}, {-2, -3}, {0, 1}},
      {"free the middle one",
       {"A", "A", "A", "F1", "A", "A"},
       {-2, -3, -4, 1, -4, -5},
       {0, 1, 2, 1, 3}},
      {"free two",
       {"A", "A", "A", "F0", "F2", "A", "A", "A"},
       {-2, -3, -4, 0, 2, 0, -4, -5},
       {0, 1, 2, 2, 0, 3}},
      {"free and refill at once", {"A", "F0", "A", "F0", "A"}, {-2, 0, -2, 0, -2}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Each case counts from an empty file. The previous NumberFile has already been destroyed at
    // the end of its pass, so nothing holds the file here.
    std::filesystem::remove("NUMBERS.DTA");
    NumberFile f;
    std::vector<int32_t> appended;
    for (size_t i = 0; i < c.ops.size(); ++i) {
      const std::string& op = c.ops[i];
      if (op == "A") {
        f.value = static_cast<int32_t>(100 + i);
        ASSERT_EQ(f.Append(), kOk);
        appended.push_back(f.CurrentRecord());
      } else {
        // Free works on the current record, so the slot has to be read first. Afterwards there is
        // no current record, which stops a later call from acting on the freed slot.
        ASSERT_EQ(f.Read(std::stoi(op.substr(1))), kOk);
        ASSERT_EQ(f.Free(), kOk);
        EXPECT_EQ(f.CurrentRecord(), kNone);
      }
      EXPECT_EQ(Head("NUMBERS.DTA"), c.heads[i]) << c.name << " step " << i << " " << op;
    }
    EXPECT_EQ(appended, c.appended) << c.name;
  }
}

TEST_F(DataFileTest, FreedSlotHoldsStatusAndLinkAndKeepsTheRestOfTheOldImage) {
  NumberFile f;
  for (int i = 0; i < 3; ++i) {
    f.value = 10 + i;
    ASSERT_EQ(f.Append(), kOk);
  }
  ASSERT_EQ(f.Read(0), kOk);
  ASSERT_EQ(f.Free(), kOk);
  ASSERT_EQ(f.Read(2), kOk);
  ASSERT_EQ(f.Free(), kOk);
  const auto b = FileBytes("NUMBERS.DTA");
  EXPECT_EQ(I32At(b, 2), 2);
  EXPECT_EQ(U16At(b, 1024 + 2 * kSlot), 1);
  EXPECT_EQ(I32At(b, 1024 + 2 * kSlot + 2), 0) << "slot 2 links to slot 0";
  EXPECT_EQ(U16At(b, 1024), 1);
  EXPECT_EQ(I32At(b, 1024 + 2), ~3) << "the bottom of the stack is the complement of the count";
  // Freeing writes the status (2 bytes) and the link (4 bytes). The tag sits at record offset 4,
  // thus slot offset 6, just past them, and survives.
  EXPECT_EQ(U16At(b, 1024 + 6), 0x4242) << "only 6 bytes of a freed slot are written";
}

TEST_F(DataFileTest, ReadNextVisitsLiveRecordsAndStopsPastTheLastSlot) {
  NumberFile f;
  for (int i = 0; i < 4; ++i) {
    f.value = i;
    ASSERT_EQ(f.Append(), kOk);
  }
  for (int n : {1, 2}) {
    ASSERT_EQ(f.Read(n), kOk);
    ASSERT_EQ(f.Free(), kOk);
  }
  // The last Free left no current record, so ReadNext starts at slot 0. It steps over the freed
  // slots 1 and 2 and ends with the current record at 4, the slot count.
  std::vector<int32_t> seen;
  while (f.ReadNext() == kOk) seen.push_back(f.value);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(f.CurrentRecord(), 4);

  for (int n : {0, 3}) {
    ASSERT_EQ(f.Read(n), kOk);
    ASSERT_EQ(f.Free(), kOk);
  }
  EXPECT_NE(f.ReadNext(), kOk) << "every slot free";
  EXPECT_EQ(f.CurrentRecord(), 4) << "left at the slot count";
}

// ReadSlots hands out the bytes the slot-by-slot reads see, over more slots
// than one read can take, wherever the latest bytes are: the file, writes a
// batch keeps pending, held pages that took writes in.
TEST_F(DataFileTest, ReadSlotsGivesTheBytesOfTheSlotBySlotReads) {
  enum class Writes { kAtOnce, kPending, kOnHeldPages };
  const struct Case {
    const char* what;
    Writes writes;
  } cases[] = {
      {"written at once", Writes::kAtOnce},
      {"writes pending in a batch", Writes::kPending},
      {"writes taken into held pages", Writes::kOnHeldPages},
  };
  constexpr int32_t kRecords = 5000;  // 40,000 bytes: more than one read takes
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("NUMBERS.DTA");
    NumberFile f;
    for (int32_t i = 0; i < kRecords; ++i) {
      f.value = i * 7919;
      f.tag = static_cast<int16_t>(i);
      ASSERT_EQ(f.Append(), kOk);
    }
    // Held in optionals because a scope acts for as long as it lives and only some cases want one.
    // The batch, declared last, ends first, then the pages, then the file.
    std::optional<store::ReadCacheScope> pages;
    if (c.writes == Writes::kOnHeldPages) {
      pages.emplace();
      while (f.ReadNext() == kOk) {
      }
    }
    std::optional<store::WriteBatch> batch;
    if (c.writes != Writes::kAtOnce) batch.emplace();
    // Frees 3, 100, 197 and so on up to 4950, 52 slots in all. The append below pops 4950, so 51
    // stay free and the comparison covers live and freed slots alike.
    for (int32_t n = 3; n < kRecords; n += 97) {
      ASSERT_EQ(f.Read(n), kOk);
      ASSERT_EQ(f.Free(), kOk);
    }
    f.value = -1;
    ASSERT_EQ(f.Append(), kOk);  // takes the last freed slot back
    ASSERT_EQ(f.Read(kRecords - 1), kOk);
    f.value = 12345;
    ASSERT_EQ(f.Rewrite(), kOk);

    std::vector<uint8_t> expected;
    for (int32_t n = 0; n < kRecords; ++n) {
      uint8_t slot[kSlot];
      // The status is not part of the record image, so it is fetched separately. Read also
      // succeeds on a freed slot; its link then arrives in value, because both occupy the same
      // four bytes.
      store::bytes::PutU16(slot, 0, static_cast<uint16_t>(f.SlotStatus(n)));
      ASSERT_EQ(f.Read(n), kOk);
      store::bytes::PutI32(std::span<uint8_t>(slot, kSlot), 2, f.value);
      store::bytes::PutI16(std::span<uint8_t>(slot, kSlot), 6, f.tag);
      expected.insert(expected.end(), slot, slot + kSlot);
    }
    f.Read(17);
    std::vector<uint8_t> got(expected.size());
    ASSERT_EQ(f.ReadSlots(0, got), kRecords);
    EXPECT_TRUE(got == expected);
    EXPECT_EQ(f.CurrentRecord(), 17) << "the current record stays";
    // Asked past the end: the whole slots there are.
    std::vector<uint8_t> tail(static_cast<size_t>(kSlot) * 100, 0xEE);
    // Starting at 4960 there are only 40 slots left, so 40 is answered although the buffer has
    // room for 100. A start at the slot count gives 0, the plain end, while a negative start gives
    // -1, an error.
    ASSERT_EQ(f.ReadSlots(kRecords - 40, tail), 40);
    EXPECT_TRUE(std::equal(tail.begin(), tail.begin() + 40 * kSlot, expected.end() - 40 * kSlot));
    EXPECT_EQ(f.ReadSlots(kRecords, tail), 0);
    EXPECT_EQ(f.ReadSlots(-1, tail), -1);
  }
}

TEST_F(DataFileTest, ReadSlotsAnswersAReadTheFileRefused) {
  NumberFile f;
  for (int32_t i = 0; i < 10; ++i) ASSERT_EQ(f.Append(), kOk);
  // Refuses every read.
  class RefusingReads : public dos::FileApiWrapper {
   public:
    RefusingReads() : dos::FileApiWrapper(dos::HostFiles()) {}
    int32_t Read(dos::FileHandle, void*, uint32_t) override { return -1; }
  } refusing;
  // Installed only after the file was opened and filled, so the refusal hits nothing but the
  // ReadSlots call.
  dos::SetFiles(&refusing);
  std::vector<uint8_t> got(static_cast<size_t>(kSlot) * 10);
  EXPECT_EQ(f.ReadSlots(0, got), -1);
  // The file object was declared before the refusing layer and outlives it, so the layer must be
  // taken out before it is destroyed.
  dos::SetFiles(nullptr);
  EXPECT_EQ(f.TakeFailure(), kOk) << "nothing noted: the caller reads again to hear of it";
}

TEST_F(DataFileTest, ReadOfNoRecordOrPastTheEndLoadsNothing) {
  NumberFile f;
  f.value = 5;
  ASSERT_EQ(f.Append(), kOk);
  // A marker that differs from the stored 5: had a failed read loaded the record, value would no
  // longer be 99.
  f.value = 99;
  EXPECT_NE(f.Read(kNone), kOk);
  EXPECT_EQ(f.CurrentRecord(), kNone);
  EXPECT_NE(f.Read(3), kOk);
  EXPECT_EQ(f.value, 99) << "fields untouched by a read past the end";
  EXPECT_NE(f.Read(-7), kOk);
  EXPECT_NE(f.Rewrite(), kOk) << "no current record after a failed read of -7";
}

TEST_F(DataFileTest, OpenRefusesAFileWrittenForAnotherRecordLength) {
  { DataFile other("NUMBERS.DTA", 20, store::AccessMode::kDirect, store::kOpenNow); }
  // The file was made with slots of 20 + 2 = 22 bytes, against the 8 expected here. The snapshot
  // proves that the refused open leaves the file as it was.
  const auto before = FileBytes("NUMBERS.DTA");
  NumberFile f;
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.LastOpenFailure(), store::OpenFailure::kWrongSlotSize);
  EXPECT_EQ(FileBytes("NUMBERS.DTA"), before);
}

TEST_F(DataFileTest, EveryOperationOnAFileThatFailedToOpenAnswersWithoutTouchingFiles) {
  { DataFile other("NUMBERS.DTA", 20, store::AccessMode::kDirect, store::kOpenNow); }
  NumberFile f;
  ASSERT_FALSE(f.IsOpen());
  CountingFiles files;
  // Counting starts after the failed open, whose own calls would otherwise spoil the expected
  // zero.
  dos::SetFiles(&files);
  EXPECT_NE(f.Append(), kOk);
  EXPECT_NE(f.Rewrite(), kOk);
  EXPECT_NE(f.Read(0), kOk);
  EXPECT_NE(f.ReadNext(), kOk);
  EXPECT_NE(f.Free(), kOk);
  EXPECT_EQ(f.SlotCount(), -1);
  EXPECT_EQ(f.SlotStatus(0), -1);
  f.Close();
  EXPECT_EQ(files.Calls(), 0);
}

TEST_F(DataFileTest, FileHeldByAnotherProgramIsRetriedForABoundedTime) {
  { NumberFile create; }
  // Opened directly on the host files, so the holder's own open is not among those counted below.
  const dos::FileHandle holder = dos::HostFiles().Open("NUMBERS.DTA", dos::Share::kDenyReadWrite);
  ASSERT_NE(holder, dos::kNoHandle);
  DataFile::SetLockRetryMillis(150);
  CountingFiles files;
  dos::SetFiles(&files);
  {
    NumberFile f;
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.LastOpenFailure(), store::OpenFailure::kHeldByOtherProgram);
    EXPECT_GT(files.opens, 1) << "it tried again before giving up";
  }
  // Let go while a patient open is waiting: it gets the file.
  DataFile::SetLockRetryMillis(5000);
  // Releases the file after 100 ms, well inside the 5000 ms of patience, while the constructor
  // below is still trying. The join must come before the thread object is destroyed, since
  // destroying a joinable std::thread ends the program.
  std::thread release([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    dos::HostFiles().Close(holder);
  });
  NumberFile f;
  release.join();
  EXPECT_TRUE(f.IsOpen());
  dos::SetFiles(nullptr);
}

TEST_F(DataFileTest, OpenTypesLaterAndAdoptedHandle) {
  NumberFile later("NUMBERS.DTA", store::kOpenLater);
  EXPECT_FALSE(later.IsOpen());
  EXPECT_FALSE(std::filesystem::exists("NUMBERS.DTA"));
  ASSERT_EQ(later.Open(), kOk);
  EXPECT_TRUE(later.CreatedByOpen());
  later.value = 42;
  ASSERT_EQ(later.Append(), kOk);
  {
    // Borrows the handle that the other object still owns. Leaving the block destroys the
    // borrower, and the read after it shows the handle is still open.
    DataFile adopted("NUMBERS.DTA", NumberFile::kRecordLength, store::AccessMode::kDirect,
                     store::kAdoptHandle, later.Handle());
    EXPECT_EQ(adopted.Read(0), kOk);
  }
  EXPECT_EQ(later.Read(0), kOk) << "the adopting object did not close the handle";
  EXPECT_EQ(later.value, 42);
  later.Close();
  ASSERT_EQ(later.Open(), kOk);
  EXPECT_FALSE(later.CreatedByOpen());
  EXPECT_EQ(later.Read(0), kOk);
  EXPECT_EQ(later.value, 42);
}

TEST_F(DataFileTest, AppendAfterACrashBetweenImageAndHeadKeepsTheRecord) {
  {
    NumberFile f;
    f.value = 1;
    ASSERT_EQ(f.Append(), kOk);
  }
  // Slot 1 reached the disk but the head still says one slot.
  auto b = FileBytes("NUMBERS.DTA");
  // A complete live slot: status 0, value 2, tag 0x4242. With it the file has room for two slots
  // while the head is still ~1 = -2.
  std::vector<uint8_t> slot = {0, 0, 2, 0, 0, 0, 0x42, 0x42};
  b.insert(b.end(), slot.begin(), slot.end());
  WriteFileBytes("NUMBERS.DTA", b);
  NumberFile f;
  f.value = 3;
  ASSERT_EQ(f.Append(), kOk);
  // Trusting the head alone would have put the new record in slot 1, over the value 2. Record 2
  // shows that the file's length counted as well.
  EXPECT_EQ(f.CurrentRecord(), 2);
  ASSERT_EQ(f.Read(1), kOk);
  EXPECT_EQ(f.value, 2);

  // A head naming a live slot (a free stack cut short) is not followed.
  b = FileBytes("NUMBERS.DTA");
  // Sets the head to 1, low byte first, as if slot 1 were free. Its status says live, so reusing
  // it would destroy the value 2; the append adds slot 3 instead.
  b[2] = 1;
  b[3] = b[4] = b[5] = 0;
  WriteFileBytes("NUMBERS.DTA", b);
  f.value = 4;
  ASSERT_EQ(f.Append(), kOk);
  EXPECT_EQ(f.CurrentRecord(), 3);
  ASSERT_EQ(f.Read(1), kOk);
  EXPECT_EQ(f.value, 2);
}

// Deleting a file that is made afresh next: gone or missing is success; a
// file that stays (here a folder in its place, which unlink refuses even for
// root) is reported by name and answered as a failure.
TEST_F(DataFileTest, DeleteIfPresentReportsOnlyAFileThatStays) {
  // reported serves twice: it says whether a message is expected and whether the name must still
  // exist afterwards, since the two go together.
  struct Case {
    const char* what;
    void (*make)();
    store::Status expected;
    bool reported;
  };
  const Case cases[] = {
      {"a file", [] { std::ofstream("MATCH.DTA") << "x"; }, kOk, false},
      {"nothing", [] {}, kOk, false},
      {"a folder in its place",
       [] {
         std::filesystem::create_directory("MATCH.DTA");
         std::ofstream("MATCH.DTA/inside") << "x";
       },
       store::kIoError, true},
  };
  for (const Case& c : cases) {
    // The folder case leaves a folder with a file inside, which plain remove would not delete, so
    // remove_all clears the way.
    std::filesystem::remove_all("MATCH.DTA");
    reporter_.messages.clear();
    c.make();
    EXPECT_EQ(store::DeleteIfPresent("MATCH.DTA"), c.expected) << c.what;
    EXPECT_EQ(std::filesystem::exists("MATCH.DTA"), c.reported) << c.what;
    ASSERT_EQ(reporter_.messages.size(), c.reported ? 1u : 0u) << c.what;
    if (c.reported) {
      // rfind with position 0 matches only at the start, which makes this a prefix test. What
      // follows the prefix is left unchecked.
      EXPECT_EQ(reporter_.messages[0].rfind("Cannot delete MATCH.DTA: ", 0), 0u)
          << reporter_.messages[0];
    }
  }
}

}  // namespace
}  // namespace store_test
