// The order in which a write batch's commit makes the writes of several data
// files: a crash inside the commit may cut it anywhere, so what the batch's
// last write says (the scan's stamp of a file done) must not reach the disk
// before the records written ahead of it in other files, and the first
// file's early record (which those records name) must come before them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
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

}  // namespace
}  // namespace store_test
