// One named index of a table: a B+-tree from fixed-length keys to record
// numbers, in an index file shared by all indexes of the table.
//
// The index file is a DataFile of 1022-byte records (one node per 1024-byte
// slot), read and written through the block cache. Index 0 opens and owns
// the file's handle; index k >= 1 borrows index 0's handle and must not
// outlive it. Each index owns its single in-memory IndexNode; the node's
// number is the DataFile's current record (kNone: no node loaded).
//
// Index file header (integers little-endian):
//   offset     size  field
//   0          2     slot size, always 1024
//   2          4     free-stack head, as in DataFile
//   6 + 8k     4     root node number of index k (k = 0 .. 29), signed
//   10 + 8k    4     first-leaf node number of index k, signed
//   246        774   unused, zero
//   1020       4     dirty mark: nonzero while cached changes may be missing
//                    from the file; written straight to the file before the
//                    first change after an open and cleared after the last
//                    write-back at close. Zero in a cleanly closed file.
//   1024 + 1024n     node n: 2-byte status, then the node image (IndexNode.h)
//
// Keys are unique within an index. Leaves hold (record, key) pairs in key
// order and are chained both ways; separators in branches are never lowered
// by deletions, so a separator may lie above every key left below it. For
// the same reason a split never lowers one either: the new right half's
// entry in the parent carries the greater of its own last key and the
// separator the split node's entry carried (without deletions the two are
// equal, so files built by inserts alone are as if the last key were taken).
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dos/FileMapping.h"
#include "store/DataFile.h"
#include "store/IndexNode.h"
#include "store/PrefetchStage.h"
#include "store/Status.h"

namespace store {

class IndexFile : public DataFile {
 public:
  static constexpr int16_t kNodeRecordLength = IndexNode::kImageSize;
  static constexpr int16_t kMaxIndexes = 30;
  static constexpr int16_t kMaxDepth = 32;
  static constexpr int32_t kDirtyMarkOffset = 1020;
  static constexpr uint32_t kDirtyMark = 0x54524944;  // "DIRT"

  // Index 0 of a file: opens it. A missing file, a file that is not an index
  // file (first word not 1024, or shorter than its header) and a file left
  // with the dirty mark are created anew with an empty index; Created() then
  // answers true. The file stays closed (IsOpen() false) only when it cannot
  // be opened or created; LastOpenFailure() says why.
  // With allKeyLengths (the key length of every index the file holds, this
  // one first) an existing file is also checked as CheckIndexFile does, and
  // a damaged one is created anew too; DamageFoundAtOpen() says what was
  // wrong with it.
  IndexFile(std::string fileName, int16_t keyLength, int16_t wholeKey = 1,
            std::span<const int16_t> allKeyLengths = {});
  // Index k >= 1 of the file index 0 opened; initialises its empty tree when
  // index 0 created the file. REQUIRES: 1 <= k < kMaxIndexes.
  IndexFile(IndexFile& first, int16_t keyLength, int16_t wholeKey, int16_t k);
  ~IndexFile() override;

