// IndexFile::PeekLeafIn: a leaf comes from the mapping of the file only
// where the file holds its newest bytes (no live slot of the block cache
// overlaps it), else from the cache, Dirty bytes included; and what a
// write-back puts in the file shows through the mapping at once.
#include <algorithm>
#include <memory>

#include "StoreTestSupport.h"
#include "store/BlockCache.h"
#include "store/IndexFile.h"

namespace store_test {
namespace {

using store::BlockCache;
using store::IndexFile;
using store::kNone;
using store::kOk;

constexpr const char* kFile = "MAPPED.DTX";

int16_t CountOf(const uint8_t* slot) {
  return static_cast<int16_t>(slot[2 + 8] | (slot[2 + 9] << 8));
}

class IndexMappingTest : public StoreTest {
 protected:
  // A file of many leaves on the disk: keys 0, 3, 6, ... with record k.
  void MakeFile(int keys) {
    IndexFile ix(kFile, 4);
    for (int k = 0; k < keys; ++k) ASSERT_EQ(ix.Insert(k, K(3 * k)), kOk);
  }
  // The leaves along the chain, as PeekLeaf finds them.
  static std::vector<int32_t> Chain(IndexFile& ix) {
    std::vector<int32_t> leaves;
    for (int32_t n = ix.FirstLeaf(); n != kNone;) {
      const uint8_t* slot = ix.PeekLeaf(n);
      if (slot == nullptr) break;
      leaves.push_back(n);
      n = static_cast<int32_t>(slot[6] | (slot[7] << 8) | (slot[8] << 16) |
                               (static_cast<uint32_t>(slot[9]) << 24));
    }
    return leaves;
  }
  static bool Within(const dos::FileMapping& map, const uint8_t* p) {
    return p >= map.data() && p < map.data() + map.size();
  }
};

TEST_F(IndexMappingTest, ALeafComesFromTheFileOnlyWhereTheCacheHoldsNoneOfIt) {
  MakeFile(3000);
  IndexFile ix(kFile, 4);
  std::vector<int32_t> leaves;
  {
    leaves = Chain(ix);
    ASSERT_GT(leaves.size(), 20u);
  }
  BlockCache& pool = *BlockCache::Pool();
  // Nothing of the leaves held: every one is the file's.
  ASSERT_EQ(pool.ReleaseHandle(ix.Handle()), kOk);
  const dos::FileMapping map = ix.MapNodes();
  ASSERT_NE(map.data(), nullptr);
  const std::vector<uint8_t> file = FileBytes(kFile);
  ASSERT_EQ(map.size(), file.size());
  for (const int32_t n : leaves) {
    const uint8_t* slot = ix.PeekLeafIn(map, n);
    ASSERT_NE(slot, nullptr) << n;
    EXPECT_TRUE(Within(map, slot)) << n;
    EXPECT_TRUE(std::equal(slot, slot + 1024, file.begin() + 1024 + 1024 * n)) << n;
  }
  EXPECT_FALSE(pool.HoldsAnyOf(ix.Handle(), 1024 + 1024 * leaves[5]))
      << "a leaf read from the mapping is not read into the cache";

  // A leaf changed in the cache and not written: the cache's bytes.
  const int32_t changed = leaves[5];
  const int16_t before = CountOf(ix.PeekLeafIn(map, changed));
  const auto r = ix.PeekLeafIn(map, changed)[2 + 12] | (ix.PeekLeafIn(map, changed)[2 + 13] << 8);
  ASSERT_EQ(ix.Find(K(3 * r)), r);
  ASSERT_EQ(ix.DeleteCurrent(), kOk);
  const uint8_t* cached = ix.PeekLeafIn(map, changed);
  ASSERT_NE(cached, nullptr);
  EXPECT_FALSE(Within(map, cached));
  EXPECT_EQ(CountOf(cached), before - 1);
  EXPECT_EQ(CountOf(map.data() + 1024 + 1024 * changed), before) << "not written yet";
  // A leaf the cache holds Clean: the cache's too.
  ASSERT_EQ(ix.LoadNode(leaves[9]), kOk);
  const uint8_t* held = ix.PeekLeafIn(map, leaves[9]);
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(Within(map, held));

  // Written back and dropped: the file's bytes again, the change in them.
  ASSERT_EQ(pool.ReleaseHandle(ix.Handle()), kOk);
  const uint8_t* written = ix.PeekLeafIn(map, changed);
  ASSERT_NE(written, nullptr);
  EXPECT_TRUE(Within(map, written));
  EXPECT_EQ(CountOf(written), before - 1);

  // What is not a leaf ReadNode would load is nothing, from either side.
  EXPECT_EQ(ix.PeekLeafIn(map, ix.Root()), nullptr) << "the root is a branch";
  EXPECT_EQ(ix.PeekLeafIn(map, -1), nullptr);
  EXPECT_EQ(ix.PeekLeafIn(map, ix.NodeCount()), nullptr);

  // Nodes appended since the mapping was made lie past it: the cache's.
  const int32_t mappedNodes = ix.NodeCount();
  for (int k = 0; k < 2000; ++k) ASSERT_EQ(ix.Insert(10000 + k, K(100000 + k)), kOk);
  ASSERT_GT(ix.NodeCount(), mappedNodes);
  int past = 0;
  for (const int32_t n : Chain(ix)) {
    if (n < mappedNodes) continue;
    const uint8_t* slot = ix.PeekLeafIn(map, n);
    ASSERT_NE(slot, nullptr) << n;
    EXPECT_FALSE(Within(map, slot)) << n;
    ++past;
  }
  EXPECT_GT(past, 0);
}

// A walk whose index loads its nodes from the mapping (LoadNodesFrom)
// delivers what a walk through the cache delivers, the entry taken out of
// a leaf changed in the cache and not written included, and reads none of
// the leaves the cache did not hold into it.
TEST_F(IndexMappingTest, AWalkLoadsTheNodesTheCacheHoldsNoneOfFromTheFile) {
  MakeFile(3000);
  IndexFile ix(kFile, 4);
  const std::vector<int32_t> leaves = Chain(ix);
  ASSERT_GT(leaves.size(), 20u);
  BlockCache& pool = *BlockCache::Pool();
  ASSERT_EQ(pool.ReleaseHandle(ix.Handle()), kOk);
  const dos::FileMapping map = ix.MapNodes();
  ASSERT_NE(map.data(), nullptr);
  // One entry of leaf 5 taken out in the cache only.
  const auto gone =
      ix.PeekLeafIn(map, leaves[5])[2 + 12] | (ix.PeekLeafIn(map, leaves[5])[2 + 13] << 8);
  ASSERT_EQ(ix.Find(K(3 * gone)), gone);
  ASSERT_EQ(ix.DeleteCurrent(), kOk);
  ASSERT_TRUE(pool.HoldsAnyOf(ix.Handle(), 1024 + 1024 * leaves[5]));
  // The branches are read into the cache by a search (and what they read
  // ahead); a search through them then loads only its leaf.
  ASSERT_EQ(ix.Find(K(3 * 2999)), 2999);
  std::vector<bool> heldBefore;
  for (const int32_t n : leaves)
    heldBefore.push_back(pool.HoldsAnyOf(ix.Handle(), 1024 + 1024 * n));
  ASSERT_GT(std::count(heldBefore.begin(), heldBefore.end(), false), 10);

  ix.LoadNodesFrom(&map);
  std::vector<int32_t> walked;
  ix.Rewind();
  for (store::RecordNo r = ix.Next(); r != kNone; r = ix.Next()) walked.push_back(r);
  EXPECT_EQ(ix.TakeFailure(), kOk);
  for (size_t i = 0; i < leaves.size(); ++i) {
    EXPECT_EQ(pool.HoldsAnyOf(ix.Handle(), 1024 + 1024 * leaves[i]), heldBefore[i])
        << "leaf " << leaves[i] << ": a leaf loaded from the mapping is not read into the cache";
  }
  // A search finds its leaf the same way.
  EXPECT_EQ(ix.Find(K(3 * 1500)), 1500);
  ix.LoadNodesFrom(nullptr);
  std::vector<int32_t> want;
  for (int32_t k = 0; k < 3000; ++k) {
    if (k != gone) want.push_back(k);
  }
  EXPECT_EQ(walked, want);
}

TEST_F(IndexMappingTest, NothingIsMappedUnderAnotherFileSeam) {
  MakeFile(3000);
  CountingFiles counting;
  dos::SetFiles(&counting);
  IndexFile ix(kFile, 4);
  const dos::FileMapping map = ix.MapNodes();
  EXPECT_EQ(map.data(), nullptr);
  EXPECT_EQ(map.size(), 0u);
  // Every leaf is then read through the cache, where the seam sees it.
  const int32_t leaf = ix.FirstLeaf();
  ASSERT_EQ(BlockCache::Pool()->ReleaseHandle(ix.Handle()), kOk);
  counting.Reset();
  ASSERT_NE(ix.PeekLeafIn(map, leaf), nullptr);
  EXPECT_GT(counting.reads, 0);
}

}  // namespace
}  // namespace store_test
