#include "store/IndexFile.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "store/BlockCache.h"
#include "store/Bytes.h"

namespace store {

IndexFile::IndexFile(std::string fileName, int16_t keyLength, int16_t wholeKey)
    : DataFile(std::move(fileName), kNodeRecordLength, AccessMode::kCached, kOpenLater),
      key_length_(keyLength),
      whole_key_(wholeKey),
      node_(keyLength) {
  if (OpenChecked()) ReadPointers();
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
      node_(keyLength) {
  assert(k >= 1 && k < kMaxIndexes);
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

void IndexFile::BeforeWrite() {
  MarkDirty();
}

void IndexFile::MarkDirty() {
  IndexFile& owner = Owner();
  if (owner.marked_ || !owner.IsOpen()) return;
  owner.marked_ = true;
  owner.WriteDirtyMark(kDirtyMark);
}

bool IndexFile::DirtyMarked() const {
  return Owner().marked_;
}

// The mark bypasses the cache: it must be on the disk before any cached
// change can be, and gone only after the last one is.
void IndexFile::WriteDirtyMark(uint32_t value) {
  uint8_t word[4];
  bytes::PutU32(word, 0, value);
  dos::Files().WriteAt(Handle(), word, 4, kDirtyMarkOffset);
}

bool IndexFile::ReadDirtyMark() {
  uint8_t word[4] = {0, 0, 0, 0};
  if (dos::Files().ReadAt(Handle(), word, 4, kDirtyMarkOffset) != 4) return false;
  return bytes::GetU32(word, 0) != 0;
}

void IndexFile::ReleaseHandle() {
  if (BlockCache* pool = BlockCache::Pool()) pool->ReleaseHandle(Handle());
  if (marked_) {
    WriteDirtyMark(0);
    marked_ = false;
  }
  dos::Files().Close(Handle());
  ForgetHandle();
}

// Opens index 0's file. Anything that cannot be trusted as this index file
// (not one at all, cut short, or left dirty by a run that did not close it)
// is started again empty, so the table rebuilds it from its data file.
bool IndexFile::OpenChecked() {
  created_ = false;
  if (Open() != kOk) {
    if (LastOpenFailure() != OpenFailure::kWrongSlotSize) return false;
    if (Create() != kOk || Open() != kOk) return false;
    return true;
  }
  if (created_) return true;
  if (dos::Files().Length(Handle()) < kHeaderSize || ReadDirtyMark()) {
    Close();
    if (Create() != kOk || Open() != kOk) return false;
  }
  return true;
}

Status IndexFile::Recreate() {
  assert(first_ == nullptr);
  Close();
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
  } else if (Open() != kOk) {
    return kFailed;
  }
  ReadPointers();
  Rewind();
  return kOk;
}

void IndexFile::InitIndex() {
  created_ = true;
  node_.Reset(IndexNode::kLeaf);
  if (AppendNode() != kOk) return;
  root_ = first_leaf_ = CurrentRecord();
  WriteRoot(root_);
  WriteFirstLeaf(first_leaf_);
}

void IndexFile::ReadPointers() {
  uint8_t word[4];
  bytes::PutI32(word, 0, kNone);
  ReadAt(RootOffset(), word);
  root_ = bytes::GetI32(word, 0);
  bytes::PutI32(word, 0, kNone);
  ReadAt(FirstLeafOffset(), word);
  first_leaf_ = bytes::GetI32(word, 0);
}

void IndexFile::WriteHeaderWord(int32_t offset, int32_t value) {
  uint8_t word[4];
  bytes::PutI32(word, 0, value);
  WriteAt(offset, word);
}

void IndexFile::WriteRoot(int32_t n) {
  WriteHeaderWord(RootOffset(), n);
}
void IndexFile::WriteFirstLeaf(int32_t n) {
  WriteHeaderWord(FirstLeafOffset(), n);
}

Status IndexFile::ReadNode(int32_t n) {
  if (Read(n) != kOk) {
    SetCurrentRecord(kNone);
    return kFailed;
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
  return Append();
}

void IndexFile::Rewind() {
  path_depth_ = -1;
  if (!IsOpen()) return;
  ReadNode(first_leaf_);
}

RecordNo IndexFile::Find(std::span<const uint8_t> key) {
  assert(key.size() >= static_cast<size_t>(key_length_));
  path_depth_ = -1;
  if (!IsOpen()) return kNone;
  int32_t n = root_;
  for (;;) {
    // A deeper path than any real tree can have means the branches loop.
    if (path_depth_ + 1 >= kMaxDepth) {
      path_depth_ = -1;
      SetCurrentRecord(kNone);
      return kNone;
    }
    path_[++path_depth_] = n;
    if (ReadNode(n) != kOk) {
      path_depth_ = -1;
      return kNone;
    }
    const int32_t r = node_.Locate(key);
    if (r != -1 && !node_.IsLeaf()) {
      n = r;
      continue;
    }
    if (MatchesCurrent(key) != 0) return kNone;
    return r;
  }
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
  if (!IsOpen()) return kFailed;
  Find(key);
  if (!HasNode()) return kFailed;
  const Status s = node_.InsertEntry(recordNo, key);
  if (s == kDuplicateKey) return kDuplicateKey;
  if (s != kOk && s != kNodeFull) return kFailed;
  (void)RewriteNode();
  if (s == kNodeFull) {
    Split();
    // The split leaves some other node in memory; come back to the new key
    // so that the cursor and path describe it, as they do without a split.
    Find(key);
  }
  return kOk;
}

// Puts the cursor of the branch in memory on the entry for child. The key is
// tried first (it finds the entry in a sound tree); the scan covers a tree
// whose separators were damaged, so a split or delete never edits the
// entry of some other child.
void IndexFile::LocateChild(std::span<const uint8_t> key, int32_t child) {
  node_.Locate(key);
  if (node_.CurrentEntry() == child) return;
  for (int16_t i = 0; i < node_.Count(); ++i) {
    if (node_.Pointer(i) == child) {
      node_.SetCursor(i);
      return;
    }
  }
}

void IndexFile::Split() {
  std::vector<uint8_t> left(IndexNode::kImageSize), right(IndexNode::kImageSize);
  std::vector<uint8_t> kl(static_cast<size_t>(key_length_)), kr(kl.size()), sep(kl.size());
  for (int16_t i = path_depth_; i >= 0; --i) {
    const int32_t c = path_[i];
    if (ReadNode(c) != kOk) return;
    node_.SplitInto(left, right);

    node_.Load(right);
    const int32_t old_next = node_.Next();
    node_.SetPrevious(c);
    std::memcpy(kr.data(), node_.Key(static_cast<int16_t>(node_.Count() - 1)).data(), kr.size());
    if (AppendNode() != kOk) return;
    const int32_t r = CurrentRecord();

    node_.Load(left);
    node_.SetNext(r);
    std::memcpy(kl.data(), node_.Key(static_cast<int16_t>(node_.Count() - 1)).data(), kl.size());
    SetCurrentRecord(c);
    (void)RewriteNode();

    if (old_next != kNone && ReadNode(old_next) == kOk) {
      node_.SetPrevious(r);
      (void)RewriteNode();
    }

    if (i == 0) {
      node_.Reset(IndexNode::kBranch);
      (void)node_.InsertEntry(c, kl);
      (void)node_.InsertEntry(r, kr);
      if (AppendNode() != kOk) return;
      root_ = CurrentRecord();
      WriteRoot(root_);
      return;
    }

    if (ReadNode(path_[i - 1]) != kOk) return;
    LocateChild(kr, c);
    // The right half inherits the separator C's entry carried when that lies
    // above its last key (deletions left C's greatest keys gone): lowering
    // it would send keys between the two past this subtree and hide them.
    std::memcpy(sep.data(), kr.data(), sep.size());
    if (node_.CursorOnEntry() && node_.CompareKey(kr, node_.Cursor(), key_length_) < 0) {
      std::memcpy(sep.data(), node_.Key(node_.Cursor()).data(), sep.size());
    }
    node_.RemoveEntry(-1);
    (void)node_.InsertEntry(c, kl);
    const Status s = node_.InsertEntry(r, sep);
    (void)RewriteNode();
    if (s != kNodeFull) return;
  }
}

void IndexFile::LoadAfterDelete(int32_t n) {
  path_depth_ = -1;
  if (n == kNone) {
    SetCurrentRecord(kNone);
    return;
  }
  ReadNode(n);
}

Status IndexFile::DeleteCurrent() {
  if (!IsOpen() || !HasNode()) return kFailed;
  int32_t n0 = node_.Next();
  if (!node_.CursorOnEntry()) return kFailed;
  std::vector<uint8_t> work(node_.Key(node_.Cursor()).begin(), node_.Key(node_.Cursor()).end());
  if (path_depth_ == -1) {
    Find(work);
    if (!HasNode() || !node_.CursorOnEntry() || MatchesCurrent(work) != 0) return kFailed;
    n0 = node_.Next();
  }
  const int16_t leaf_level = path_depth_;
  for (int16_t i = path_depth_; i >= 0; --i) {
    if (node_.Count() > 0) {
      const auto last = node_.Key(static_cast<int16_t>(node_.Count() - 1));
      std::copy(last.begin(), last.end(), work.begin());
    }
    const Status s = node_.RemoveEntry(-1);
    if (s == kBadPosition) return kFailed;
    if (s == kOk) {
      (void)RewriteNode();
      if (i == 0 && !node_.IsLeaf() && node_.Count() == 1) {
        // A root branch left with one child gives the tree up a level.
        const int32_t child = node_.Pointer(0);
        Free();
        root_ = child;
        WriteRoot(root_);
      }
      if (i == leaf_level) return kOk;
      LoadAfterDelete(n0);
      return kOk;
    }
    if (i == 0) {
      if (!node_.IsLeaf()) node_.Reset(IndexNode::kLeaf);
      (void)RewriteNode();
      LoadAfterDelete(n0);
      return kOk;
    }
    const int32_t self = CurrentRecord();
    const int32_t prev = node_.Previous();
    const int32_t next = node_.Next();
    const bool leaf = node_.IsLeaf();
    Free();
    if (prev != kNone) {
      if (ReadNode(prev) == kOk) {
        node_.SetNext(next);
        (void)RewriteNode();
      }
    } else if (leaf) {
      first_leaf_ = next != kNone ? next : root_;
      WriteFirstLeaf(first_leaf_);
    }
    if (next != kNone && ReadNode(next) == kOk) {
      node_.SetPrevious(prev);
      (void)RewriteNode();
    }
    if (ReadNode(path_[i - 1]) != kOk) return kFailed;
    LocateChild(work, self);
  }
  return kOk;
}

RecordNo IndexFile::Next() {
  if (!IsOpen() || !HasNode()) return kNone;
  for (;;) {
    const int32_t r = node_.NextEntry();
    if (r != -1) return r;
    path_depth_ = -1;
    if (node_.Next() == kNone) return kNone;
    if (ReadNode(node_.Next()) != kOk) return kNone;
  }
}

RecordNo IndexFile::Prev() {
  if (!IsOpen() || !HasNode()) return kNone;
  for (;;) {
    const int32_t r = node_.PrevEntry();
    if (r != -1) return r;
    path_depth_ = -1;
    if (node_.Previous() == kNone) return kNone;
    if (ReadNode(node_.Previous()) != kOk) return kNone;
    node_.SetCursor(node_.Count());
  }
}

}  // namespace store