  // Record number stored under key, or -1. Afterwards the node in memory is
  // the leaf reached, its cursor on the first key not smaller than key (or
  // after its last entry).
  RecordNo Find(std::span<const uint8_t> key);
  // Find for the key of the entry the cursor of the leaf in memory is on
  // (a walk about to delete the entry it stands on): the same answer, path,
  // cursor and failures as Find. The branches are searched as Find searches
  // them; when the descent ends in the leaf in memory and the node there is
  // what the cache holds for it, the leaf is not read again. Anything else
  // (another key, another leaf, a node that is not plainly sound) is Find.
  RecordNo FindAtCursor(std::span<const uint8_t> key);
  // Find for a caller that will either read the record found or insert the
  // key next (the table's FindOrAdd): the search reads every node, the leaf
  // too, where the cache holds it, nothing copied. The answer is Find's;
  // afterwards no node is in memory (the cursor is on no entry), and an
  // Insert of the same key with nothing read or written in between goes in
  // where the search ended, into the cached leaf itself when it has room.
  // A node that is not plainly sound sends the search the way of Find.
  // leafHint, when not kNone, is a node where the search may start instead
  // of at the root: it does when the file holds this index alone and the
  // node is a sound leaf whose first and last keys lie below and above the
  // key, where the descent is certain to end (the caller passes what
  // LastLeaf said for a neighbouring key; anything else is just not taken).
  RecordNo Probe(std::span<const uint8_t> key, int32_t leafHint = kNone);
  // The leaf that held the key of the last Probe that found it or of the
  // last Insert that stored it; kNone after anything else.
  int32_t LastLeaf() const { return last_leaf_; }
  // Asks the processor for node n's cached bytes (BlockCache::PrefetchBlock),
  // so that a Probe hinted there finds them at hand. Changes nothing.
  void PrefetchNode(int32_t n, PrefetchStage stage) const;
  // kOk, or kDuplicateKey (nothing changed); kNotOpen when the file is
  // closed, kDamaged when a node on the way is not sound, kIoError when a
  // change could not be written. Leaves the cursor on the new key (after
  // Probe: on no entry, unless the leaf had to be split).
  [[nodiscard]] Status Insert(RecordNo recordNo, std::span<const uint8_t> key);
  // Removes the entry at the cursor; the cursor then rests just before the
  // entry that followed it, so Next continues the walk. -1 without one;
  // kDamaged, kIoError as for Insert.
  [[nodiscard]] Status DeleteCurrent();
  // 0 when key equals the key at the cursor (or the cursor is on no entry),
  // else the nonzero comparison result.
  int MatchesCurrent(std::span<const uint8_t> key) const;
  // Record number at the cursor, or -1.
  RecordNo CursorRecord() const;
  // Key at the cursor; empty when the cursor is on no entry.
  std::span<const uint8_t> CursorKey() const;
  // Record numbers of the neighbouring entries in key order, or -1. Find,
  // Next, Prev, Rewind and LoadNode answer a record or node; when one of
  // them stops at a damaged node (or a chain that loops) the failure is
  // kept for TakeFailure.
  RecordNo Next();
  RecordNo Prev();
  // First leaf in memory, cursor before its first entry.
  void Rewind();
  // Puts the cursor of the node in memory (the leaf a walk is in) on entry
  // position, where Next stops when it walks there entry by entry: for a
  // walk that reads a leaf's entries from Node() and comes back to the
  // index for a change or for the next leaf. REQUIRES: HasNode(),
  // 0 <= position < Node().Count().
  void MoveCursorInNode(int16_t position) {
    assert(HasNode() && position >= 0 && position < node_.Count());
    node_.SetCursor(position);
  }

  // Writes the dirty mark to the file now unless it is already there. The
  // table calls it before changing its data file so that a crash at any
  // point leaves an index file that is rebuilt at the next start; kIoError
  // when the mark could not be written, and then nothing may change.
  [[nodiscard]] Status MarkDirty();
  bool DirtyMarked() const;
  // Keeps the dirty mark on the disk when the file is closed, so the next
  // start rebuilds it: the table calls it when a change failed half-way
  // and the indexes may no longer match the data file.
  void KeepDirtyMark() { Owner().SetFailedSinceOpen(true); }

  // Index 0: reopens the file after Close (same checks as construction, but
  // a bad file is reported, not recreated). Index k: takes index 0's handle.
  Status Reopen();
  // Index 0: throws the file's contents away and starts it again with an
  // empty index (Created() true); indexes constructed on it afterwards
  // start empty too.
  Status Recreate();

  // Whether an Insert after Probe that fills a leaf splits it on the cached
  // bytes (on unless FERROW_SPLIT_IN_PLACE=0 in the environment); the files
  // and the cache end the same either way.
  static bool SplitsInPlace();
  static void SetSplitsInPlace(bool enabled);
  // Splits made that way in this process (for tests and benchmarks).
  static uint64_t SplitsMadeInPlace();

