// Splits made on the cached bytes (an Insert after Probe into the leaf the
// key fills) against the plain split. The same Probes and Inserts run once
// with splits in place and once without; after every Insert both runs must
// agree on what the index answers and holds in memory (cursor, path, node,
// root, node count) and on every slot of the cache (range, state, stamp),
// and both must have sent the same writes to the disk in the same order.
// At the end every cached byte and the file itself must be the same.
#include <errno.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>

#include "StoreTestSupport.h"
#include "store/BlockCache.h"
#include "store/IndexFile.h"

namespace store_test {
namespace {

using store::BlockCache;
using store::IndexFile;
using store::kNone;

constexpr const char* kFile = "SPLIT.DTX";

uint64_t Fnv(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ULL;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  return h;
}

// Notes every write that reaches the disk (offset, length, bytes) and,
// once the given number of writes went through, refuses the rest as a
// full disk does.
class WriteTrace : public dos::FileApiWrapper {
 public:
  explicit WriteTrace(int refuseFrom) : FileApiWrapper(dos::HostFiles()), refuse_(refuseFrom) {}
  int32_t Seek(dos::FileHandle h, int32_t offset) override {
    at_[h] = offset;
    return inner_.Seek(h, offset);
  }
  int32_t Write(dos::FileHandle h, const void* src, uint32_t length) override {
    std::ostringstream line;
    line << at_[h] << "+" << length << " " << Fnv(static_cast<const uint8_t*>(src), length);
    refused_ = refuse_ >= 0 && static_cast<int>(writes.size()) >= refuse_;
    writes.push_back(line.str() + (refused_ ? " refused" : ""));
    if (refused_) return -1;
    at_[h] += static_cast<int32_t>(length);
    return inner_.Write(h, src, length);
  }
  int LastSystemError() const override { return refused_ ? ENOSPC : inner_.LastSystemError(); }
  std::vector<std::string> writes;

