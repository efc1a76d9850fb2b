/*
 * Checks one index node in memory, without a file: how many entries fit, how inserts, removals and
 * lookups treat order and cursor, and what bytes a node becomes. NodeWith gives an entry its key
 * times 100 as pointer, so a returned pointer tells which entry was hit. The cursor outlives the
 * call that set it and runs from -1, before the first entry, to Count(), past the last. Store,
 * Load and SplitInto pass nodes through byte images.
 */
#include "StoreTestSupport.h"
#include "store/IndexNode.h"

namespace store_test {
namespace {

using store::IndexNode;

// Keys may come in any order. The list must stay short of the capacity, because the insert that
// fills a node answers kNodeFull and not kOk.
IndexNode NodeWith(int16_t kind, std::vector<int32_t> keys) {
  IndexNode n(4);
  n.Reset(kind);
  for (int32_t k : keys) EXPECT_EQ(n.InsertEntry(k * 100, K(k)), store::kOk);
  return n;
}

// An entry takes four pointer bytes plus its key: 126 entries of 4-byte keys, 1008 bytes, fit,
// while 169 entries of 2-byte keys, 1014 bytes, do not.
TEST(IndexNodeTest, CapacityFollowsTheKeyLength) {
  const std::pair<int16_t, int16_t> cases[] = {{2, 168}, {4, 126}, {8, 84}, {11, 67}, {78, 12}};
  for (auto [key, capacity] : cases) EXPECT_EQ(IndexNode::CapacityFor(key), capacity) << key;
}

// Key 11 stops at 20, position 1, and answers 2000. Key 41 lies past every entry: a leaf answers
// -1 with the cursor at the count, 5, but a branch answers its last child, 4000.
TEST(IndexNodeTest, LocateFindsTheFirstKeyNotSmaller) {
  struct Case {
    int16_t kind;
    int32_t key;
    int32_t pointer;
    int16_t cursor;
  };
  const Case cases[] = {
      {IndexNode::kLeaf, 5, 1000, 0},    {IndexNode::kLeaf, 10, 1000, 0},
      {IndexNode::kLeaf, 11, 2000, 1},   {IndexNode::kLeaf, 30, 3000, 2},
      {IndexNode::kLeaf, 33, 3500, 3},   {IndexNode::kLeaf, 40, 4000, 4},
      {IndexNode::kLeaf, 41, -1, 5},     {IndexNode::kBranch, 41, 4000, 4},
      {IndexNode::kBranch, -3, 1000, 0}, {IndexNode::kBranch, 25, 3000, 2},
  };
  for (const Case& c : cases) {
    IndexNode n = NodeWith(c.kind, {40, 10, 30, 20, 35});
    n.Locate(K(0));  // the cursor must not leak from one lookup to the next
    EXPECT_EQ(n.Locate(K(c.key)), c.pointer) << "kind " << c.kind << " key " << c.key;
    EXPECT_EQ(n.Cursor(), c.cursor) << "kind " << c.kind << " key " << c.key;
  }
  IndexNode empty(4);
  empty.Reset(IndexNode::kLeaf);
  empty.SetCursor(-1);
  EXPECT_EQ(empty.Locate(K(1)), -1);
  EXPECT_EQ(empty.Cursor(), -1);
}

TEST(IndexNodeTest, InsertKeepsOrderRefusesDuplicatesAndReportsFull) {
  IndexNode n(78);
  n.Reset(IndexNode::kLeaf);
  std::vector<uint8_t> key(78, 0);
  for (int i = 0; i < 11; ++i) {
    key[0] = static_cast<uint8_t>(100 - i * 7);
    ASSERT_EQ(n.InsertEntry(i, key), store::kOk) << i;
  }
  // The key still begins with 30 (100 - 10 * 7), the last one inserted. Its refusal must not use
  // up a place, or the next insert would not be the twelfth.
  EXPECT_EQ(n.InsertEntry(99, key), store::kDuplicateKey);
  key[0] = 1;
  // kNodeFull is no refusal: the entry is stored, as the count of 12 shows.
  EXPECT_EQ(n.InsertEntry(11, key), store::kNodeFull) << "the twelfth entry fills the node";
  EXPECT_EQ(n.Count(), 12);
  for (int16_t i = 1; i < n.Count(); ++i) EXPECT_LT(n.Key(i - 1)[0], n.Key(i)[0]);
}

// Position -1 means the entry at the cursor. A removal at or before the cursor moves it back one,
// so a walk misses nothing: with 30 removed under it the cursor rests on 20, and the next entry is
// 40.
TEST(IndexNodeTest, RemoveEntryMovesTheCursorAndReportsEmptyNodes) {
  struct Case {
    int16_t cursor;
    int16_t position;
    store::Status result;
    int16_t cursor_after;
    std::vector<int32_t> left;
  };
  const Case cases[] = {
      {2, -1, store::kOk, 1, {10, 20, 40}},
      {2, 0, store::kOk, 1, {20, 30, 40}},
      {1, 3, store::kOk, 1, {10, 20, 30}},
      {3, 3, store::kOk, 2, {10, 20, 30}},
      {0, 4, store::kBadPosition, 0, {10, 20, 30, 40}},
      {-1, -1, store::kBadPosition, -1, {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    IndexNode n = NodeWith(IndexNode::kLeaf, {10, 20, 30, 40});
    n.SetCursor(c.cursor);
    EXPECT_EQ(n.RemoveEntry(c.position), c.result) << c.cursor << "/" << c.position;
    EXPECT_EQ(n.Cursor(), c.cursor_after) << c.cursor << "/" << c.position;
    std::vector<int32_t> left;
    for (int16_t i = 0; i < n.Count(); ++i) left.push_back(n.Pointer(i) / 100);
    EXPECT_EQ(left, c.left);
  }
  IndexNode one = NodeWith(IndexNode::kLeaf, {10});
  EXPECT_EQ(one.RemoveEntry(7), store::kNodeEmptied) << "a last entry goes whatever the position";
  EXPECT_EQ(one.Count(), 0);
}

// Both ends answer -1, so only the cursor tells them apart, and a step back from either end finds
// the nearest entry again.
TEST(IndexNodeTest, EntryStepsStopAtBothEnds) {
  IndexNode n = NodeWith(IndexNode::kLeaf, {1, 2});
  n.SetCursor(-1);
  EXPECT_EQ(n.PrevEntry(), -1);
  EXPECT_EQ(n.NextEntry(), 100);
  EXPECT_EQ(n.NextEntry(), 200);
  EXPECT_EQ(n.NextEntry(), -1);
  EXPECT_EQ(n.Cursor(), 2);
  EXPECT_EQ(n.CurrentEntry(), -1);
  EXPECT_EQ(n.PrevEntry(), 200);
  EXPECT_EQ(n.PrevEntry(), 100);
  EXPECT_EQ(n.PrevEntry(), -1);
  EXPECT_EQ(n.Cursor(), -1);
}

TEST(IndexNodeTest, ImagesAreLaidOutFieldByField) {
  // Filled with 0xAB so that a byte Store fails to write shows.
  std::vector<uint8_t> image(IndexNode::kImageSize, 0xAB);
  IndexNode empty(4);
  empty.Reset(IndexNode::kLeaf);
  empty.Store(image);
  const std::vector<uint8_t> head = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0,    0,    0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 14), head);
  EXPECT_EQ(image[14], 0) << "bytes after the last entry are zero";

  IndexNode n = NodeWith(IndexNode::kBranch, {7, 3});
  n.SetPrevious(5);
  n.SetNext(0x01020304);
  n.Store(image);
  // Numbers are stored low byte first (700 is 0x02BC, hence BC 02), but key bytes stand high byte
  // first, so that comparing bytes compares keys.
  const std::vector<uint8_t> want = {5,    0, 0, 0, 4,    3, 2, 1, 2,
                                     0,    0, 0,                        // links, count, kind
                                     44,   1, 0, 0, 0x80, 0, 0, 3,      // 300, key 3
                                     0xBC, 2, 0, 0, 0x80, 0, 0, 7, 0};  // 700, key 7
  EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + want.size()), want);