  int16_t KeyLength() const { return key_length_; }
  bool Created() const { return created_; }
  // Why the file found at construction was started again (empty when it
  // was sound, missing, or left dirty).
  const std::string& DamageFoundAtOpen() const { return damage_at_open_; }
  int32_t Root() const { return root_; }
  int32_t FirstLeaf() const { return first_leaf_; }
  int16_t PathDepth() const { return path_depth_; }
  int32_t PathAt(int16_t level) const { return path_[level]; }
  const IndexNode& Node() const { return node_; }
  bool HasNode() const { return CurrentRecord() != kNone; }
  // Loads node n into memory (cursor before its first entry). -1 when it
  // cannot be read. For checks and tools; the path is dropped.
  Status LoadNode(int32_t n);

  // ---- A walk along the leaves in place (IndexWalk.cpp) ----
  // For a caller that reads each leaf's entries where the cache holds them
  // (the purge's pass over every cross reference) and hands the index back
  // to Next and DeleteCurrent only where it must: it keeps the leaf and
  // position itself and puts the index where Next would have left it
  // (WalkedTo) before anything else looks at it.
  //
  // The cached slot of node n (its status word, then the node image) when
  // n is a leaf that ReadNode would load: inside the file, in use, a sane
  // count and kind. nullptr for anything else. Valid until the next call on
  // the pool.
  const uint8_t* PeekLeaf(int32_t n);
  // The same for a look ahead of the walk: the bytes only where a slot of
  // the pool already holds node n, which is not touched (nothing is read
  // and nothing changes); nullptr otherwise. Valid until the next call on
  // the pool.
  const uint8_t* HeldLeaf(int32_t n) const;
  // The index as Next leaves it once it delivered entry cursor of leaf n
  // (-1: before its first, Count(): past its last), having moved hops
  // leaves along the chain since the last Rewind or Find. kOk, or the
  // failure of loading n (kept, as Next keeps it).
  Status WalkedTo(int32_t n, int16_t cursor, int32_t hops);
  // Leaves moved along the chain since the last Rewind or Find; a walk
  // that moves more often than NodeCount() loops (Next stops with damage).
  int32_t Hops() const { return hops_; }
  int32_t NodeCount() const { return Owner().nodes_; }
  // For a walk from Rewind to the end that changes the index on the way:
  // every change searches from the root, which starts Next's loop guard
  // afresh, so a walk going round a damaged tree would never end. False
  // once the walk has delivered more entries than the file's nodes can
  // hold, which no walk of a sound tree does; the damage is then reported
  // (ReportError, the dirty mark kept so the next start rebuilds the file)
  // and the walk must stop.
  bool WalkWithinFile(int64_t delivered) {
    return delivered <= int64_t{NodeCount()} * IndexNode::CapacityFor(key_length_) ||
           WalkGoesRound();
  }
  // Find(key) followed by DeleteCurrent, for a key that the walk holds at
  // entry position of leaf, naming record r, when it is certain that the
  // search ends on that very entry and the leaf keeps an entry: the entry
  // is taken out of the cached leaf, which ends byte for byte as
  // DeleteCurrent writes it. Certain means: the file holds this index
  // alone, every branch on the way has its keys in strictly rising order
  // and sends the key to the leaf (keys between the same separators as one
  // searched before need no descent again while nothing but these removals
  // changed the file), and the leaf's own search lands on position with key
  // and record equal. removed is false, and nothing changed, when any of it
  // does not hold (the caller then searches plainly). kIoError as for
  // DeleteCurrent.
  [[nodiscard]] Status RemoveWalked(std::span<const uint8_t> key, RecordNo r, int32_t leaf,
                                    int16_t position, bool& removed);
  // PeekLeaf(leaf) for the walk just after RemoveWalked took an entry out
  // of leaf: the slot the removal wrote, while the pool still holds the
  // leaf there and nothing else read or wrote a node (IndexRemovals.cpp).
  const uint8_t* PeekLeafRemovedFrom(int32_t leaf);
  // True once a descent of RemoveWalked met a branch out of order or ended
  // in a leaf other than the walked one: the tree's searches and its leaf
  // chain disagree (separators damaged), so what a walk saw is not what
  // searches find.
  bool WalkMetDisagreement() const { return walk_disagreed_; }
  void ForgetWalkDisagreement() { walk_disagreed_ = false; }
  // The walk's mapping of this file (MapNodes; nullptr: none) for
  // RemoveWalked: a node of the descent, or the leaf, of which the pool
  // holds nothing is read there (as PeekLeafIn reads it), and the leaf's
  // new bytes are written whole into the slot the pool gives a write of it
  // (BlockCache::Claim) instead of reading it into the pool first. The
  // caller keeps the mapping until it sets nullptr again.
  void WalkOver(const dos::FileMapping* nodes) { walk_nodes_ = nodes; }

