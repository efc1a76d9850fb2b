// Over 600 lines on purpose: opening, the dirty mark, searching, the in-place
// insert of the scan, splitting, removal and walking all move the one node
// and cursor this index owns, and read best beside each other.
#include "store/IndexFile.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/BlockCache.h"
#include "store/Bytes.h"
#include "store/IndexFileCheck.h"
#include "store/OnOffSwitch.h"

namespace store {
namespace {

OnOffSwitch split_in_place{"FERROW_SPLIT_IN_PLACE"};
uint64_t splits_in_place = 0;

std::span<const uint8_t> ImageOf(const uint8_t* slot) {
  return {slot + 2, static_cast<size_t>(IndexNode::kImageSize)};
}
std::span<uint8_t> ImageOf(uint8_t* slot) {
  return {slot + 2, static_cast<size_t>(IndexNode::kImageSize)};
}

// What IndexNode::Store writes of a node that Load took from slot and
// changed only in its neighbours: a live status, bytes 12-13 of the image
// the kind's high half when there are no entries, zeros after the entries.
void MakeStored(uint8_t* slot, int16_t count, size_t entrySize) {
  const std::span<uint8_t> image = ImageOf(slot);
  bytes::PutU16(std::span<uint8_t>(slot, 2), 0, DataFile::kLiveSlot);
  if (count == 0) bytes::PutI32(image, 10, bytes::GetI16(image, 10));
  const size_t used =
      std::max<size_t>(IndexNode::kEntriesOffset + static_cast<size_t>(count) * entrySize, 14);
  std::memset(image.data() + used, 0, static_cast<size_t>(IndexNode::kImageSize) - used);
}

// The separator Split gives the right half of a split child: its own last
// key, or the one the child's entry carried when that lies above it (the
// parent's cursor is on that entry, LocateChild).
const uint8_t* RightSeparator(const IndexNode& parent, const uint8_t* lastKey, int16_t keyLength) {
  if (parent.CursorOnEntry() &&
      parent.CompareKey(std::span<const uint8_t>(lastKey, static_cast<size_t>(keyLength)),
                        parent.Cursor(), keyLength) < 0) {
    return parent.Key(parent.Cursor()).data();
  }
  return lastKey;
}

}  // namespace

bool IndexFile::SplitsInPlace() {
  return split_in_place.On();
}

void IndexFile::SetSplitsInPlace(bool enabled) {
  split_in_place.Set(enabled);
}

uint64_t IndexFile::SplitsMadeInPlace() {
  return splits_in_place;
}

IndexFile::IndexFile(std::string fileName, int16_t keyLength, int16_t wholeKey,
                     std::span<const int16_t> allKeyLengths)
    : DataFile(std::move(fileName), kNodeRecordLength, AccessMode::kCached, kOpenLater),
      key_length_(keyLength),
      whole_key_(wholeKey),
      node_(keyLength),
      split_node_(keyLength) {
  if (OpenChecked(allKeyLengths)) ReadPointers();
  path_depth_ = -1;
  Rewind();
}

IndexFile::IndexFile(IndexFile& first, int16_t keyLength, int16_t wholeKey, int16_t k)
    : DataFile(first.FileName(), kNodeRecordLength, AccessMode::kCached, kAdoptHandle,
               first.Handle()),
      first_(&first),
      index_no_(k),
      key_length_(keyLength),
      whole_key_(wholeKey),
      node_(keyLength),
      split_node_(keyLength) {
  assert(k >= 1 && k < kMaxIndexes);
  ++first.indexes_;
  if (!IsOpen()) return;
  if (first.Created()) InitIndex();
  ReadPointers();
  path_depth_ = -1;
}

IndexFile::~IndexFile() {
  Close();
}

void IndexFile::LoadFields(std::span<const uint8_t> image) {
  node_.Load(image);
}
void IndexFile::StoreFields(std::span<uint8_t> image) const {
  node_.Store(image);
}
void IndexFile::InitNewFile() {
  InitIndex();
}

Status IndexFile::BeforeWrite() {
  ++moves_;
  return MarkDirty();
}

Status IndexFile::MarkDirty() {
  IndexFile& owner = Owner();
  if (owner.marked_ || !owner.IsOpen()) return kOk;
  if (const Status s = owner.WriteDirtyMark(kDirtyMark); s != kOk) {
    // Without the mark on the disk no change may follow: a crash would
    // leave an index file that looks sound.
    if (&owner != this) (void)NoteFailure(s, owner.FailureText());
    return s;
  }
  owner.marked_ = true;
  return kOk;
}

bool IndexFile::DirtyMarked() const {
  return Owner().marked_;
}

// The mark bypasses the cache: it must be on the disk before any cached
// change can be, and gone only after the last one is.
Status IndexFile::WriteDirtyMark(uint32_t value) {
  uint8_t word[4];
  bytes::PutU32(word, 0, value);
  dos::FileApi& files = dos::Files();
  if (files.WriteAt(Handle(), word, 4, kDirtyMarkOffset) != 4) {
    return IoFailure("write", files.LastSystemError());
  }
  return kOk;
}

bool IndexFile::ReadDirtyMark() {
  uint8_t word[4] = {0, 0, 0, 0};
  if (dos::Files().ReadAt(Handle(), word, 4, kDirtyMarkOffset) != 4) return false;
  return bytes::GetU32(word, 0) != 0;
}

// The dirty mark goes only once every cached byte of the file is on the
// disk: a write-back refused now or earlier, or any failure met in this
// file since it was opened, leaves the mark for the next start's rebuild.
Status IndexFile::ReleaseHandle() {
  Status s = kOk;
  int error = 0;
  if (BlockCache* pool = BlockCache::Pool()) s = pool->ReleaseHandle(Handle(), &error);
  if (s != kOk) (void)IoFailure("write", error);
  if (marked_ && s == kOk && !FailedSinceOpen()) s = WriteDirtyMark(0);
  marked_ = false;
  dos::Files().Close(Handle());
  ForgetHandle();
  return s;
}

Status IndexFile::Damage(const std::string& what) {
  (void)NoteFailure(kDamaged, FileName() + " is damaged (" + what + ")");
  // The next start rebuilds a file that carries the mark.
  (void)MarkDirty();
  return Failed(kDamaged);
}

Status IndexFile::Failed(Status s) {
  Owner().SetFailedSinceOpen(true);
  return s;
}

// Opens index 0's file. Anything that cannot be trusted as this index file
// (not one at all, cut short, or left dirty by a run that did not close it)
// is started again empty, so the table rebuilds it from its data file.
bool IndexFile::OpenChecked(std::span<const int16_t> allKeyLengths) {
  created_ = false;
  if (Open() != kOk) {
    if (LastOpenFailure() != OpenFailure::kWrongSlotSize) return false;
    if (Create() != kOk || Open() != kOk) return false;
    return true;
  }
  if (created_) return true;
  bool startAgain = dos::Files().Length(Handle()) < kHeaderSize || ReadDirtyMark();
  if (!startAgain && !allKeyLengths.empty()) {
    damage_at_open_ = CheckIndexFile(Handle(), allKeyLengths);
    startAgain = !damage_at_open_.empty();
  }
  if (startAgain) {
    (void)Close();
    if (Create() != kOk || Open() != kOk) return false;
  }
  return true;
}

void IndexFile::CountNodes() {
  const int32_t length = IsOpen() ? dos::Files().Length(Handle()) : -1;
  nodes_ = length < kHeaderSize ? 0 : (length - kHeaderSize) / kHeaderSize;
}

Status IndexFile::Recreate() {
  assert(first_ == nullptr);
  (void)Close();
  (void)TakeFailure();  // whatever the old contents did is gone with them
  created_ = false;
  if (Create() != kOk || Open() != kOk) return kFailed;
  ReadPointers();
  Rewind();
  return kOk;
}

Status IndexFile::Reopen() {
  if (first_) {
    if (!first_->IsOpen()) return kFailed;
    AdoptHandle(first_->Handle());
  } else {
    // A file that lost a write-back before it was closed stays behind its
    // data file: its mark must survive this run too.
    const bool failed = FailedSinceOpen();
    if (Open() != kOk) return kFailed;
    SetFailedSinceOpen(failed);
  }
  ReadPointers();
  Rewind();
  return kOk;
}

Status IndexFile::InitIndex() {
  created_ = true;
  node_.Reset(IndexNode::kLeaf);
  if (const Status s = AppendNode(); s != kOk) return s;
  root_ = first_leaf_ = CurrentRecord();
  if (const Status s = WriteRoot(root_); s != kOk) return s;
  return WriteFirstLeaf(first_leaf_);
}

void IndexFile::ReadPointers() {
  if (first_ == nullptr) CountNodes();
  uint8_t word[4];
  bytes::PutI32(word, 0, kNone);
  ReadAt(RootOffset(), word);
  root_ = bytes::GetI32(word, 0);
  bytes::PutI32(word, 0, kNone);
  ReadAt(FirstLeafOffset(), word);
  first_leaf_ = bytes::GetI32(word, 0);
}

Status IndexFile::WriteHeaderWord(int32_t offset, int32_t value) {
  uint8_t word[4];
  bytes::PutI32(word, 0, value);
  return WriteAt(offset, word);
}

Status IndexFile::WriteRoot(int32_t n) {
  return WriteHeaderWord(RootOffset(), n);
}
Status IndexFile::WriteFirstLeaf(int32_t n) {
  return WriteHeaderWord(FirstLeafOffset(), n);
}

// Every node number comes from the file itself, so each one is checked
// before it is followed: inside the file, a node in use, a sane image.
Status IndexFile::ReadNode(int32_t n) {
  ++moves_;
  SetCurrentRecord(kNone);
  if (n < 0 || n >= Owner().nodes_) {
    return Damage("node " + std::to_string(n) + " lies outside the file's " +
                  std::to_string(Owner().nodes_) + " nodes");
  }
  if (!LoadFromFilePages(n) && Read(n) != kOk) {
    SetCurrentRecord(kNone);
    if (const Status s = TakeFailure(); s != kOk) return NoteFailure(s, FailureText());
    return Damage("node " + std::to_string(n) + " cannot be read");
  }
  if (LoadedSlotStatus() == kFreeSlot) {
    SetCurrentRecord(kNone);
    return Damage("node " + std::to_string(n) + " is free but still in use");
  }
  if (!node_.Sane()) {
    SetCurrentRecord(kNone);
    return Damage("node " + std::to_string(n) + " holds an entry count or kind out of range");
  }
  return kOk;
}

Status IndexFile::LoadNode(int32_t n) {
  path_depth_ = -1;
  return ReadNode(n);
}

Status IndexFile::RewriteNode() {
  return Rewrite();
}
Status IndexFile::AppendNode() {
  const Status s = Append();
  if (s == kOk) Owner().nodes_ = std::max(Owner().nodes_, CurrentRecord() + 1);
  return s;
}

void IndexFile::Rewind() {
  path_depth_ = -1;
  hops_ = 0;
  if (!IsOpen()) return;
  (void)ReadNode(first_leaf_);
}

RecordNo IndexFile::Find(std::span<const uint8_t> key) {
  assert(key.size() >= static_cast<size_t>(key_length_));
  path_depth_ = -1;
  hops_ = 0;
  find_status_ = kOk;
  if (!IsOpen()) return kNone;
  int32_t n = root_;
  for (;;) {
    // A deeper path than any real tree can have means the branches loop.
    if (path_depth_ + 1 >= kMaxDepth) {
      path_depth_ = -1;
      SetCurrentRecord(kNone);
      find_status_ = Damage("the branches of index " + std::to_string(index_no_) + " loop");
      return kNone;
    }
    path_[++path_depth_] = n;
    // A sound branch is searched where the cache holds it; anything else
    // (a leaf, an empty or damaged node) is loaded and checked.
    if (const int32_t child = PeekChild(n, key); child != kNone) {
      n = child;
      continue;
    }
    if (const Status s = ReadNode(n); s != kOk) {
      path_depth_ = -1;
      find_status_ = s;
      return kNone;
    }
    const int32_t r = node_.Locate(key);
    if (r != -1 && !node_.IsLeaf()) {
      n = r;
      continue;
    }
    // Insert may go on from here without a second descent as long as
    // nothing is read or written before it.
    found_at_ = moves_;
    found_key_.assign(key.begin(), key.begin() + key_length_);
    if (MatchesCurrent(key) != 0) return kNone;
    return r;
  }
}

RecordNo IndexFile::FindAtCursor(std::span<const uint8_t> key) {
  assert(key.size() >= static_cast<size_t>(key_length_));
  if (!IsOpen() || !HasNode() || !node_.IsLeaf() || !node_.CursorOnEntry() ||
      CompareKeyBytes(key.data(), node_.Key(node_.Cursor()).data(),
                      static_cast<size_t>(key_length_)) != 0) {
    return Find(key);
  }
  const int32_t leaf = CurrentRecord();
  path_depth_ = -1;
  hops_ = 0;
  find_status_ = kOk;
  for (int32_t n = root_;;) {
    if (path_depth_ + 1 >= kMaxDepth) return Find(key);
    path_[++path_depth_] = n;
    if (n == leaf) break;
    n = PeekChild(n, key);
    if (n == kNone) return Find(key);
  }
  // Find would read the leaf again here: the node in memory is its bytes.
  const uint8_t* slot = PeekNode(leaf);
  if (slot == nullptr || !node_.SameAs(std::span<const uint8_t>(
                             slot + 2, static_cast<size_t>(IndexNode::kImageSize)))) {
    return Find(key);
  }
  ++moves_;
  const int32_t r = node_.Locate(key);
  found_at_ = moves_;
  found_key_.assign(key.begin(), key.begin() + key_length_);
  if (MatchesCurrent(key) != 0) return kNone;
  return r;
}

const uint8_t* IndexFile::PeekNode(int32_t n) {
  BlockCache* pool = BlockCache::Pool();
  if (pool == nullptr || n < 0 || n >= Owner().nodes_) return nullptr;
  const uint8_t* slot = pool->Peek(Handle(), SlotOffset(n), static_cast<uint16_t>(SlotSize()));
  if (slot == nullptr) return nullptr;
  // The search will touch a handful of the node's cache lines, one after
  // the other; asking for all of them now lets their misses overlap.
  for (int32_t line = 64; line < SlotSize(); line += 64) __builtin_prefetch(slot + line);
  return PlainNode(slot) ? slot : nullptr;
}

bool IndexFile::PlainNode(const uint8_t* slot) const {
  const int16_t count = bytes::GetI16(std::span<const uint8_t>(slot, 14), 2 + 8);
  const int16_t kind = bytes::GetI16(std::span<const uint8_t>(slot, 14), 2 + 10);
  return bytes::GetU16(std::span<const uint8_t>(slot, 2), 0) != kFreeSlot && count >= 0 &&
         count <= node_.Capacity() && (kind == IndexNode::kLeaf || kind == IndexNode::kBranch);
}

const uint8_t* IndexFile::HeldNode(int32_t n) const {
  const BlockCache* pool = BlockCache::Pool();
  if (pool == nullptr || n < 0 || n >= Owner().nodes_) return nullptr;
  const uint8_t* slot = pool->Held(Handle(), SlotOffset(n), static_cast<uint16_t>(SlotSize()));
  return slot != nullptr && PlainNode(slot) ? slot : nullptr;
}

int32_t IndexFile::PeekChild(int32_t n, std::span<const uint8_t> key) {
  const uint8_t* slot = PeekNode(n);
  if (slot == nullptr) return kNone;
  const std::span<const uint8_t> image(slot, static_cast<size_t>(SlotSize()));
  const int16_t count = bytes::GetI16(image, 2 + 8);
  if (bytes::GetI16(image, 2 + 10) != IndexNode::kBranch || count <= 0) return kNone;
  const int16_t entrySize = static_cast<int16_t>(key_length_ + 4);
  const uint8_t* entries = slot + 2 + IndexNode::kEntriesOffset;
  int16_t p = IndexNode::SearchEntries(entries, count, entrySize, key.data(), key_length_);
  if (p < 0) p = static_cast<int16_t>(count - 1);  // the last child takes every greater key
  return bytes::GetI32(image, static_cast<size_t>(2 + IndexNode::kEntriesOffset + p * entrySize));
}

RecordNo IndexFile::Probe(std::span<const uint8_t> key, int32_t leafHint) {
  assert(key.size() >= static_cast<size_t>(key_length_));
  probed_at_ = ~uint64_t{0};
  found_at_ = ~uint64_t{0};
  path_depth_ = -1;
  hops_ = 0;
  find_status_ = kOk;
  last_leaf_ = kNone;
  if (!IsOpen()) return kNone;
  SetCurrentRecord(kNone);
  if (leafHint != kNone && Owner().indexes_ == 1) {
    if (const uint8_t* slot = HintedLeaf(leafHint, key)) {
      path_[++path_depth_] = leafHint;
      return EndProbe(slot, key);
    }
  }
  const int16_t entrySize = static_cast<int16_t>(key_length_ + 4);
  int32_t n = root_;
  for (;;) {
    // Anything out of the ordinary (a loop, a node the cache cannot give or
    // that is not plainly sound) is left to Find, which says what is wrong.
    if (path_depth_ + 1 >= kMaxDepth) return Find(key);
    const uint8_t* slot = PeekNode(n);
    if (slot == nullptr) return Find(key);
    path_[++path_depth_] = n;
    const std::span<const uint8_t> image(slot, static_cast<size_t>(SlotSize()));
    if (bytes::GetI16(image, 2 + 10) != IndexNode::kBranch) return EndProbe(slot, key);
    const int16_t count = bytes::GetI16(image, 2 + 8);
    if (count <= 0) return Find(key);
    const uint8_t* entries = slot + 2 + IndexNode::kEntriesOffset;
    int16_t p = IndexNode::SearchEntries(entries, count, entrySize, key.data(), key_length_);
    if (p < 0) p = static_cast<int16_t>(count - 1);
    n = bytes::GetI32(image, static_cast<size_t>(2 + IndexNode::kEntriesOffset + p * entrySize));
    NoteParent(n, path_[path_depth_]);
  }
}

void IndexFile::PrefetchNode(int32_t n, PrefetchStage stage) const {
  const BlockCache* pool = BlockCache::Pool();
  if (pool == nullptr || !IsOpen() || n < 0 || n >= Owner().nodes_) return;
  pool->PrefetchBlock(Handle(), SlotOffset(n), stage);
}

// A leaf of this tree is where the descent for a key ends when its first
// key lies below the key and its last key above it: every branch on the way
// sends both of those keys to it (the tree finds them), and a branch sends
// every key between two keys where it sends both. The same holds past the
// last key of the last leaf (every branch sends a key above all of its
// separators to its last child, as it does the leaf's first key) and below
// the first key of the first leaf. Anything else about the node (outside
// the file, free, a branch, not plainly sound, empty, the key at or past an
// end where a neighbour might take it) and the hint is not taken.
const uint8_t* IndexFile::HintedLeaf(int32_t n, std::span<const uint8_t> key) {
  const uint8_t* slot = PeekNode(n);
  if (slot == nullptr) return nullptr;
  const std::span<const uint8_t> image(slot, static_cast<size_t>(SlotSize()));
  const int16_t count = bytes::GetI16(image, 2 + 8);
  if (bytes::GetI16(image, 2 + 10) != IndexNode::kLeaf || count < 1) return nullptr;
  const size_t entrySize = static_cast<size_t>(key_length_) + 4;
  const uint8_t* first = slot + 2 + IndexNode::kEntriesOffset + 4;
  const uint8_t* last = first + static_cast<size_t>(count - 1) * entrySize;
  const size_t length = static_cast<size_t>(key_length_);
  if (CompareKeyBytes(first, key.data(), length) >= 0 && bytes::GetI32(image, 2) != kNone) {
    return nullptr;
  }
  if (CompareKeyBytes(key.data(), last, length) >= 0 && bytes::GetI32(image, 2 + 4) != kNone) {
    return nullptr;
  }
  return slot;
}

// The end of a probe in the leaf at the end of the path: the record found,
// or kNone with the place an Insert of the key goes.
RecordNo IndexFile::EndProbe(const uint8_t* slot, std::span<const uint8_t> key) {
  const int32_t n = path_[path_depth_];
  const std::span<const uint8_t> image(slot, static_cast<size_t>(SlotSize()));
  const int16_t count = bytes::GetI16(image, 2 + 8);
  const int16_t entrySize = static_cast<int16_t>(key_length_ + 4);
  const uint8_t* entries = slot + 2 + IndexNode::kEntriesOffset;
  const int16_t p = IndexNode::SearchEntries(entries, count, entrySize, key.data(), key_length_);
  if (p >= 0) {
    const int16_t length = whole_key_ ? key_length_ : static_cast<int16_t>(key_length_ - 4);
    const uint8_t* entry = entries + p * entrySize;
    if (CompareKeyBytes(key.data(), entry + 4, static_cast<size_t>(length)) == 0) {
      path_depth_ = -1;
      last_leaf_ = n;
      return bytes::GetI32(image, static_cast<size_t>(entry - slot));
    }
  }
  probed_at_ = moves_;
  probe_position_ = p < 0 ? count : p;
  BlockCache::Pool()->PrefetchForWrite(Handle(), SlotOffset(n), static_cast<uint16_t>(SlotSize()));
  if (count + 1 == node_.Capacity()) PrefetchSplit(slot);
  found_key_.assign(key.begin(), key.begin() + key_length_);
  return kNone;
}

Status IndexFile::InsertInPlace(RecordNo recordNo, std::span<const uint8_t> key) {
  probed_at_ = ~uint64_t{0};
  const int32_t n = path_[path_depth_];
  const uint8_t* peeked = PeekNode(n);
  const int16_t count =
      peeked ? bytes::GetI16(std::span<const uint8_t>(peeked, 14), 2 + 8) : int16_t{0};
  if (peeked != nullptr && count + 1 == node_.Capacity() && probe_position_ <= count) {
    if (Status s = kOk; SplitInPlace(recordNo, key, s)) return s;
  }
  // Anything else the new key fills is split the usual way.
  if (peeked == nullptr || count + 1 >= node_.Capacity() || probe_position_ > count) {
    return Insert(recordNo, key);
  }
  if (const Status s = BeforeWrite(); s != kOk) return Failed(s);
  BlockCache* pool = BlockCache::Pool();
  uint8_t* slot = pool->Modify(Handle(), SlotOffset(n), static_cast<uint16_t>(SlotSize()));
  if (slot == nullptr) return Insert(recordNo, key);
  // The bytes RewriteNode writes for the leaf with the new entry: a live
  // status, the neighbours and kind as they were, the entries, zeros after.
  const std::span<uint8_t> image(slot + 2, static_cast<size_t>(IndexNode::kImageSize));
  const size_t entrySize = static_cast<size_t>(key_length_) + 4;
  uint8_t* entries = image.data() + IndexNode::kEntriesOffset;
  uint8_t* at = entries + static_cast<size_t>(probe_position_) * entrySize;
  std::memmove(at + entrySize, at, static_cast<size_t>(count - probe_position_) * entrySize);
  bytes::PutI32(std::span<uint8_t>(at, 4), 0, recordNo);
  std::memcpy(at + 4, key.data(), static_cast<size_t>(key_length_));
  const size_t used = static_cast<size_t>(count + 1) * entrySize;
  std::memset(entries + used, 0,
              static_cast<size_t>(IndexNode::kImageSize) - IndexNode::kEntriesOffset - used);
  bytes::PutI16(image, 8, static_cast<int16_t>(count + 1));
  bytes::PutI16(image, 10, IndexNode::kLeaf);
  bytes::PutU16(std::span<uint8_t>(slot, 2), 0, kLiveSlot);
  path_depth_ = -1;
  last_leaf_ = n;
  // A write-back the file refused earlier is answered as a cached write
  // answers it.
  if (pool->Failure(Handle()) != kOk) {
    return Failed(IoFailure("write", pool->FailureErrno(Handle())));
  }
  return kOk;
}

// Insert after a Probe that missed in a leaf the key fills does: Find (the
// path used again, the leaf loaded), the full leaf rewritten, Split (the
// leaf read again, its right half appended as node r, the left half and the
// old next leaf rewritten, the parent read, edited and rewritten, or a new
// root appended over the two halves) and Find again for the key. Here the
// same bytes are made where the cache holds them: the right half straight
// into the slot its append takes, the left half, the next leaf, the parent
// and the header words in their own slots. The slots used, made Dirty and
// filled are the ones the plain steps use, make Dirty and fill, in the same
// order of filling; the index ends with the path, node, cursor and record
// of the last Find. Everything is checked before the first change: a node
// or word not held, a parent that would split too, a victim or write-back
// any step would need, and the plain steps do it all instead.
bool IndexFile::SplitInPlace(RecordNo recordNo, std::span<const uint8_t> key, Status& result) {
  BlockCache* pool = BlockCache::Pool();
  const dos::FileHandle h = Handle();
  if (!SplitsInPlace() || pool == nullptr || !pool->LargePool() || !Owner().marked_ ||
      pool->Failure(h) != kOk || pool->FreeSlots() < 2) {
    return false;
  }
  const int16_t capacity = node_.Capacity();
  const size_t entrySize = static_cast<size_t>(key_length_) + 4;
  const size_t entriesAt = 2 + IndexNode::kEntriesOffset;  // in a slot
  const uint16_t slotSize = static_cast<uint16_t>(SlotSize());

  // The path Find takes, every node on it held and plainly sound.
  std::array<int32_t, kMaxDepth> path{};
  int16_t depth = -1;
  for (int32_t n = root_;;) {
    if (depth + 1 >= kMaxDepth) return false;
    const uint8_t* slot = HeldNode(n);
    if (slot == nullptr) return false;
    // As in PeekNode: the search's misses overlap.
    for (int32_t line = 64; line < SlotSize(); line += 64) __builtin_prefetch(slot + line);
    path[++depth] = n;
    const std::span<const uint8_t> image = ImageOf(slot);
    if (bytes::GetI16(image, 10) != IndexNode::kBranch) break;
    const int16_t count = bytes::GetI16(image, 8);
    if (count <= 0) return false;
    int16_t p = IndexNode::SearchEntries(slot + entriesAt, count, static_cast<int16_t>(entrySize),
                                         key.data(), key_length_);
    if (p < 0) p = static_cast<int16_t>(count - 1);
    n = bytes::GetI32(image, IndexNode::kEntriesOffset + static_cast<size_t>(p) * entrySize);
  }
  const int32_t leaf = path[depth];
  if (leaf != path_[path_depth_]) return false;
  const uint8_t* old = HeldNode(leaf);
  const int16_t count = bytes::GetI16(ImageOf(old), 8);
  const int16_t at = probe_position_;
  if (count + 1 != capacity || at > count) return false;
  const int32_t oldNext = bytes::GetI32(ImageOf(old), 4);

  // The new nodes go where Append puts them: no free slot to reuse (that
  // reads the slot), inside the file, and nothing cached there yet.
  const uint8_t* headWord = pool->Held(h, kFreeHeadOffset, 4);
  if (headWord == nullptr) return false;
  const int32_t head = bytes::GetI32(std::span<const uint8_t>(headWord, 4), 0);
  const bool newRoot = depth == 0;
  const int32_t r = ~head;
  const int32_t last = newRoot ? r + 1 : r;
  if (head >= 0 || int64_t{kHeaderSize} + (int64_t{last} + 1) * SlotSize() > INT32_MAX) {
    return false;
  }
  for (int32_t n = r; n <= last; ++n) {
    if (pool->Overlapped(h, SlotOffset(n))) return false;
  }
  if (newRoot && pool->Held(h, RootOffset(), 4) == nullptr) return false;
  if (oldNext != kNone &&
      (HeldNode(oldNext) == nullptr ||
       std::find(path.begin(), path.begin() + depth + 1, oldNext) != path.begin() + depth + 1)) {
    return false;
  }

  // The entries of the full leaf: the old ones with the new one at its place.
  std::array<uint8_t, IndexNode::kImageSize> fresh{};
  bytes::PutI32(fresh, 0, recordNo);
  std::memcpy(fresh.data() + 4, key.data(), static_cast<size_t>(key_length_));
  const auto full = [&](int16_t i) -> const uint8_t* {
    if (i == at) return fresh.data();
    return old + entriesAt + static_cast<size_t>(i < at ? i : i - 1) * entrySize;
  };
  const int16_t half = static_cast<int16_t>(capacity / 2);
  const uint8_t* kl = full(static_cast<int16_t>(half - 1)) + 4;
  const uint8_t* kr = full(static_cast<int16_t>(capacity - 1)) + 4;
  const std::span<const uint8_t> klSpan(kl, static_cast<size_t>(key_length_));
  const std::span<const uint8_t> krSpan(kr, static_cast<size_t>(key_length_));

  // The parent as Split leaves it, or the new root; the search for the key
  // must go on from it to one of the two halves, as it does in a sound tree.
  IndexNode& upper = split_node_;
  if (newRoot) {
    upper.Reset(IndexNode::kBranch);
    (void)upper.InsertEntry(leaf, klSpan);
    (void)upper.InsertEntry(r, krSpan);
  } else {
    upper.Load(ImageOf(HeldNode(path[depth - 1])));
    LocateChild(upper, krSpan, leaf);
    std::array<uint8_t, IndexNode::kImageSize> sep{};
    std::memcpy(sep.data(), RightSeparator(upper, kr, key_length_),
                static_cast<size_t>(key_length_));
    upper.RemoveEntry(-1);
    (void)upper.InsertEntry(leaf, klSpan);
    if (upper.InsertEntry(r, std::span<const uint8_t>(
                                 sep.data(), static_cast<size_t>(key_length_))) == kNodeFull) {
      return false;
    }
  }
  const int32_t end = upper.Count() > 0 ? upper.Locate(key) : kNone;
  if (end != leaf && end != r) return false;

  // From here on nothing can fail: every step is a hit or takes a free slot.
  moves_ += 2;
  for (int16_t j = 0; j <= depth; ++j) (void)pool->Peek(h, SlotOffset(path[j]), slotSize);
  const int32_t oldPrevious = bytes::GetI32(ImageOf(old), 0);
  uint8_t* right = pool->Claim(h, SlotOffset(r), slotSize);
  {
    const std::span<uint8_t> image = ImageOf(right);
    bytes::PutU16(std::span<uint8_t>(right, 2), 0, kLiveSlot);
    bytes::PutI32(image, 0, leaf);
    bytes::PutI32(image, 4, oldNext);
    bytes::PutI16(image, 8, static_cast<int16_t>(capacity - half));
    bytes::PutI32(image, 10, IndexNode::kLeaf);
    uint8_t* to = right + entriesAt;
    // The old entries from half on (one fewer past the new one's place).
    const int16_t from = static_cast<int16_t>(at < half ? half - 1 : half);
    if (at >= half) {
      std::memcpy(to, old + entriesAt + static_cast<size_t>(half) * entrySize,
                  static_cast<size_t>(at - half) * entrySize);
      to += static_cast<size_t>(at - half) * entrySize;
      std::memcpy(to, fresh.data(), entrySize);
      to += entrySize;
      std::memcpy(to, old + entriesAt + static_cast<size_t>(at) * entrySize,
                  static_cast<size_t>(count - at) * entrySize);
    } else {
      std::memcpy(to, old + entriesAt + static_cast<size_t>(from) * entrySize,
                  static_cast<size_t>(count - from) * entrySize);
    }
    MakeStored(right, static_cast<int16_t>(capacity - half), entrySize);
  }
  int32_t rootNode = kNone;
  if (newRoot) {
    rootNode = r + 1;
    uint8_t* slot = pool->Claim(h, SlotOffset(rootNode), slotSize);
    bytes::PutU16(std::span<uint8_t>(slot, 2), 0, kLiveSlot);
    upper.Store(ImageOf(slot));
  }
  // The left half where the leaf was; its first half loses its last entry
  // to the right when the new one lands in it.
  uint8_t* left = pool->Modify(h, SlotOffset(leaf), slotSize);
  {
    const std::span<uint8_t> image = ImageOf(left);
    if (at < half) {
      uint8_t* place = left + entriesAt + static_cast<size_t>(at) * entrySize;
      std::memmove(place + entrySize, place, static_cast<size_t>(half - 1 - at) * entrySize);
      std::memcpy(place, fresh.data(), entrySize);
    }
    bytes::PutI32(image, 0, oldPrevious);
    bytes::PutI32(image, 4, r);
    bytes::PutI16(image, 8, half);
    MakeStored(left, half, entrySize);
  }
  if (oldNext != kNone) {
    uint8_t* next = pool->Modify(h, SlotOffset(oldNext), slotSize);
    bytes::PutI32(ImageOf(next), 0, r);
    MakeStored(next, bytes::GetI16(ImageOf(next), 8), entrySize);
  }
  if (newRoot) {
    bytes::PutI32(std::span<uint8_t>(pool->Modify(h, RootOffset(), 4), 4), 0, rootNode);
    root_ = rootNode;
  } else {
    uint8_t* parent = pool->Modify(h, SlotOffset(path[depth - 1]), slotSize);
    bytes::PutU16(std::span<uint8_t>(parent, 2), 0, kLiveSlot);
    upper.Store(ImageOf(parent));
  }
  bytes::PutI32(std::span<uint8_t>(pool->Modify(h, kFreeHeadOffset, 4), 4), 0,
                ~((newRoot ? rootNode : r) + 1));
  Owner().nodes_ = std::max(Owner().nodes_, (newRoot ? rootNode : r) + 1);

  NoteParent(leaf, newRoot ? rootNode : path[depth - 1]);
  NoteParent(r, newRoot ? rootNode : path[depth - 1]);

  // Where the last Find leaves the index: the path to the half with the key.
  if (newRoot) {
    path_[0] = rootNode;
    path_depth_ = 1;
  } else {
    std::copy(path.begin(), path.begin() + depth, path_.begin());
    path_depth_ = depth;
  }
  path_[path_depth_] = end;
  const uint8_t* ended = pool->Held(h, SlotOffset(end), slotSize);
  node_.Load(ImageOf(ended));
  (void)node_.Locate(key);
  SetCurrentRecord(end);
  ++moves_;
  found_at_ = moves_;
  found_key_.assign(key.begin(), key.begin() + key_length_);
  find_status_ = kOk;
  hops_ = 0;
  last_leaf_ = end;
  ++splits_in_place;
  result = kOk;
  return true;
}

int IndexFile::MatchesCurrent(std::span<const uint8_t> key) const {
  if (!HasNode() || !node_.CursorOnEntry()) return 0;
  const int16_t length = whole_key_ ? key_length_ : static_cast<int16_t>(key_length_ - 4);
  return node_.CompareKey(key, node_.Cursor(), length);
}

RecordNo IndexFile::CursorRecord() const {
  return HasNode() ? node_.CurrentEntry() : kNone;
}

std::span<const uint8_t> IndexFile::CursorKey() const {
  if (!HasNode() || !node_.CursorOnEntry()) return {};
  return node_.Key(node_.Cursor());
}

Status IndexFile::Insert(RecordNo recordNo, std::span<const uint8_t> key) {
  assert(key.size() >= static_cast<size_t>(key_length_));
  last_leaf_ = kNone;
  if (!IsOpen()) return kNotOpen;
  if (probed_at_ == moves_ && path_depth_ >= 0 &&
      std::equal(found_key_.begin(), found_key_.end(), key.begin())) {
    return InsertInPlace(recordNo, key);
  }
  probed_at_ = ~uint64_t{0};
  // A Find for the same key that nothing has followed (the table looks a
  // key up before adding it) left the leaf and the path in memory already.
  const bool descended = found_at_ == moves_ && find_status_ == kOk && HasNode() &&
                         std::equal(found_key_.begin(), found_key_.end(), key.begin());
  if (!descended) Find(key);
  if (find_status_ != kOk) return Failed(find_status_);
  if (!HasNode()) return Failed(Damage("index " + std::to_string(index_no_) + " has no leaf"));
  if (!node_.IsLeaf()) {
    return Failed(
        Damage("a search in index " + std::to_string(index_no_) + " ends in an empty branch"));
  }
  const Status s = node_.InsertEntry(recordNo, key);
  if (s == kDuplicateKey) return kDuplicateKey;
  if (s != kOk && s != kNodeFull) return Failed(Damage("a leaf refuses an entry"));
  if (const Status w = RewriteNode(); w != kOk) return Failed(w);
  if (s == kNodeFull) {
    if (const Status w = Split(); w != kOk) return Failed(w);
    // The split leaves some other node in memory; come back to the new key
    // so that the cursor and path describe it, as they do without a split.
    Find(key);
    if (find_status_ != kOk) return Failed(find_status_);
  }
  last_leaf_ = CurrentRecord();
  return kOk;
}

// Puts the cursor of a branch on the entry for child. The key is
// tried first (it finds the entry in a sound tree); the scan covers a tree
// whose separators were damaged, so a split or delete never edits the
// entry of some other child.
void IndexFile::LocateChild(IndexNode& node, std::span<const uint8_t> key, int32_t child) {
  node.Locate(key);
  if (node.CurrentEntry() == child) return;
  for (int16_t i = 0; i < node.Count(); ++i) {
    if (node.Pointer(i) == child) {
      node.SetCursor(i);
      return;
    }
  }
}

Status IndexFile::Split() {
  std::vector<uint8_t> left(IndexNode::kImageSize), right(IndexNode::kImageSize);
  std::vector<uint8_t> kl(static_cast<size_t>(key_length_)), kr(kl.size()), sep(kl.size());
  for (int16_t i = path_depth_; i >= 0; --i) {
    const int32_t c = path_[i];
    if (const Status s = ReadNode(c); s != kOk) return s;
    if (node_.Count() < 2) return Damage("a node to split holds fewer than two entries");
    node_.SplitInto(left, right);

    node_.Load(right);
    const int32_t oldNext = node_.Next();
    node_.SetPrevious(c);
    std::memcpy(kr.data(), node_.Key(static_cast<int16_t>(node_.Count() - 1)).data(), kr.size());
    if (const Status s = AppendNode(); s != kOk) return s;
    const int32_t r = CurrentRecord();

    node_.Load(left);
    node_.SetNext(r);
    std::memcpy(kl.data(), node_.Key(static_cast<int16_t>(node_.Count() - 1)).data(), kl.size());
    SetCurrentRecord(c);
    if (const Status s = RewriteNode(); s != kOk) return s;

    if (oldNext != kNone) {
      if (const Status s = ReadNode(oldNext); s != kOk) return s;
      node_.SetPrevious(r);
      if (const Status s = RewriteNode(); s != kOk) return s;
    }

    if (i == 0) {
      node_.Reset(IndexNode::kBranch);
      (void)node_.InsertEntry(c, kl);
      (void)node_.InsertEntry(r, kr);
      if (const Status s = AppendNode(); s != kOk) return s;
      root_ = CurrentRecord();
      return WriteRoot(root_);
    }

    if (const Status s = ReadNode(path_[i - 1]); s != kOk) return s;
    LocateChild(node_, kr, c);
    // The right half inherits the separator C's entry carried when that lies
    // above its last key (deletions left C's greatest keys gone): lowering
    // it would send keys between the two past this subtree and hide them.
    std::memcpy(sep.data(), RightSeparator(node_, kr.data(), key_length_), sep.size());
    node_.RemoveEntry(-1);
    (void)node_.InsertEntry(c, kl);
    const Status full = node_.InsertEntry(r, sep);
    if (const Status s = RewriteNode(); s != kOk) return s;
    if (full != kNodeFull) return kOk;
  }
  return kOk;
}

Status IndexFile::LoadAfterDelete(int32_t n) {
  path_depth_ = -1;
  if (n == kNone) {
    SetCurrentRecord(kNone);
    return kOk;
  }
  return ReadNode(n);
}

Status IndexFile::DeleteCurrent() {
  if (!IsOpen()) return kNotOpen;
  if (!HasNode()) return kFailed;
  int32_t n0 = node_.Next();
  if (!node_.CursorOnEntry()) return kFailed;
  std::vector<uint8_t> work(node_.Key(node_.Cursor()).begin(), node_.Key(node_.Cursor()).end());
  if (path_depth_ == -1) {
    Find(work);
    if (find_status_ != kOk) return Failed(find_status_);
    if (!HasNode() || !node_.CursorOnEntry() || MatchesCurrent(work) != 0) return kFailed;
    n0 = node_.Next();
  }
  const Status s = RemoveAtCursor(work, n0);
  return s == kOk ? kOk : Failed(s);
}

Status IndexFile::RemoveAtCursor(std::vector<uint8_t>& work, int32_t n0) {
  const int16_t leafLevel = path_depth_;
  for (int16_t i = path_depth_; i >= 0; --i) {
    if (node_.Count() > 0) {
      const auto last = node_.Key(static_cast<int16_t>(node_.Count() - 1));
      std::copy(last.begin(), last.end(), work.begin());
    }
    const Status removed = node_.RemoveEntry(-1);
    if (removed == kBadPosition) return kFailed;
    if (removed == kOk) {
      if (const Status s = RewriteNode(); s != kOk) return s;
      if (i == 0 && !node_.IsLeaf() && node_.Count() == 1) {
        // A root branch left with one child gives the tree up a level.
        const int32_t child = node_.Pointer(0);
        if (const Status s = Free(); s != kOk) return s;
        root_ = child;
        if (const Status s = WriteRoot(root_); s != kOk) return s;
      }
      if (i == leafLevel) return kOk;
      return LoadAfterDelete(n0);
    }
    if (i == 0) {
      if (!node_.IsLeaf()) node_.Reset(IndexNode::kLeaf);
      if (const Status s = RewriteNode(); s != kOk) return s;
      return LoadAfterDelete(n0);
    }
    const int32_t self = CurrentRecord();
    const int32_t prev = node_.Previous();
    const int32_t next = node_.Next();
    const bool leaf = node_.IsLeaf();
    if (const Status s = Free(); s != kOk) return s;
    if (prev != kNone) {
      if (const Status s = ReadNode(prev); s != kOk) return s;
      node_.SetNext(next);
      if (const Status s = RewriteNode(); s != kOk) return s;
    } else if (leaf) {
      first_leaf_ = next != kNone ? next : root_;
      if (const Status s = WriteFirstLeaf(first_leaf_); s != kOk) return s;
    }
    if (next != kNone) {
      if (const Status s = ReadNode(next); s != kOk) return s;
      node_.SetPrevious(prev);
      if (const Status s = RewriteNode(); s != kOk) return s;
    }
    if (const Status s = ReadNode(path_[i - 1]); s != kOk) return s;
    LocateChild(node_, work, self);
  }
  return kOk;
}

// A walk may move on to another leaf in one direction no more often than
// the file has nodes; a chain that goes on longer loops. A step the other
// way starts the count again.
Status IndexFile::Hop(int32_t n, int32_t direction) {
  if (direction != hop_direction_) {
    hop_direction_ = direction;
    hops_ = 0;
  }
  if (++hops_ > Owner().nodes_) {
    return Damage("the leaf chain of index " + std::to_string(index_no_) + " loops");
  }
  return ReadNode(n);
}

RecordNo IndexFile::Next() {
  if (!IsOpen() || !HasNode()) return kNone;
  for (;;) {
    const int32_t r = node_.NextEntry();
    if (r != -1) return r;
    path_depth_ = -1;
    if (node_.Next() == kNone) return kNone;
    if (Hop(node_.Next(), 1) != kOk) return kNone;
  }
}

RecordNo IndexFile::Prev() {
  if (!IsOpen() || !HasNode()) return kNone;
  for (;;) {
    const int32_t r = node_.PrevEntry();
    if (r != -1) return r;
    path_depth_ = -1;
    if (node_.Previous() == kNone) return kNone;
    if (Hop(node_.Previous(), -1) != kOk) return kNone;
    node_.SetCursor(node_.Count());
  }
}

}  // namespace store
