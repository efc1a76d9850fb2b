/*
 * Checks an on-disk tree index from two sides: through the calls of IndexFile, and by decoding the
 * raw bytes it leaves in the file. The tests build on a pattern of opening the index, inserting
 * keys with known record numbers, and letting the object go out of scope so that cached changes
 * reach the file before FileBytes reads it. Find or Next places the cursor, and DeleteCurrent then
 * acts on the entry under it. NodeOnDisk turns a 1024-byte block into a DiskNode, so links, counts
 * and separators can be compared with hand-worked numbers. The block cache is shared state, so the
 * test that shrinks it sets its capacity again after closing its index.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <set>

#include "StoreTestSupport.h"
#include "store/BlockCache.h"
#include "store/IndexFile.h"

namespace store_test {
namespace {

using store::IndexFile;
using store::kNone;
using store::kOk;

constexpr const char* kFile = "TREE.DTX";

// Undoes the key coding: four bytes, highest first, with the sign bit flipped so that plain byte
// order is also number order. 10 is stored as 80 00 00 0A and -1 as 7F FF FF FF, which sorts below
// it. The span must hold at least four bytes.
int32_t KeyValue(std::span<const uint8_t> k) {
  const uint32_t u = (uint32_t{k[0]} << 24) | (uint32_t{k[1]} << 16) | (uint32_t{k[2]} << 8) | k[3];
  return static_cast<int32_t>(u ^ 0x80000000u);
}

// A node as the file holds it (4-byte keys).
struct DiskNode {
  uint16_t status;
  int32_t prev, next;
  int16_t count, kind;
  std::vector<std::pair<int32_t, int32_t>> entries;  // pointer, key value
};

// Reads node n from a copy of the file. The header takes the first 1024 bytes and each node the
// next 1024, so node 1 starts at 2048. Status, the two links, count and kind fill its first 14
// bytes.
DiskNode NodeOnDisk(const std::vector<uint8_t>& file, int32_t n) {
  const size_t at = 1024 + 1024 * static_cast<size_t>(n);
  DiskNode d{U16At(file, at),
             I32At(file, at + 2),
             I32At(file, at + 6),
             static_cast<int16_t>(U16At(file, at + 10)),
             static_cast<int16_t>(U16At(file, at + 12)),
             {}};
  for (int i = 0; i < d.count; ++i) {
    // An entry is a 4-byte pointer followed by a 4-byte key, so the stride of 8 holds for 4-byte
    // keys only. Entry 0 of node 1 has its pointer at 2062 and its key at 2066.
    const size_t e = at + 2 + 12 + 8 * static_cast<size_t>(i);
    d.entries.emplace_back(I32At(file, e), KeyValue(std::span(file).subspan(e + 4, 4)));
  }
  return d;
}

class IndexFileTest : public StoreTest {
 protected:
  // Opens the file if it is there and creates it otherwise, so a test that needs a fresh index
  // must remove the file first. The caller owns the index, and destroying it closes the file.
  std::unique_ptr<IndexFile> Open(int16_t keyLength = 4) {
    return std::make_unique<IndexFile>(kFile, keyLength);
  }
  // Inserts the keys 10, 20, ... 10 * n with record number = key / 10.
  static void Fill(IndexFile& ix, int n) {
    // A failed ASSERT returns from Fill only; the calling test carries on with a partly filled
    // index.
    for (int i = 1; i <= n; ++i) ASSERT_EQ(ix.Insert(i, K(10 * i)), kOk) << i;
  }
  // Collects record numbers, not keys, in key order. It leaves the cursor past the last entry,
  // which some tests then use as the starting point for Prev.
  static std::vector<int32_t> Walk(IndexFile& ix) {
    std::vector<int32_t> seen;
    ix.Rewind();
    for (auto r = ix.Next(); r != kNone; r = ix.Next()) seen.push_back(r);
    return seen;
  }
};

// Pins the layout that the other tests decode: a 1024-byte header, then node 0, which is both root
// and first leaf.
TEST_F(IndexFileTest, NewFileIsAHeaderAndOneEmptyLeaf) {
  { auto ix = Open(); }
  const auto b = FileBytes(kFile);
  ASSERT_EQ(b.size(), 2048u);
  EXPECT_EQ(U16At(b, 0), 1024);
  // With no freed node this field holds minus the node count minus one: -2 for one node, -4 for
  // three. Once nodes are freed it holds the number of the one freed last.
  EXPECT_EQ(I32At(b, 2), -2) << "one node in the file";
  EXPECT_EQ(I32At(b, 6), 0) << "root";
  EXPECT_EQ(I32At(b, 10), 0) << "first leaf";
  for (size_t i = 14; i < 1024; ++i) ASSERT_EQ(b[i], 0) << "header byte " << i;
  // In order: status 0, prev -1, next -1, count 0, kind -1 for a leaf, then two more 0xFF bytes
  // where the first entry would begin. The count of 0 keeps those from being read as an entry.
  const std::vector<uint8_t> leaf = {0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0,    0,    0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 1024, b.begin() + 1040), leaf);
  for (size_t i = 1040; i < 2048; ++i) ASSERT_EQ(b[i], 0) << "node byte " << i;
}

TEST_F(IndexFileTest, EmptyIndexFindsNothingAndTakesItsFirstEntryInTheRoot) {
  auto ix = Open();
  EXPECT_EQ(ix->Find(K(5)), kNone);
  EXPECT_EQ(ix->Next(), kNone);
  EXPECT_EQ(ix->Prev(), kNone);
  EXPECT_EQ(ix->CursorRecord(), kNone);
  ASSERT_EQ(ix->Insert(7, K(5)), kOk);
  EXPECT_EQ(ix->Find(K(5)), 7);
  EXPECT_EQ(ix->Root(), 0);
  // The key alone decides what is a duplicate; a different record number does not make the entry
  // new.
  EXPECT_EQ(ix->Insert(8, K(5)), store::kDuplicateKey);
  EXPECT_EQ(ix->Find(K(5)), 7) << "a refused insert changes nothing";
}

// Entry 126 triggers the split into 63 and 63. The left half stays in node 0, the right half goes
// to node 1 and the new root takes node 2, so the first leaf does not move.
TEST_F(IndexFileTest, TheInsertThatFillsALeafSplitsItUnderANewRoot) {
  {
    auto ix = Open();
    Fill(*ix, 125);
    EXPECT_EQ(ix->Root(), 0) << "125 entries still fit";
    ASSERT_EQ(ix->Insert(126, K(1260)), kOk);
    EXPECT_EQ(ix->Root(), 2);
    EXPECT_EQ(ix->FirstLeaf(), 0);
  }
  const auto b = FileBytes(kFile);
  EXPECT_EQ(I32At(b, 6), 2);
  EXPECT_EQ(I32At(b, 10), 0);
  EXPECT_EQ(I32At(b, 2), -4) << "three nodes";
  const DiskNode root = NodeOnDisk(b, 2);
  EXPECT_EQ(root.kind, 0);
  // A branch entry pairs a child's node number with that child's highest key at the split: leaf 0
  // ends at 630 and leaf 1 at 1260.
  EXPECT_EQ(root.entries, (std::vector<std::pair<int32_t, int32_t>>{{0, 630}, {1, 1260}}))
      << "separators are the last keys of the halves";
  const DiskNode left = NodeOnDisk(b, 0), right = NodeOnDisk(b, 1);
  EXPECT_EQ(left.count, 63);
  EXPECT_EQ(right.count, 63);
  EXPECT_EQ(left.kind, -1);
  EXPECT_EQ(std::make_pair(left.prev, left.next), std::make_pair(-1, 1));
  EXPECT_EQ(std::make_pair(right.prev, right.next), std::make_pair(0, -1));
  EXPECT_EQ(right.entries.front(), std::make_pair(64, 640));
}

// 99999 lies above the root's last separator, 1260, yet must still reach leaf 1. Separators are
// therefore upper bounds for every child but the last.
TEST_F(IndexFileTest, KeysAboveEverySeparatorGoToTheLastLeafAndLeaveSeparatorsAlone) {
  {
    auto ix = Open();
    Fill(*ix, 126);
    ASSERT_EQ(ix->Insert(500, K(99999)), kOk);
    EXPECT_EQ(ix->Find(K(99999)), 500);
    EXPECT_EQ(ix->PathAt(ix->PathDepth()), 1);
  }
  const auto b = FileBytes(kFile);
  EXPECT_EQ(NodeOnDisk(b, 2).entries.back(), std::make_pair(1, 1260));
  EXPECT_EQ(NodeOnDisk(b, 1).entries.back(), std::make_pair(500, 99999));
}

// Deleting 630 leaves 620 as the last key of leaf 0, while the root still says 630. A search for
// 625 is thus led to leaf 0 and finds no entry at or above it there, and the cursor has to rest
// where Next can continue into leaf 1.
TEST_F(IndexFileTest, SearchBetweenALoweredLeafAndItsSeparatorEndsAfterTheLeaf) {
  auto ix = Open();
  Fill(*ix, 126);
  ASSERT_EQ(ix->Find(K(630)), 63);
  ASSERT_EQ(ix->DeleteCurrent(), kOk);
  EXPECT_EQ(ix->Find(K(625)), kNone);
  EXPECT_EQ(ix->CurrentRecord(), 0) << "the leaf the separator 630 leads to";
  EXPECT_EQ(ix->Node().Cursor(), ix->Node().Count()) << "after its last entry";
  EXPECT_EQ(ix->CursorRecord(), kNone);
  EXPECT_EQ(ix->Next(), 64) << "the walk goes on in the next leaf";
}

// A split must take the right half's separator from the parent, not from the leaf, when deletions
// have lowered the leaf's last key below it.
TEST_F(IndexFileTest, SplitOfALoweredLeafKeepsTheSeparatorItsParentHeld) {
  {
    auto ix = Open();
    Fill(*ix, 126);
    for (int k : {630, 620, 610}) {
      ASSERT_NE(ix->Find(K(k)), kNone);
      ASSERT_EQ(ix->DeleteCurrent(), kOk);
    }
    // 60 entries left in leaf 0 under separator 630; 66 more below it split it.
    for (int i = 0; i < 60; ++i) ASSERT_EQ(ix->Insert(1000 + i, K(10 * i + 5)), kOk);
    // 60 kept entries, 60 keys from 5 to 595 and these six make 126, the count at which a leaf
    // splits. 606 becomes the highest key in the leaf, still below the separator 630.
    for (int k = 601; k <= 606; ++k) ASSERT_EQ(ix->Insert(2000 + k, K(k)), kOk);
    EXPECT_EQ(ix->Find(K(606)), 2606);
  }
  const auto b = FileBytes(kFile);
  const DiskNode root = NodeOnDisk(b, 2);
  ASSERT_EQ(root.entries.size(), 3u);
  EXPECT_EQ(root.entries[0].first, 0);
  // The new right half is node 3, as nodes 0 to 2 are in use, and it is linked between leaves 0
  // and 1.
  EXPECT_EQ(root.entries[1], std::make_pair(3, 630)) << "not 606, the right half's last key";
  EXPECT_EQ(root.entries[2], std::make_pair(1, 1260));
  EXPECT_EQ(NodeOnDisk(b, 3).entries.back().second, 606);
  EXPECT_EQ(NodeOnDisk(b, 3).prev, 0);
  EXPECT_EQ(NodeOnDisk(b, 3).next, 1);
  EXPECT_EQ(NodeOnDisk(b, 1).prev, 3);
}

// Emptying one of two leaves leaves the root with a single child, so that child becomes the root
// and both other nodes go on the free list.
TEST_F(IndexFileTest, EmptiedLeavesAreUnlinkedFreedAndTheRootCollapses) {
  struct Case {
    const char* name;
    int first, last;  // keys 10 * first .. 10 * last are deleted (by record number)
    int32_t root, first_leaf, head;
  };
  // Two leaves (0: 1..63, 1: 64..126) under root 2.
  const Case cases[] = {
      {"last leaf", 64, 126, 0, 0, 2},
      {"first leaf", 1, 63, 1, 1, 2},
  };
  // The index lives in the inner block so that it is closed before its bytes are read and before
  // the next case removes the file.
  for (const Case& c : cases) {
    std::filesystem::remove(kFile);
    {
      auto ix = Open();
      Fill(*ix, 126);
      for (int i = c.first; i <= c.last; ++i) {
        ASSERT_EQ(ix->Find(K(10 * i)), i);
        ASSERT_EQ(ix->DeleteCurrent(), kOk);
      }
      EXPECT_EQ(ix->Root(), c.root) << c.name;
      EXPECT_EQ(ix->FirstLeaf(), c.first_leaf) << c.name;
      EXPECT_EQ(Walk(*ix).size(), 63u) << c.name;
    }
    const auto b = FileBytes(kFile);
    EXPECT_EQ(I32At(b, 6), c.root) << c.name;
    EXPECT_EQ(I32At(b, 10), c.first_leaf) << c.name;
    EXPECT_EQ(I32At(b, 2), c.head) << c.name << ": the old root was freed last";
    // The surviving leaf is the root now, so the emptied one is the other of nodes 0 and 1.
    const int32_t emptied = c.root == 0 ? 1 : 0;
    // 1024 + 2048 is the start of node 2, the old root. A free node has status 1 and, at offset 2,
    // where a used node keeps prev, the number of the next free node. The list reads 2, then the
    // emptied leaf.
    EXPECT_EQ(U16At(b, 1024 + 2048), 1) << c.name << ": old root free";
    EXPECT_EQ(I32At(b, 1024 + 2048 + 2), emptied) << c.name << ": links to the freed leaf";
    EXPECT_EQ(U16At(b, 1024 + 1024 * emptied), 1) << c.name;
    const DiskNode kept = NodeOnDisk(b, c.root);
    EXPECT_EQ(std::make_pair(kept.prev, kept.next), std::make_pair(-1, -1)) << c.name;
  }
}

// Grows a tree of several levels in shuffled order and takes it down in another, so that splits,
// emptied nodes and root collapses occur at more than one level.
TEST_F(IndexFileTest, DeletingEverythingLeavesOneEmptyLeafAsRootAndFirstLeaf) {
  auto ix = Open(78);  // 12 entries a node: a deep tree from few keys
  std::vector<int> keys(600);
  for (int i = 0; i < 600; ++i) keys[i] = i;
  std::mt19937 rng(7);
  std::shuffle(keys.begin(), keys.end(), rng);
  std::vector<uint8_t> key(78, 0);
  // Only the leading number changes between keys; the rest of the 78 bytes stays zero.
  auto set = [&key](int v) { PutKeyNumber(key.data(), v); };
  for (int k : keys) {
    set(k);
    ASSERT_EQ(ix->Insert(k, key), kOk);
  }
  EXPECT_GE(ix->Find(key), 0);
  // PathDepth counts from 0 at the root, so 2 means three levels. Two levels of 12 entries a node
  // hold at most 144 keys, far fewer than 600.
  EXPECT_GE(ix->PathDepth(), 2) << "at least three levels";
  std::shuffle(keys.begin(), keys.end(), rng);
  for (int k : keys) {
    set(k);
    ASSERT_EQ(ix->Find(key), k);
    ASSERT_EQ(ix->DeleteCurrent(), kOk);
  }
  EXPECT_EQ(ix->Root(), ix->FirstLeaf());
  // The walk and the searches leave some other state in Node(), so the root is loaded explicitly
  // before its fields are looked at.
  ASSERT_EQ(ix->LoadNode(ix->Root()), kOk);
  EXPECT_TRUE(ix->Node().IsLeaf());
  EXPECT_EQ(ix->Node().Count(), 0);
  EXPECT_TRUE(Walk(*ix).empty());
  set(5);
  ASSERT_EQ(ix->Insert(55, key), kOk) << "and the index is usable again";
  EXPECT_EQ(Walk(*ix), std::vector<int32_t>{55});
}

TEST_F(IndexFileTest, WalksVisitEveryEntryInKeyOrderBothWays) {
  auto ix = Open();
  std::vector<int> values(400);
  for (int i = 0; i < 400; ++i) values[i] = i + 1;
  std::mt19937 rng(3);
  std::shuffle(values.begin(), values.end(), rng);
  for (int v : values) ASSERT_EQ(ix->Insert(v, K(10 * v)), kOk);
  std::vector<int32_t> forward = Walk(*ix);
  std::vector<int32_t> sorted(400);
  for (int i = 0; i < 400; ++i) sorted[i] = i + 1;
  EXPECT_EQ(forward, sorted);
  // Walk has already run off the end. Another Next must not wrap round or move the cursor, or the
  // backward walk below would miss the last entry.
  EXPECT_EQ(ix->Next(), kNone) << "stays at the end";
  std::vector<int32_t> backward;
  for (auto r = ix->Prev(); r != kNone; r = ix->Prev()) backward.push_back(r);
  std::reverse(sorted.begin(), sorted.end());
  EXPECT_EQ(backward, sorted) << "Prev after the end starts from the last entry";
}

// After DeleteCurrent, Next must give the entry that followed the deleted one: neither skip it nor
// repeat one. Deleting everything also carries the walk across freed leaves and a change of root.
TEST_F(IndexFileTest, DeletingWhileWalkingVisitsEveryEntryOnce) {
  struct Case {
    const char* name;
    int every;  // delete each entry whose record number is a multiple of this
  };
  for (const Case& c : {Case{"all", 1}, Case{"every other", 2}, Case{"every fifth", 5}}) {
    std::filesystem::remove(kFile);
    auto ix = Open();
    Fill(*ix, 400);
    std::vector<int32_t> seen;
    ix->Rewind();
    for (auto r = ix->Next(); r != kNone; r = ix->Next()) {
      seen.push_back(r);
      if (r % c.every == 0) {
        ASSERT_EQ(ix->DeleteCurrent(), kOk) << c.name << " " << r;
      }
    }
    ASSERT_EQ(seen.size(), 400u) << c.name;
    for (int i = 0; i < 400; ++i) ASSERT_EQ(seen[i], i + 1) << c.name;
    const auto left = Walk(*ix);
    // For every fifth, 400 / 5 = 80 entries go and 320 stay; for all, none stay.
    EXPECT_EQ(left.size(), static_cast<size_t>(400 - 400 / c.every)) << c.name;
    for (auto r : left) EXPECT_NE(r % c.every, 0) << c.name;
  }
}

// A walk that deletes the entries it stands on, once with Find and once with
// FindAtCursor (which does not read the leaf again), on two files built
// alike: every answer, path and cursor the same, and the files byte for
// byte, through emptied leaves, freed nodes and a collapsing root.
TEST_F(IndexFileTest, FindAtCursorOfAWalkIsFind) {
  const struct Case {
    const char* name;
    bool (*erased)(int record);
  } cases[] = {
      {"all", [](int) { return true; }},
      {"every other", [](int r) { return r % 2 == 0; }},
      {"runs of 40 in every 60", [](int r) { return r % 60 < 40; }},
      {"a few", [](int r) { return r % 37 == 5; }},
  };
  constexpr int kKeys = 700;
  std::vector<int> order(kKeys);
  for (int i = 0; i < kKeys; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* names[2] = {"FIND.DTX", "CURSOR.DTX"};
    for (const char* name : names) std::filesystem::remove(name);
    {
      IndexFile plain(names[0], 78), walked(names[1], 78);  // 12 entries a node
      std::vector<uint8_t> key(78, 0);
      for (const int k : order) {
        // Multiplying by 3 leaves gaps between the keys, which the lookup of an absent key after
        // the walk relies on.
        PutKeyNumber(key.data(), k * 3);
        ASSERT_EQ(plain.Insert(k, key), kOk);
        ASSERT_EQ(walked.Insert(k, key), kOk);
      }
      plain.Rewind();
      walked.Rewind();
      for (;;) {
        const auto r = plain.Next();
        ASSERT_EQ(walked.Next(), r);
        if (r == kNone) break;
        if (!c.erased(r)) continue;
        // Copied because Find moves the cursor that these bytes belong to, and both files need the
        // same key.
        const std::vector<uint8_t> at(plain.CursorKey().begin(), plain.CursorKey().end());
        ASSERT_EQ(walked.FindAtCursor(at), plain.Find(at)) << r;
        ASSERT_EQ(walked.PathDepth(), plain.PathDepth()) << r;
        // The whole path is compared, not just the leaf, since a deletion that empties a leaf has
        // to change the nodes above it too.
        for (int16_t level = 0; level <= plain.PathDepth(); ++level) {
          ASSERT_EQ(walked.PathAt(level), plain.PathAt(level)) << r;
        }
        ASSERT_EQ(walked.Node().Cursor(), plain.Node().Cursor()) << r;
        ASSERT_EQ(walked.DeleteCurrent(), plain.DeleteCurrent()) << r;
      }
      // A key other than the cursor's is looked up as Find looks it up.
      PutKeyNumber(key.data(), 3 * kKeys / 2 + 1);
      // The key is now 3 * 700 / 2 + 1 = 1051, no multiple of 3 and so never inserted. Both
      // cursors are put at the start first, away from that key.
      plain.Rewind();
      walked.Rewind();
      (void)plain.Next();
      (void)walked.Next();
      EXPECT_EQ(walked.FindAtCursor(key), plain.Find(key));
      EXPECT_EQ(walked.Node().Cursor(), plain.Node().Cursor());
    }
    // Compared once both files are closed. A plain == inside EXPECT_TRUE keeps a mismatch from
    // printing the contents of both files.
    EXPECT_TRUE(FileBytes(names[0]) == FileBytes(names[1]));
  }
}

// A walk's look ahead (HeldLeaf, HeldLeafIn) gives the bytes PeekLeaf and
// PeekLeafIn give, from the pool only where a slot holds the node already,
// and leaves the pool as it was: the same walk with and without looks
// ahead at every step ends with the same slots holding the same ranges (a
// look that read, touched or emptied a slot would change what the clock
// evicts).
TEST_F(IndexFileTest, LooksAheadAtLeavesGiveWhatPeeksGiveAndTouchNothing) {
  {
    IndexFile ix(kFile, 78);  // 12 entries a node
    std::vector<uint8_t> key(78, 0);
    for (int k = 0; k < 700; ++k) {
      PutKeyNumber(key.data(), k * 3);
      ASSERT_EQ(ix.Insert(k, key), kOk);
    }
  }
  struct Held {
    int32_t offset;
    store::SlotState state;
    bool operator==(const Held&) const = default;
  };
  for (const bool mapped : {false, true}) {
    SCOPED_TRACE(mapped ? "with the file's pages" : "the pool alone");
    int heldBefore = 0, notHeldBefore = 0, branches = 0;
    // Runs the same steps with or without looks ahead and returns the state of each slot at the
    // end. The two results can be compared only because everything but the looks is identical,
    // deletions included.
    const auto walk = [&](bool lookAhead) {
      store::BlockCache::SetCapacitySlots(40);  // fewer slots than nodes
      std::vector<Held> slots;
      {
        IndexFile ix(kFile, 78);
        const dos::FileMapping nodes = mapped ? ix.MapNodes() : dos::FileMapping();
        EXPECT_EQ(nodes.size() > 0, mapped);
        store::BlockCache* pool = store::BlockCache::Pool();
        EXPECT_GT(ix.NodeCount(), pool->SlotCount());
        const auto look = [&](int32_t n) {
          return mapped ? ix.HeldLeafIn(nodes, n) : ix.HeldLeaf(n);
        };
        // Every node in a scattered order, some twice, a few changed.
        for (int i = 0; i < 3 * ix.NodeCount(); ++i) {
          // Gives node numbers from -1 to NodeCount(), so both numbers just outside the file are
          // asked for as well.
          const int32_t n = (i * 37) % (ix.NodeCount() + 2) - 1;
          const uint8_t* held = nullptr;
          if (lookAhead) {
            // Looks at every number before each peek, so that even a small side effect of a look
            // would build up into a different set of slots.
            for (int32_t m = -1; m <= ix.NodeCount(); ++m) (void)look(m);
            held = look(n);
          }
          const uint8_t* peeked = mapped ? ix.PeekLeafIn(nodes, n) : ix.PeekLeaf(n);
          if (lookAhead) {
            if (peeked == nullptr) {
              EXPECT_EQ(held, nullptr) << n;
              branches += n >= 0 && n < ix.NodeCount() ? 1 : 0;
            } else {
              (held ? heldBefore : notHeldBefore) += 1;
              if (held) {
                // These are pointers, so the look must return the very same address as the peek,
                // not merely equal bytes.
                EXPECT_EQ(held, peeked) << n;
              }
              // The peek has just brought the node in, so a look must now find it even if it gave
              // null before.
              EXPECT_EQ(look(n), peeked) << n << " held once peeked";
            }
          }
          // Changes a leaf now and then, after the mapping was made, so that looks and peeks must
          // also agree on nodes altered since.
          if (i % 50 == 7) {
            ix.Rewind();
            EXPECT_NE(ix.Next(), kNone);
            EXPECT_EQ(ix.DeleteCurrent(), kOk);
          }
        }
        // Read while the index is still open, so that closing it cannot alter the slots being
        // compared.
        for (int32_t i = 0; i < pool->SlotCount(); ++i) {
          slots.push_back({pool->Slot(i).offset, pool->Slot(i).state});
        }
      }
      store::BlockCache::SetCapacitySlots(0);
      return slots;
    };
    // The walk deletes entries, so each run needs the same starting file. copy_file without an
    // overwrite option fails if the target exists; the rename at the end of the round removes
    // KEPT.DTX and so lets the second round copy again.
    std::filesystem::copy_file(kFile, "KEPT.DTX");
    const std::vector<Held> without = walk(false);
    std::filesystem::copy_file("KEPT.DTX", kFile,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(walk(true) == without);
    std::filesystem::rename("KEPT.DTX", kFile);
    EXPECT_GT(heldBefore, 0) << "read ahead with the nodes before them";
    if (!mapped) {
      EXPECT_GT(notHeldBefore, 0);
    }
    EXPECT_GT(branches, 0);
  }
}

TEST_F(IndexFileTest, IndexesShareOneFileEachWithItsOwnHeaderPointers) {
  {
    IndexFile first(kFile, 4);
    // Opened on the first index's file with 8-byte keys. Being declared later, it is also
    // destroyed before the first index, whose file it shares.
    IndexFile second(first, 8, 1, 1);
    EXPECT_TRUE(first.Created());
    EXPECT_EQ(first.Root(), 0);
    EXPECT_EQ(second.Root(), 1);
    std::vector<uint8_t> k8(8, 0);
    for (int i = 1; i <= 200; ++i) {
      ASSERT_EQ(first.Insert(i, K(i)), kOk);
      // Negated numbers make the second index run opposite to the first, so entries mixed up
      // between the two trees would show in the walk.
      PutKeyNumber(k8.data(), -i);
      ASSERT_EQ(second.Insert(i, k8), kOk);
    }
    EXPECT_NE(second.Root(), 1) << "the second index split too";
  }
  const auto b = FileBytes(kFile);
  EXPECT_EQ(I32At(b, 10), 0);
  // The first leaf of the second index, 8 bytes after that of the first: each index has its own
  // root and first leaf in the shared header.
  EXPECT_EQ(I32At(b, 18), 1);
  IndexFile first(kFile, 4);
  IndexFile second(first, 8, 1, 1);
  EXPECT_FALSE(first.Created());
  EXPECT_EQ(Walk(first).size(), 200u);
  const auto back = Walk(second);
  ASSERT_EQ(back.size(), 200u);
  EXPECT_EQ(back.front(), 200) << "keys -200 .. -1 in order";
}

// The mark must reach the disk with the first change, while the file is still open. If the program
// ends before Close clears it, the next open can tell that cached changes may be lost.
TEST_F(IndexFileTest, DirtyMarkIsOnTheDiskWhileChangesAreCachedOnly) {
  auto ix = Open();
  EXPECT_FALSE(ix->DirtyMarked()) << "a fresh open has changed nothing";
  EXPECT_EQ(I32At(FileBytes(kFile), IndexFile::kDirtyMarkOffset), 0);
  ASSERT_EQ(ix->Insert(1, K(1)), kOk);
  EXPECT_TRUE(ix->DirtyMarked());
  EXPECT_EQ(static_cast<uint32_t>(I32At(FileBytes(kFile), IndexFile::kDirtyMarkOffset)),
            IndexFile::kDirtyMark);
  ix->Close();
  EXPECT_EQ(I32At(FileBytes(kFile), IndexFile::kDirtyMarkOffset), 0);
  ASSERT_EQ(ix->Reopen(), kOk);
  EXPECT_EQ(ix->Find(K(1)), 1);
  EXPECT_FALSE(ix->DirtyMarked()) << "reading marks nothing";
}

// Each kind of damage makes the next open drop the old content and write a new, empty index in its
// place. For the dirty mark, one non-zero byte is enough.
TEST_F(IndexFileTest, FilesThatCannotBeTrustedAreStartedAgain) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"dirty mark left", [](auto& b) { b[IndexFile::kDirtyMarkOffset] = 'D'; }},
      {"first word not 1024", [](auto& b) { b[1] = 0x05; }},
      {"shorter than its header", [](auto& b) { b.resize(600); }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(kFile);
    {
      auto ix = Open();
      Fill(*ix, 300);
    }
    auto b = FileBytes(kFile);
    c.damage(b);
    WriteFileBytes(kFile, b);
    auto ix = Open();
    EXPECT_TRUE(ix->Created()) << c.name;
    EXPECT_TRUE(Walk(*ix).empty()) << c.name;
    // 300 entries need several nodes, so 2048 bytes, a header and one leaf, shows that the old
    // nodes are gone from the file and not just unlinked.
    EXPECT_EQ(FileBytes(kFile).size(), 2048u) << c.name;
  }
  // The counter-case: a file closed normally must keep its entries, or the cases above would also
  // pass for an index that always starts afresh.
  std::filesystem::remove(kFile);
  {
    auto ix = Open();
    Fill(*ix, 3);
  }
  auto ix = Open();
  EXPECT_FALSE(ix->Created()) << "a sound file is kept";
  EXPECT_EQ(Walk(*ix).size(), 3u);
}

}  // namespace
}  // namespace store_test