  // ---- Leaves read from the file's own pages (IndexMapping.cpp) ----
  // For a walk that only reads most leaves (the purge's pass over every
  // cross reference with little to erase): they are taken straight from
  // a mapping of the file instead of being copied into the cache.
  //
  // The nodes the file holds on the disk now, mapped for reading; empty
  // when they cannot be (dos::FileMapping). The caller owns it and drops it
  // before the file is closed.
  dos::FileMapping MapNodes() const;
  // PeekLeaf's answer for node n, from nodes (MapNodes of this file) when
  // the mapping reaches the node and no live slot of the cache overlaps
  // it: the file then holds its newest bytes, the ones a read would cache,
  // and nothing is read into the cache. Else PeekLeaf's own (the cache is
  // the truth for every byte it holds, Dirty ones included). Valid until
  // the next call on the pool or the index.
  const uint8_t* PeekLeafIn(const dos::FileMapping& nodes, int32_t n);
  // Asks the processor for what PeekLeafIn of n will read (the cached
  // bytes when the mapping does not reach n). Changes nothing.
  void PrefetchLeafIn(const dos::FileMapping& nodes, int32_t n) const;
  // What PeekLeafIn of n would give, for a look ahead: the pool's bytes
  // only where it already holds the node (HeldLeaf), else the file's own
  // pages; nullptr for anything PeekLeafIn would not give as a leaf, or
  // that only a read of the pool could give. Changes nothing.
  const uint8_t* HeldLeafIn(const dos::FileMapping& nodes, int32_t n) const;
  // The mapping (MapNodes of this file; nullptr: none) every node that is
  // loaded into memory (by Next, Find, Rewind, ...) is taken from while
  // the pool holds none of it, instead of being read into the pool: for a
  // walk along leaves it will not change. The caller keeps the mapping
  // until it sets nullptr again.
  void LoadNodesFrom(const dos::FileMapping* nodes) { load_nodes_ = nodes; }
  // Asks the processor for node n's bytes where PeekLeafIn will find them:
  // the pool's slot when the pool holds any of the node, else the file's
  // pages. Changes nothing.
  void PrefetchLeafWhereHeld(const dos::FileMapping& nodes, int32_t n) const;

 protected:
  void LoadFields(std::span<const uint8_t> image) override;
  void StoreFields(std::span<uint8_t> image) const override;
  void InitNewFile() override;
  Status BeforeWrite() override;
  Status ReleaseHandle() override;