 private:
  int refuse_;
  bool refused_ = false;
  std::map<dos::FileHandle, int32_t> at_;
};

std::vector<uint8_t> Key(uint64_t v, int16_t length) {
  // Big-endian (the low bytes of a short key), so byte order is number
  // order; a long key repeats it so that keys differ all along.
  std::vector<uint8_t> k(static_cast<size_t>(length), 0);
  const size_t width = std::min<size_t>(k.size(), 8);
  for (size_t i = 0; i < k.size(); ++i) {
    k[i] = static_cast<uint8_t>(v >> (8 * (width - 1 - i % width)));
  }
  return k;
}

std::string Hex(std::span<const uint8_t> b) {
  std::ostringstream o;
  for (size_t i = 0; i < std::min<size_t>(b.size(), 8); ++i) o << std::hex << int{b[i]} << ".";
  return o.str();
}

// What a run shows after each step, and at its end.
struct Outcome {
  std::vector<std::string> steps;
  std::vector<std::string> writes;
  std::vector<uint8_t> file;
  uint64_t inPlace = 0;
};

std::string IndexState(const IndexFile& ix) {
  std::ostringstream o;
  o << " last " << ix.LastLeaf() << " record " << ix.CursorRecord() << " key "
    << Hex(ix.CursorKey()) << " root " << ix.Root() << " first " << ix.FirstLeaf() << " nodes "
    << ix.NodeCount() << " path";
  for (int16_t i = 0; i <= ix.PathDepth(); ++i) o << " " << ix.PathAt(i);
  if (ix.HasNode()) {
    const store::IndexNode& n = ix.Node();
    o << " node " << ix.CurrentRecord() << " count " << n.Count() << " cursor " << n.Cursor()
      << " prev " << n.Previous() << " next " << n.Next() << " kind " << n.Kind();
  }
  return o.str();
}

// The slots in use, in slot order, as the pool keeps them (bytes too when
// asked: they are cheap to compare only now and then).
std::string PoolState(bool withBytes) {
  const BlockCache& pool = *BlockCache::Pool();
  std::ostringstream o;
  o << "stamps " << pool.StampCounter() << " emptied " << pool.EmptiedSlots() << " free "
    << pool.FreeSlots();
  for (int32_t i = 0; i < pool.SlotCount(); ++i) {
    const store::CacheSlot& s = pool.Slot(i);
    if (s.handle == dos::kNoHandle) break;  // slots are first used in order
    o << " | " << i << ":" << static_cast<int>(s.state) << "@" << s.offset << "+" << s.length << "#"
      << s.stamp;
    if (withBytes && s.state != store::SlotState::kEmpty) {
      o << "=" << Fnv(pool.Held(s.handle, s.offset, s.length), s.length);
    }
  }
  return o.str();
}

std::vector<uint64_t> Ascending(int n, uint64_t step = 10) {
  std::vector<uint64_t> v;
  for (int i = 1; i <= n; ++i) v.push_back(step * static_cast<uint64_t>(i));
  return v;
}

std::vector<uint64_t> Shuffled(int n, uint32_t seed) {
  std::vector<uint64_t> v = Ascending(n);
  std::mt19937 rng(seed);
  std::shuffle(v.begin(), v.end(), rng);
  return v;
}

// Pairs as the scan makes them: a keyword's files in rising order, the
// keywords of a file in any order, some keywords far more common.
std::vector<uint64_t> Pairs(int files, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint64_t> v;
  for (int f = 1; f <= files; ++f) {
    for (int w = 0; w < 30; ++w) {
      const uint64_t keyword = rng() % 4 == 0 ? rng() % 20 : rng() % 3000;
      v.push_back((keyword << 32) | static_cast<uint64_t>(f));
    }
  }
  return v;
}

struct Story {
  const char* name;
  int16_t keyLength;
  std::vector<uint64_t> keys;
  int32_t slots;  // of the large pool
  // Each Probe starts at the leaf the last key of the same high half went
  // to, as a scan's XREF probe starts at the leaf of its keyword's last pair.
  bool hinted = false;
  int refuseFrom = -1;  // writes that go through before the disk is full; -1 never
  bool expectInPlace = true;
  // When not 0, the story runs on index 1 of the file, after this many
  // rising keys went into index 0 (whose splits leave the file's free-stack
  // head cached, so even index 1's first split can be made in place).
  int firstIndexKeys = 0;
  // When not 0, a third of the way through, this many keys go into another
  // index file that is closed again: it fills the pool (the clock passes
  // over the story's slots) and then leaves free slots behind.
  int otherFileKeys = 0;
};

Outcome RunStory(const Story& story, bool inPlace) {
  IndexFile::SetSplitsInPlace(inPlace);
  BlockCache::SetCapacitySlots(story.slots);
  std::filesystem::remove(kFile);
  std::filesystem::remove("OTHER.DTX");
  WriteTrace trace(story.refuseFrom);
  dos::SetFiles(&trace);
  Outcome out;
  const uint64_t before = IndexFile::SplitsMadeInPlace();
  {
    IndexFile first(kFile, story.keyLength);
    std::unique_ptr<IndexFile> second;
    if (story.firstIndexKeys > 0) {
      second = std::make_unique<IndexFile>(first, story.keyLength, 1, 1);
      for (int k = 1; k <= story.firstIndexKeys; ++k) {
        EXPECT_EQ(first.Insert(k, Key(static_cast<uint64_t>(k), story.keyLength)), store::kOk);
      }
    }
    IndexFile& ix = second ? *second : first;
    std::map<uint64_t, int32_t> leaves;
    for (size_t k = 0; k < story.keys.size(); ++k) {
      if (story.otherFileKeys > 0 && k == story.keys.size() / 3) {
        IndexFile other("OTHER.DTX", 8);
        for (const uint64_t v : Shuffled(story.otherFileKeys, 23)) {
          EXPECT_EQ(other.Insert(1, Key(v, 8)), store::kOk);
        }
      }
      const auto key = Key(story.keys[k], story.keyLength);
      const uint64_t group = story.keys[k] >> 32;
      const auto hint = leaves.find(group);
      const store::RecordNo found =
          ix.Probe(key, story.hinted && hint != leaves.end() ? hint->second : kNone);
      std::ostringstream step;
      step << k << " probe " << found;
      if (found == kNone) step << " insert " << ix.Insert(static_cast<int32_t>(k), key);
      leaves[group] = ix.LastLeaf();
      step << IndexState(ix) << " failure " << ix.TakeFailure() << " " << ix.FailureText();
      out.steps.push_back(step.str() + " || " + PoolState(k % 64 == 63));
    }
    out.steps.push_back("end " + PoolState(true));
  }
  out.inPlace = IndexFile::SplitsMadeInPlace() - before;
  out.writes = trace.writes;
  dos::SetFiles(nullptr);
  out.file = FileBytes(kFile);
  return out;
}

void ExpectSame(const Story& story) {
  const Outcome plain = RunStory(story, false);
  const Outcome fast = RunStory(story, true);
  EXPECT_EQ(plain.inPlace, 0u) << story.name;
  if (story.expectInPlace) {
    EXPECT_GT(fast.inPlace, 0u) << story.name << ": nothing split in place";
  }
  ASSERT_EQ(fast.steps.size(), plain.steps.size()) << story.name;
  for (size_t i = 0; i < plain.steps.size(); ++i) {
    ASSERT_EQ(fast.steps[i], plain.steps[i]) << story.name << " step " << i;
  }
  EXPECT_EQ(fast.writes, plain.writes) << story.name;
  EXPECT_TRUE(fast.file == plain.file) << story.name << ": the files differ";
}

class SplitInPlaceTest : public StoreTest {
 protected:
  void TearDown() override {
    IndexFile::SetSplitsInPlace(true);
    BlockCache::SetCapacitySlots(0);
    StoreTest::TearDown();
  }
};

TEST_F(SplitInPlaceTest, EndsAsThePlainSplitInEveryStory) {
  const Story stories[] = {
      // Leaves split at their end, under a new root, then into a parent;
      // parents fill and split (those the plain way), and roots above them.
      {"rising 4-byte keys", 4, Ascending(5000), 4000},
      {"falling 4-byte keys", 4,
       [] {
         auto v = Ascending(5000);
         std::reverse(v.begin(), v.end());
         return v;
       }(),
       4000},
      {"random 8-byte keys", 8, Shuffled(6000, 7), 4000},
      {"scan-like pairs, hinted", 8, Pairs(150, 3), 4000, true},
      // Four entries a node: splits at every level, new roots again and again.
      {"200-byte keys", 200, Shuffled(700, 11), 4000},
      {"200-byte keys rising, hinted", 200, Ascending(500), 4000, true},
      {"a second index's root leaf", 8, Shuffled(2000, 17), 4000, false, -1, true, 300},
      // Pools that run full on the way: the clock takes victims between
      // splits, and a split with no free slot goes the plain way.
      {"a pool that runs full", 8, Pairs(120, 5), 60, true},
      {"a pool full from the start", 8, Shuffled(3000, 13), 40, false, -1, false},
      {"slots another file left", 8, Pairs(400, 21), 160, true, -1, true, 0, 20000},
      // The disk fills: a refused write-back of a victim stays on the
      // handle, and the dirty mark itself can be refused.
      {"refused write-backs", 8, Pairs(100, 9), 60, true, 40},
      {"refused early", 8, Pairs(100, 9), 60, true, 3, false},
      {"refused dirty mark", 4, Ascending(400), 4000, false, 0, false},
  };
  for (const Story& story : stories) ExpectSame(story);
}

// A full leaf takes the key that splits it at every place, with the leaf as
// the root (a new root above the halves) and as the last child of a root.
TEST_F(SplitInPlaceTest, ALeafSplitsAlikeWhereverTheNewKeyLands) {
  const int16_t capacity = store::IndexNode::CapacityFor(4);
  for (int level = 0; level < 2; ++level) {
    // Rising keys: the root leaf holds capacity - 1 of them; or, after the
    // first split left capacity - capacity / 2 in the right half, the right
    // leaf has been filled up to capacity - 1 again.
    const int before =
        level == 0 ? capacity - 1 : capacity + (capacity - 1) - (capacity - capacity / 2);
    for (int at = 0; at < capacity; ++at) {
      std::vector<uint64_t> keys = Ascending(before, 10);
      const uint64_t lowest = level == 0 ? 10 : 10 * static_cast<uint64_t>(capacity / 2 + 1);
      keys.push_back(lowest - 5 + 10 * static_cast<uint64_t>(at));
      keys.push_back(7);  // and a key for the other half afterwards
      const std::string name = "level " + std::to_string(level) + " at " + std::to_string(at);
      // In a second index of the file, so that the first split is made in
      // place too (the file's first Append read the free-stack head).
      const Story story{name.c_str(), 4, keys, 4000, false, -1, true, capacity};
      const Outcome plain = RunStory(story, false);
      const Outcome fast = RunStory(story, true);
      ASSERT_EQ(fast.inPlace, 1u + level) << name;
      ASSERT_EQ(fast.steps, plain.steps) << name;
      ASSERT_EQ(fast.writes, plain.writes) << name;
      ASSERT_TRUE(fast.file == plain.file) << name;
    }
  }
}

}  // namespace
}  // namespace store_test