  IndexNode back(4);
  back.Load(image);
  EXPECT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Kind(), IndexNode::kBranch);
  EXPECT_EQ(back.Previous(), 5);
  EXPECT_EQ(back.Next(), 0x01020304);
  EXPECT_EQ(back.Pointer(1), 700);
  EXPECT_EQ(back.Cursor(), -1);

  // A damaged count cannot make a load run past the node.
  image[8] = 0xFF;
  // The count now reads 0x7FFF, 32767, which Load cuts to the 126 entries of a 4-byte key.
  image[9] = 0x7F;
  back.Load(image);
  EXPECT_EQ(back.Count(), back.Capacity());
}

TEST(IndexNodeTest, SplitGivesTheLeftHalfCountOverTwo) {
  std::vector<int32_t> keys;
  for (int i = 1; i <= 5; ++i) keys.push_back(i);
  IndexNode n = NodeWith(IndexNode::kLeaf, keys);
  n.SetPrevious(8);
  n.SetNext(9);
  std::vector<uint8_t> left(IndexNode::kImageSize), right(IndexNode::kImageSize);
  n.SplitInto(left, right);
  IndexNode l(4), r(4);
  l.Load(left);
  r.Load(right);
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(r.Count(), 3);
  EXPECT_EQ(r.Pointer(0), 300);
  // Both halves keep the old node's links and kind; SplitInto does not chain them to each other.
  for (const IndexNode* half : {&l, &r}) {
    EXPECT_EQ(half->Previous(), 8);
    EXPECT_EQ(half->Next(), 9);
    EXPECT_TRUE(half->IsLeaf());
  }
}

}  // namespace
}  // namespace store_test