 private:
  int32_t RootOffset() const { return 6 + 8 * index_no_; }
  int32_t FirstLeafOffset() const { return RootOffset() + 4; }
  Status InitIndex();
  void ReadPointers();
  void CountNodes();
  Status WriteRoot(int32_t n);
  Status WriteFirstLeaf(int32_t n);
  Status WriteHeaderWord(int32_t offset, int32_t value);
  Status ReadNode(int32_t n);
  // The child a search for key goes on to from node n when n is a sound
  // branch with entries, read where the cache holds it; kNone otherwise.
  int32_t PeekChild(int32_t n, std::span<const uint8_t> key);
  // The cached bytes of node n's slot when n lies in the file, is in use
  // and holds a sane count and kind; nullptr otherwise (or without a pool).
  const uint8_t* PeekNode(int32_t n);
  // Whether a node's slot bytes are ones PeekNode hands out: in use, a
  // sane count and kind.
  bool PlainNode(const uint8_t* slot) const;
  // Probe's steps: node n's cached bytes when a search for key certainly
  // ends in that leaf, else nullptr; and the search in the leaf at the end
  // of the path.
  const uint8_t* HintedLeaf(int32_t n, std::span<const uint8_t> key);
  RecordNo EndProbe(const uint8_t* slot, std::span<const uint8_t> key);
  // Insert after Probe: the key goes into the cached leaf at the place the
  // probe found, the leaf's bytes as RewriteNode would write them.
  Status InsertInPlace(RecordNo recordNo, std::span<const uint8_t> key);
  // InsertInPlace for a key that fills its leaf: the leaf is split where
  // the cache holds it, and the file, the cache and this index end exactly
  // as the plain Insert (Find, RewriteNode, Split, Find) leaves them. It
  // does so only when none of that can reach the disk or evict: a large
  // pool with room, every node and header word it changes held, the file
  // marked dirty, no write-back refused, no free slot to reuse, a sound
  // leaf whose parent takes the new separator without splitting (or no
  // parent: a new root). Answers false, with nothing changed, otherwise.
  bool SplitInPlace(RecordNo recordNo, std::span<const uint8_t> key, Status& result);
  // The cached bytes of node n when PeekNode would answer them, without
  // counting a use.
  const uint8_t* HeldNode(int32_t n) const;
  Status RewriteNode();
  Status AppendNode();
  bool OpenChecked(std::span<const int16_t> allKeyLengths);
  bool ReadDirtyMark();
  Status WriteDirtyMark(uint32_t value);
  Status Split();
  static void LocateChild(IndexNode& node, std::span<const uint8_t> key, int32_t child);
  Status LoadAfterDelete(int32_t n);
  Status RemoveAtCursor(std::vector<uint8_t>& work, int32_t n0);
  Status Hop(int32_t n, int32_t direction);
  // RemoveWalked's descent: whether a search for key ends in leaf, by the
  // bounds of the last descent or by a new one.
  bool DescentEndsIn(std::span<const uint8_t> key, int32_t leaf);
  bool WithinWalkBounds(std::span<const uint8_t> key) const;
  // Notes the damage (kept for TakeFailure), marks the file for a rebuild
  // at the next start and answers kDamaged.
  Status Damage(const std::string& what);
  // WalkWithinFile's report of a walk going round; false.
  bool WalkGoesRound();
  // Any failure keeps the file's dirty mark at close; answers s.
  Status Failed(Status s);
  IndexFile& Owner() { return first_ ? *first_ : *this; }
  const IndexFile& Owner() const { return first_ ? *first_ : *this; }

