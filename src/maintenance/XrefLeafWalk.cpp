#include "maintenance/XrefLeafWalk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "catalogue/XrefRecord.h"
#include "services/AppState.h"
#include "store/BlockCache.h"
#include "store/IndexNode.h"
#include "store/OnOffSwitch.h"

namespace maintenance {
namespace {

store::OnOffSwitch mapped_leaves{"FERROW_MAP_LEAVES"};

}  // namespace

bool MappedLeavesEnabled() {
  return mapped_leaves.On();
}

void SetMappedLeavesEnabled(bool enabled) {
  mapped_leaves.Set(enabled);
}

namespace {

using services::TheFileInfoTable;
using services::TheXrefTable;

// A "Key - File" entry as a leaf holds it: the record number, then the key
// (KeyNo, FileNo), numbers written high byte first with the sign inverted.
struct XrefEntry {
  store::RecordNo record;
  int32_t keyNo;
  int32_t fileNo;
};

// Field by field: a copy of the whole entry would read back the three
// stores that just made it as one wider load, which the processor cannot
// forward and waits for.
inline void CopyEntry(XrefEntry& to, const XrefEntry& from) {
  to.record = from.record;
  to.keyNo = from.keyNo;
  to.fileNo = from.fileNo;
}

inline int32_t KeyNumberAt(const uint8_t* p) {
  const uint32_t biased = (static_cast<uint32_t>(p[0]) << 24) |
                          (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
                          p[3];
  return static_cast<int32_t>(biased ^ 0x80000000u);
}

constexpr size_t kXrefEntrySize = 4 + catalogue::XrefRecord::kKeyFileKeyLength;

// Entry i of a leaf's cached slot (status word, then the node image).
inline XrefEntry XrefEntryAt(const uint8_t* slot, int16_t i) {
  const uint8_t* e = slot + 2 + store::IndexNode::kEntriesOffset + i * kXrefEntrySize;
  const uint32_t record = static_cast<uint32_t>(e[0]) | (static_cast<uint32_t>(e[1]) << 8) |
                          (static_cast<uint32_t>(e[2]) << 16) | (static_cast<uint32_t>(e[3]) << 24);
  return {static_cast<store::RecordNo>(record), KeyNumberAt(e + 4), KeyNumberAt(e + 8)};
}

inline int16_t LeafCount(const uint8_t* slot) {
  return static_cast<int16_t>(slot[2 + 8] | (slot[2 + 9] << 8));
}

inline int32_t LinkAt(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}
inline int32_t LeafPrevious(const uint8_t* slot) {
  return LinkAt(slot + 2);
}
inline int32_t LeafNext(const uint8_t* slot) {
  return LinkAt(slot + 2 + 4);
}

// The walk and where it is.
class XrefLeafWalk {
 public:
  XrefLeafWalk(PurgeView& view, PassCounts& counts, const NumberSet& catalogued, NumberSet& keyNos,
               bool& keyNosExact)
      : view_(view),
        counts_(counts),
        catalogued_(catalogued),
        key_nos_(keyNos),
        key_nos_exact_(keyNosExact),
        xrefs_(*TheXrefTable),
        files_(*TheFileInfoTable) {}

  // REQUIRES: XREF rewound with "Key - File" current.
  LeafWalkEnd Run() {
    constexpr int16_t k = catalogue::XrefTable::kKeyFileIndex;
    if (!xrefs_.Usable() || !xrefs_.IsOpen() || xrefs_.CurrentIndex() != k) {
      return LeafWalkEnd::kPlain;
    }
    store::IndexFile& index = xrefs_.Index(k);
    if (index.KeyLength() != catalogue::XrefRecord::kKeyFileKeyLength ||
        store::BlockCache::Pool() == nullptr) {
      return LeafWalkEnd::kPlain;
    }
    index.ForgetWalkDisagreement();
    if (MappedLeavesEnabled()) nodes_ = index.MapNodes();
    // The erases' descents and leaves are read from the same pages.
    if (nodes_.size() > 0) index.WalkOver(&nodes_);
    const LeafWalkEnd end = Walk(index);
    index.WalkOver(nullptr);
    if (index.WalkMetDisagreement()) key_nos_exact_ = false;
    return end;
  }

 private:
  LeafWalkEnd Walk(store::IndexFile& index) {
    if (!TakeFromIndex(index)) {
      if (index.HasNode()) key_nos_exact_ = false;
      return LeafWalkEnd::kPlain;
    }
    const store::BlockCache& pool = *store::BlockCache::Pool();
    uint64_t emptied = pool.EmptiedSlots();
    for (;;) {
      // The next leaf's bytes are asked for while this one is walked; once
      // the pass erases, the leaf after it, and the records the next
      // leaf's erases will read and free.
      const uint8_t* ahead = erasing_ ? index.HeldLeafIn(nodes_, LeafNext(slot_)) : nullptr;
      if (ahead != nullptr) {
        index.PrefetchLeafWhereHeld(nodes_, LeafNext(ahead));
        TouchErased(ahead);
      } else {
        index.PrefetchLeafIn(nodes_, LeafNext(slot_));
      }
      int16_t count = LeafCount(slot_);
      while (pos_ < count) {
        switch (TakeKeptRun(index, count, emptied)) {
          case RunEnd::kGoOn:
            break;
          case RunEnd::kCancelled:
            return Settled(LeafWalkEnd::kCancelled);
          case RunEnd::kLost:
          case RunEnd::kPastTheFile:
            return Anomaly();
        }
        if (pos_ >= count) break;
        const XrefEntry x = XrefEntryAt(slot_, pos_);
        // Next takes a record number of -1 for the end of the leaf.
        if (x.record < 0) return Anomaly();
        if (!WithinFile(index)) return Anomaly();
        counts_.Checked();
        CopyEntry(last_, x);
        has_last_ = true;
        last_erased_ = false;
        settled_ = false;
        bool resync = false;
        if (!catalogued_.Contains(x.fileNo)) {
          bool inPlace = false;
          const store::Status erased = xrefs_.DeleteWalked(x.record, leaf_, pos_, hops_, inPlace);
          // Delete takes out the entry of the record as stored, which it loads.
          if (erased != store::kOk || xrefs_.KeyNo != x.keyNo || xrefs_.FileNo != x.fileNo) {
            key_nos_exact_ = false;
          }
          ++PurgeCounters.XrefsErased;
          counts_.Erased();
          erasing_ = true;
          last_erased_ = true;
          hops_ = 0;  // as after Delete's search
          if (inPlace) {
            slot_ = index.PeekLeafRemovedFrom(leaf_);
            if (slot_ == nullptr) {
              key_nos_exact_ = false;
              return PumpThen(LeafWalkEnd::kPlain);
            }
            count = LeafCount(slot_);
            emptied = pool.EmptiedSlots();
          } else {
            // The index is where Delete left it.
            settled_ = true;
            resync = true;
          }
        } else {
          if (x.fileNo >= 0) key_nos_.Add(x.keyNo);
          ++pos_;
        }
        if (quiet_ > 0) {
          --quiet_;
        } else {
          quiet_ = view_.TakeQuietPumps(resync ? 1 : PumpsAhead(count, Room(index)));
          if (quiet_ > 0) {
            --quiet_;
          } else {
            view_.Pump();
            if (PurgeCancelled) return Settled(LeafWalkEnd::kCancelled);
            // A pump reads nothing of the store; should it have, the leaf
            // is looked up again.
            if (!resync && pool.EmptiedSlots() != emptied) {
              slot_ = index.PeekLeafIn(nodes_, leaf_);
              if (slot_ == nullptr) return Anomaly();
              count = LeafCount(slot_);
              emptied = pool.EmptiedSlots();
            }
          }
        }
        if (resync) {
          if (!TakeFromIndex(index)) {
            // After Delete emptied the last leaf the walk is at its end.
            if (index.HasNode()) key_nos_exact_ = false;
            return Settled(LeafWalkEnd::kPlain);
          }
          count = LeafCount(slot_);
          emptied = pool.EmptiedSlots();
        }
      }
      const int32_t next = LeafNext(slot_);
      if (next == store::kNone) {
        // Where the walk went on from the index, Next's last step is
        // Next's own; else it puts the cursor past the last entry, with no
        // current record.
        if (settled_) return Settled(LeafWalkEnd::kPlain);
        Settle(count, store::kNone);
        return LeafWalkEnd::kFinished;
      }
      // Next hops no more often than the file has nodes before it calls
      // the chain a loop, and reads the next leaf as ReadNode does.
      if (hops_ + 1 > index.NodeCount()) return Anomaly();
      // A leaf that nothing changed yet is read from the file's own pages
      // where the cache holds none of it.
      const uint8_t* following = index.PeekLeafIn(nodes_, next);
      if (following == nullptr) return Anomaly();
      // A chain whose links do not answer each other may pass by leaves
      // that searches find; Next follows it all the same.
      if (LeafPrevious(following) != leaf_) key_nos_exact_ = false;
      leaf_ = next;
      slot_ = following;
      pos_ = 0;
      ++hops_;
      emptied = pool.EmptiedSlots();
    }
  }

  // The walk goes on from where the index is (after Rewind or Delete).
  bool TakeFromIndex(store::IndexFile& index) {
    if (!index.HasNode()) return false;
    leaf_ = index.CurrentRecord();
    slot_ = index.PeekLeaf(leaf_);
    if (slot_ == nullptr) return false;
    pos_ = static_cast<int16_t>(index.Node().Cursor() + 1);
    hops_ = index.Hops();
    settled_ = true;
    return true;
  }

  enum class RunEnd {
    kGoOn,         // at the leaf's end or at an entry the loop in Walk takes
    kCancelled,    // Cancel seen at a pump, after the record in hand
    kLost,         // the leaf, looked up again after a pump, is gone
    kPastTheFile,  // no entry may be taken any more (WithinFile)
  };

  // Whether the walk may take one more entry: no more than the file's
  // nodes can hold (IndexFile::WalkWithinFile). A damaged tree whose
  // searches send each erase back to entries already walked would take
  // them over and over; the plain loop then stops at the same entry and
  // reports it.
  bool WithinFile(const store::IndexFile& index) const { return Room(index) > 0; }
  // The entries it may still take.
  int64_t Room(const store::IndexFile& index) const {
    return int64_t{index.NodeCount()} * store::IndexNode::CapacityFor(index.KeyLength()) -
           counts_.CheckedSoFar();
  }

  // The entries from pos_ on that stay (a record number not below 0, a
  // catalogued FileNo), each taken as the loop in Walk takes it: the
  // checked count, the KeyNo kept, its pump. The run ends at the first
  // entry that does not stay, or at the leaf's end. Each entry is decoded
  // once, and as every pump of the run is certain to come (with the one of
  // an entry to erase after it) the quiet ones are asked for together.
  RunEnd TakeKeptRun(store::IndexFile& index, int16_t& count, uint64_t& emptied) {
    constexpr int kMostEntries = store::IndexNode::kImageSize / kXrefEntrySize + 1;
    XrefEntry run[kMostEntries];
    int n = 0;
    int16_t end = pos_;
    const int64_t room = Room(index);
    if (room <= 0) return RunEnd::kPastTheFile;
    const int most = static_cast<int>(std::min<int64_t>(kMostEntries, room));
    for (; end < count && n < most; ++end) {
      const XrefEntry x = XrefEntryAt(slot_, end);
      if (x.record < 0 || !catalogued_.Contains(x.fileNo)) break;
      CopyEntry(run[n], x);
      ++n;
    }
    if (n == 0) return RunEnd::kGoOn;
    bool erasesNext = false;
    if (end < count && n < most) {
      const store::RecordNo next = XrefEntryAt(slot_, end).record;
      if (next >= 0) {
        erasesNext = true;
        xrefs_.PrefetchRecord(next);  // its erase reads the record first
      }
    }
    has_last_ = true;
    last_erased_ = false;
    settled_ = false;
    const store::BlockCache& pool = *store::BlockCache::Pool();
    for (int i = 0; i < n; ++i) {
      const XrefEntry& x = run[i];
      counts_.Checked();
      if (x.fileNo >= 0) key_nos_.Add(x.keyNo);
      ++pos_;
      if (quiet_ > 0) {
        --quiet_;
        continue;
      }
      quiet_ = view_.TakeQuietPumps(n - i + (erasesNext ? 1 : 0));
      if (quiet_ > 0) {
        --quiet_;
        continue;
      }
      CopyEntry(last_, x);
      view_.Pump();
      if (PurgeCancelled) return RunEnd::kCancelled;
      // A pump reads nothing of the store; should it have, the leaf is
      // looked up again (its bytes are the ones decoded above).
      if (pool.EmptiedSlots() != emptied) {
        slot_ = index.PeekLeafIn(nodes_, leaf_);
        if (slot_ == nullptr) return RunEnd::kLost;
        count = LeafCount(slot_);
        emptied = pool.EmptiedSlots();
      }
    }
    CopyEntry(last_, run[n - 1]);
    return RunEnd::kGoOn;
  }

  // The pumps certain to come from the record in hand on: its own and one
  // for each record of this leaf up to the next that is erased (after which
  // the walk may be moved) or that the walk leaves to Next.
  // No more than room of the records after it are taken (WithinFile).
  int32_t PumpsAhead(int16_t count, int64_t room) {
    const int32_t kMost = static_cast<int32_t>(std::min<int64_t>(16, 1 + room));
    int32_t n = 1;
    for (int16_t i = pos_; i < count && n < kMost; ++i) {
      const XrefEntry x = XrefEntryAt(slot_, i);
      if (x.record < 0) break;
      ++n;
      if (!catalogued_.Contains(x.fileNo)) {
        // Its erase reads the record first.
        xrefs_.PrefetchRecord(x.record);
        break;
      }
    }
    return n;
  }

  // The records of leaf's entries that will be erased, read where the data
  // file's pages hold them, all in one go: their cache and TLB misses then
  // overlap, one leaf before the erases load and free them one by one (a
  // prefetch would be dropped where the address misses the TLB).
  void TouchErased(const uint8_t* leaf) const {
    store::RecordNo erased[store::IndexNode::kImageSize / kXrefEntrySize];
    int n = 0;
    const int16_t count = LeafCount(leaf);
    for (int16_t i = 0; i < count && n < static_cast<int>(std::size(erased)); ++i) {
      const XrefEntry x = XrefEntryAt(leaf, i);
      if (!catalogued_.Contains(x.fileNo)) erased[n++] = x.record;
    }
    for (int i = 0; i < n; ++i) xrefs_.TouchRecord(erased[i]);
  }

  // The pump of a record whose erase left the walk without a leaf, then the
  // plain loop from where the table is.
  LeafWalkEnd PumpThen(LeafWalkEnd end) {
    Settle();
    if (quiet_ > 0) {
      --quiet_;  // the erased record's, the last one taken ahead
    } else if (view_.TakeQuietPumps(1) == 0) {
      view_.Pump();
      if (PurgeCancelled) return LeafWalkEnd::kCancelled;
    }
    return end;
  }

  LeafWalkEnd Settled(LeafWalkEnd end) {
    Settle();
    return end;
  }

  // Something the plain loop takes on from here, which may not see every
  // entry that stays (Next ends a leaf at a record of -1, reads a branch
  // as a leaf, stops at damage): the keyword numbers are not complete.
  LeafWalkEnd Anomaly() {
    key_nos_exact_ = false;
    return Settled(LeafWalkEnd::kPlain);
  }

  // The table, its index and both record buffers as the plain loop leaves
  // them after the record in hand: the cursor on it (or where its erase
  // left the cursor), current unless erased.
  void Settle() {
    Settle(static_cast<int16_t>(pos_ - 1), last_erased_ ? store::kNone : last_.record);
  }
  void Settle(int16_t cursor, store::RecordNo current) {
    if (!settled_) {
      (void)xrefs_.SettleWalk(leaf_, cursor, hops_, current);
      settled_ = true;
    }
    if (!has_last_) return;
    if (!last_erased_) {
      xrefs_.KeyNo = last_.keyNo;
      xrefs_.FileNo = last_.fileNo;
    }
    files_.FileNo = last_.fileNo;
  }

  PurgeView& view_;
  PassCounts& counts_;
  const NumberSet& catalogued_;
  NumberSet& key_nos_;
  bool& key_nos_exact_;
  catalogue::XrefTable& xrefs_;
  catalogue::FileInfoTable& files_;
  int32_t leaf_ = store::kNone;
  // The index file's nodes as the file holds them (empty: every leaf is
  // read through the cache).
  dos::FileMapping nodes_;
  const uint8_t* slot_ = nullptr;  // leaf_'s bytes, valid until the pool is called
  int16_t pos_ = 0;                // the entry to take next
  int32_t hops_ = 0;
  int32_t quiet_ = 0;  // pumps counted as made ahead
  bool settled_ = true;
  XrefEntry last_{};  // the record in hand
  bool has_last_ = false;
  bool last_erased_ = false;
  bool erasing_ = false;  // an erase was made
};

}  // namespace

LeafWalkEnd WalkXrefLeaves(PurgeView& view, PassCounts& counts, const NumberSet& catalogued,
                           NumberSet& keyNos, bool& keyNosExact) {
  return XrefLeafWalk(view, counts, catalogued, keyNos, keyNosExact).Run();
}

}  // namespace maintenance
