// The order in which a write batch's commit makes the writes of several data
// files: a crash inside the commit may cut it anywhere, so what the batch's
// last write says (the scan's stamp of a file done) must not reach the disk
// before the records written ahead of it in other files, and the first
// file's early record (which those records name) must come before them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "dos/FaultFiles.h"
#include "store/WriteBehind.h"

namespace store_test {
namespace {

using store::kOk;

// Names the data file of every write that reaches the disk, in order.
class WriteOrder : public dos::FileApiWrapper {
 public:
  WriteOrder() : dos::FileApiWrapper(dos::HostFiles()) {}
  dos::FileHandle Open(const std::string& path, dos::Share share) override {
    const dos::FileHandle h = inner_.Open(path, share);
    names[h] = path;
    return h;
  }
  int32_t Write(dos::FileHandle h, const void* src, uint32_t length) override {
    const std::string& name = names[h];
    if (name.ends_with(".DTA") && (runs.empty() || runs.back() != name)) runs.push_back(name);
    return inner_.Write(h, src, length);
  }
  std::map<dos::FileHandle, std::string> names;
  std::vector<std::string> runs;  // consecutive writes to one file count once
};

class WriteBehindTest : public StoreTest {};

TEST_F(WriteBehindTest, CommitMakesTheFirstFilesEarlyWritesFirstAndTheLastWriteLast) {
  WriteOrder disk;
  dos::SetFiles(&disk);
  FileLikeTable files;
  PairTable pairs;
  store::SetWriteBatchesEnabled(true);
  {
    store::WriteBatch batch;
    files.Set("A.TXT", "C:\\", 7);
    ASSERT_EQ(files.Add(), kOk);
    for (int k = 1; k <= 3; ++k) {
      pairs.Set(k, 7);
      ASSERT_EQ(pairs.Add(), kOk);
    }
    files.Payload = 1;  // the stamp: the file is done
    ASSERT_EQ(files.Update(), kOk);
    disk.runs.clear();
    ASSERT_EQ(batch.Commit(), kOk);
  }
  EXPECT_EQ(disk.runs, (std::vector<std::string>{FileLikeTable::kData, PairTable::kData,
                                                 FileLikeTable::kData}));
  files.Set("A.TXT", "C:\\", 0);
  ASSERT_EQ(files.Find(), kOk);
  EXPECT_EQ(files.Payload, 1) << "the later write wins";
  pairs.Set(3, 7);
  EXPECT_EQ(pairs.Find(), kOk);
}

// The head word on the disk, read past the store.
int32_t HeadOnDisk(const char* file) {
  std::ifstream in(file, std::ios::binary);
  uint8_t word[4] = {0, 0, 0, 0};
  in.seekg(2);
  in.read(reinterpret_cast<char*>(word), 4);
  return static_cast<int32_t>(word[0] | word[1] << 8 | word[2] << 16 |
                              static_cast<uint32_t>(word[3]) << 24);
}

// A commit may leave a head word owed that only counts the file's slots
// while the disk's one counts them too: the length says the same, and the
// word reaches the disk when the file closes. A head that names a free
// slot, or one that replaces such a head, is written by the commit. After a
// crash with a head owed the next start sets it from the length and keeps
// every record.
TEST_F(WriteBehindTest, OnlyAHeadThatCountsSlotsIsOwedAndACrashThenLosesNoRecord) {
  store::SetWriteBatchesEnabled(true);
  const auto commit = [](const std::function<void()>& step) {
    store::WriteBatch batch;
    step();
    EXPECT_EQ(batch.Commit(), kOk);
  };
  const char* data = FileLikeTable::kData;
  // Lets no write through once installed: the machine has stopped.
  dos::CrashingFiles crash(dos::HostFiles(), 0);
  {
    FileLikeTable files;
    commit([&] {
      files.Set("A.TXT", "C:\\", 1);
      ASSERT_EQ(files.Add(), kOk);
    });
    EXPECT_EQ(HeadOnDisk(data), -1) << "a head that counts one slot more is owed";
    ASSERT_EQ(files.CloseFiles(), kOk);
    EXPECT_EQ(HeadOnDisk(data), ~1) << "closing pays it";
    ASSERT_EQ(files.ReopenFiles(), kOk);

    commit([&] {
      files.Set("A.TXT", "C:\\", 0);
      ASSERT_EQ(files.Find(), kOk);
      ASSERT_EQ(files.Delete(), kOk);
    });
    EXPECT_EQ(HeadOnDisk(data), 0) << "a head that names the freed slot is written";
    commit([&] {
      files.Set("B.TXT", "C:\\", 2);
      ASSERT_EQ(files.Add(), kOk);
    });
    EXPECT_EQ(HeadOnDisk(data), ~1) << "so is the one that takes the free slot again";
    commit([&] {
      files.Set("C.TXT", "C:\\", 3);
      ASSERT_EQ(files.Add(), kOk);
    });
    EXPECT_EQ(HeadOnDisk(data), ~1) << "owed again";
    dos::SetFiles(&crash);
  }
  dos::SetFiles(nullptr);
  EXPECT_EQ(HeadOnDisk(data), ~1);
  reporter_.repairs.clear();
  FileLikeTable files;
  EXPECT_FALSE(reporter_.repairs.empty()) << "the head is set from the length, and said so";
  EXPECT_EQ(HeadOnDisk(data), ~2);
  for (const char* name : {"B.TXT", "C.TXT"}) {
    files.Set(name, "C:\\", 0);
    EXPECT_EQ(files.Find(), kOk) << name;
  }
  files.Set("A.TXT", "C:\\", 0);
  EXPECT_NE(files.Find(), kOk);
  EXPECT_TRUE(reporter_.messages.empty());
}

}  // namespace
}  // namespace store_test