  IndexFile* first_ = nullptr;  // index 0 of the file; nullptr for index 0 itself
  int16_t index_no_ = 0;
  int16_t key_length_;
  int16_t whole_key_;
  bool created_ = false;
  std::string damage_at_open_;
  bool marked_ = false;  // index 0 only: the dirty mark is on the disk
  int16_t indexes_ = 1;  // index 0 only: indexes constructed on the file
  int32_t nodes_ = 0;    // index 0 only: nodes in the file, on the disk or cached
  int32_t hops_ = 0;     // leaves the walk moved to in one direction since Rewind / Find
  int32_t hop_direction_ = 0;
  Status find_status_ = kOk;           // the last Find's failure, if any
  uint64_t moves_ = 0;                 // nodes read and writes made by this index
  uint64_t found_at_ = ~uint64_t{0};   // moves_ when the last Find ended in a leaf
  std::vector<uint8_t> found_key_;     // the key of that Find
  uint64_t probed_at_ = ~uint64_t{0};  // moves_ when the last Probe missed in a leaf
  int16_t probe_position_ = 0;         // where its key goes in that leaf
  int32_t last_leaf_ = kNone;
  int32_t root_ = kNone;
  int32_t first_leaf_ = kNone;
  std::array<int32_t, kMaxDepth> path_{};
  int16_t path_depth_ = -1;
  IndexNode node_;
  IndexNode split_node_;  // SplitInPlace's parent or new root, as Split edits it
  // What RemoveWalked knows of the branches while moves_ is walk_moves_
  // (nothing else read or wrote a node since): the leaf its last descent
  // reached, the keys between which a search goes there, and the branches
  // on the way found in rising order, by level.
  uint64_t walk_moves_ = ~uint64_t{0};
  int32_t walk_leaf_ = kNone;
  bool walk_has_low_ = false, walk_has_high_ = false;
  std::vector<uint8_t> walk_low_, walk_high_;
  std::array<int32_t, kMaxDepth> walk_sorted_{};
  // The last descent level by level: the child it took at each branch and
  // the bounds of all levels down to there; walk_levels_ of them hold.
  struct WalkLevel {
    int32_t child = kNone;
    bool has_low = false, has_high = false;
    std::vector<uint8_t> low, high;
  };
  std::array<WalkLevel, kMaxDepth> walk_path_{};
  int16_t walk_levels_ = 0;
  bool walk_disagreed_ = false;
  // While moves_ is walk_moves_: the leaf the last removal changed, and
  // the leaf whose keys' order was looked at (rising strictly or not).
  int32_t walk_removed_leaf_ = kNone;
  const uint8_t* walk_removed_slot_ = nullptr;  // its slot in the pool
  int32_t walk_ordered_leaf_ = kNone;
  bool walk_leaf_rises_ = false;
  const dos::FileMapping* walk_nodes_ = nullptr;
  const dos::FileMapping* load_nodes_ = nullptr;  // LoadNodesFrom
  // Loads node n from load_nodes_ as Read(n) would load it, when the
  // mapping reaches it and the pool holds none of it; false otherwise.
  bool LoadFromFilePages(int32_t n);
  // PeekNode of n, from walk_nodes_ where the pool holds none of it.
  const uint8_t* PeekNodeWalked(int32_t n);
  // Whether a peek of node n reads it from nodes (the mapping reaches it
  // and the pool holds none of it); REQUIRES a pool. The node's bytes
  // there when PlainNode (and a leaf, with leaf), else nullptr.
  bool InFilePages(const dos::FileMapping& nodes, int32_t n) const;
  const uint8_t* NodeInFilePages(const dos::FileMapping& nodes, int32_t n, bool leaf) const;
  bool InWalkMapping(const uint8_t* slot) const;

  // ---- Asking ahead for what a split will touch (IndexSplitAhead.cpp) ----
  // The node a descent of this index last went through to reach node n, or
  // kNone. Only ever a guess for a look ahead: a split searches its own way
  // down, and a parent split or removed since leaves a stale one.
  int32_t GuessedParent(int32_t n) const {
    return n >= 0 && static_cast<size_t>(n) < parents_.size() ? parents_[n] : kNone;
  }
  void NoteParent(int32_t child, int32_t parent) {
    if (child < 0) return;
    if (static_cast<size_t>(child) >= parents_.size()) GrowParents(child);
    parents_[child] = parent;
  }
  void GrowParents(int32_t child);
  // For a probe that missed in leaf n (slot: its cached bytes) with the key
  // filling it: the Insert to follow splits it (SplitInPlace), so the
  // processor is asked now for the leaf's parent as last seen, its next
  // leaf, and the slot and bucket entry a new node takes. Changes nothing.
  void PrefetchSplit(const uint8_t* slot) const;
  std::vector<int32_t> parents_;  // GuessedParent, by node number
  // RemoveWalked's look at the leaf (IndexRemovals.cpp): its bytes as
  // PeekLeafIn / PeekLeaf give them, and whether Find's search in it ends
  // at position.
  const uint8_t* LeafToRemoveFrom(int32_t leaf);
  bool LeafSearchEndsAt(int32_t leaf, const uint8_t* entries, int16_t count,
                        std::span<const uint8_t> key, int16_t position);
};

}  // namespace store
