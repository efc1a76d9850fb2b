#include "store/WriteBehind.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "store/ErrorReporter.h"
#include "store/OnOffSwitch.h"

namespace store {
namespace {

int batch_depth = 0;
uint64_t pending_writes = 0;  // pending writes made so far, for their order
OnOffSwitch batches_enabled{"FERROW_WRITE_BATCH"};
std::vector<WriteBehind*>& Registry() {
  static std::vector<WriteBehind*> files;
  return files;
}

int32_t HeadWord(const uint8_t* head) {
  return static_cast<int32_t>(static_cast<uint32_t>(head[0]) | static_cast<uint32_t>(head[1]) << 8 |
                              static_cast<uint32_t>(head[2]) << 16 |
                              static_cast<uint32_t>(head[3]) << 24);
}

bool Overlap(int32_t a, size_t an, int32_t b, size_t bn) {
  return static_cast<int64_t>(a) < static_cast<int64_t>(b) + static_cast<int64_t>(bn) &&
         static_cast<int64_t>(b) < static_cast<int64_t>(a) + static_cast<int64_t>(an);
}

}  // namespace

WriteBehind::~WriteBehind() {
  (void)Closing();
}

bool WriteBehind::Batching() const {
  return batch_depth > 0 && WriteBatchesEnabled();
}

bool WriteBatchesEnabled() {
  return batches_enabled.On();
}

void SetWriteBatchesEnabled(bool enabled) {
  (void)CommitWrites();
  batches_enabled.Set(enabled);
}

void WriteBehind::Opened(dos::FileHandle h, bool shared) {
  handle_ = h;
  shared_ = shared;
  pages_.Drop();
  length_ = -1;
  head_known_ = false;
  head_pending_ = false;
  disk_counts_slots_ = false;
}

Status WriteBehind::Closing() {
  const Status s = handle_ == dos::kNoHandle ? kOk : Flush();
  if (registered_) {
    auto& files = Registry();
    files.erase(std::remove(files.begin(), files.end(), this), files.end());
    registered_ = false;
  }
  Opened(dos::kNoHandle);
  return s;
}

// A write the file refused: what memory says about the file is read from
// the file again.
int16_t WriteBehind::Failed(int16_t got) {
  pages_.Drop();
  lost_ = true;
  last_error_ = dos::Files().LastSystemError();
  length_ = -1;
  head_known_ = false;
  disk_counts_slots_ = false;
  return got;
}

int WriteBehind::Truncate(int32_t length) {
  // The cut is made even when the pending writes failed: it only takes
  // bytes off the end. The failure is still the answer.
  const bool flushed = Flush() == kOk;
  pages_.Drop();
  length_ = -1;
  const int cut = dos::Files().Truncate(handle_, length);
  return flushed ? cut : -1;
}

int32_t WriteBehind::Length() {
  if (shared_) return dos::Files().Length(handle_);
  if (length_ < 0 && handle_ != dos::kNoHandle) length_ = dos::Files().Length(handle_);
  return length_;
}

Status WriteBehind::LoadHead() {
  if (head_known_) return kOk;
  if (dos::Files().ReadAt(handle_, head_, 4, kHeadOffset) != 4) return kFailed;
  head_known_ = true;
  disk_counts_slots_ = HeadWord(head_) < 0;
  return kOk;
}

bool WriteBehind::FromPending(int32_t offset, std::span<uint8_t> dest, bool& overlaps) const {
  overlaps = false;
  const Extent* only = nullptr;
  for (const Extent& e : pending_) {
    if (!Overlap(e.offset, e.bytes.size(), offset, dest.size())) continue;
    if (only != nullptr) {
      overlaps = true;
      return false;
    }
    only = &e;
  }
  if (only == nullptr) return false;
  if (offset < only->offset ||
      static_cast<int64_t>(offset) + static_cast<int64_t>(dest.size()) >
          static_cast<int64_t>(only->offset) + static_cast<int64_t>(only->bytes.size())) {
    overlaps = true;
    return false;
  }
  std::memcpy(dest.data(), only->bytes.data() + (offset - only->offset), dest.size());
  return true;
}

int16_t WriteBehind::Read(int32_t offset, std::span<uint8_t> dest) {
  const uint32_t n = static_cast<uint32_t>(dest.size());
  if (shared_) return static_cast<int16_t>(dos::Files().ReadAt(handle_, dest.data(), n, offset));
  if (offset == kHeadOffset && n == 4) {
    if (LoadHead() != kOk) {
      return static_cast<int16_t>(dos::Files().ReadAt(handle_, dest.data(), n, offset));
    }
    std::memcpy(dest.data(), head_, 4);
    return 4;
  }
  // A held page has the latest bytes of its range, newer than any pending
  // extent over them (a write that a page took in is not pending).
  if (pages_.Read(handle_, offset, dest, false)) return static_cast<int16_t>(n);
  // A read that needs pending bytes in the file first fails when they could
  // not be written: the file would answer with what it held before them.
  if (head_pending_ && Overlap(offset, n, kHeadOffset, 4) && Flush() != kOk) return -1;
  if (!pending_.empty()) {
    bool overlaps = false;
    if (FromPending(offset, dest, overlaps)) return static_cast<int16_t>(n);
    if (overlaps && Flush() != kOk) return -1;
  }
  // Nothing pending overlaps the bytes asked for; a page is filled from the
  // file only while nothing is pending (the head word may be, but for the
  // first page only).
  if (pages_.Read(handle_, offset, dest, pending_.empty(), head_pending_ || frozen_head_pending_)) {
    return static_cast<int16_t>(n);
  }
  // The file itself must hold what the pages took in.
  if (pages_.HasDirty() && Flush() != kOk) return -1;
  return static_cast<int16_t>(dos::Files().ReadAt(handle_, dest.data(), n, offset));
}

void WriteBehind::Register() {
  last_write_ = ++pending_writes;
  if (registered_) return;
  auto& files = Registry();
  if (files.size() == 1) files.front()->Freeze();
  files.push_back(this);
  registered_ = true;
}

void WriteBehind::Freeze() {
  frozen_ = pending_.size();
  frozen_head_pending_ = head_pending_;
  std::memcpy(frozen_head_, head_, 4);
  head_pending_ = false;
}

void WriteBehind::Pend(int32_t offset, std::span<const uint8_t> src) {
  Register();
  if (pending_.size() > frozen_) {
    Extent& last = pending_.back();
    const int64_t end = static_cast<int64_t>(last.offset) + static_cast<int64_t>(last.bytes.size());
    if (offset == end) {
      last.bytes.insert(last.bytes.end(), src.begin(), src.end());
      pending_bytes_ += src.size();
      return;
    }
    if (offset >= last.offset && offset + static_cast<int64_t>(src.size()) <= end) {
      std::memcpy(last.bytes.data() + (offset - last.offset), src.data(), src.size());
      return;
    }
  }
  pending_.push_back(Extent{offset, std::vector<uint8_t>(src.begin(), src.end())});
  pending_bytes_ += src.size();
}

int16_t WriteBehind::Write(int32_t offset, std::span<const uint8_t> src) {
  const uint32_t n = static_cast<uint32_t>(src.size());
  if (shared_) return static_cast<int16_t>(dos::Files().WriteAt(handle_, src.data(), n, offset));
  const int32_t before = Length();
  if (before >= 0) length_ = std::max<int64_t>(before, static_cast<int64_t>(offset) + n);
  // Pages take in only the writes of a file they can hold whole, so a dirty
  // page never stands in the way of another one.
  if (Batching() && !Overlap(offset, n, kHeadOffset, 4) && before >= 0 &&
      before <= ReadCache::kHeldBytes && pages_.Absorb(offset, src)) {
    Register();
    return static_cast<int16_t>(n);
  }
  pages_.Patch(offset, src);
  if (offset == kHeadOffset && n == 4) {
    std::memcpy(head_, src.data(), 4);
    head_known_ = true;
    if (Batching()) {
      Register();
      head_pending_ = true;
      return 4;
    }
    const int32_t got = dos::Files().WriteAt(handle_, src.data(), n, offset);
    if (got != static_cast<int32_t>(n)) return Failed(static_cast<int16_t>(got));
    // An owed head (see WriteOut) is now on the disk.
    head_pending_ = false;
    disk_counts_slots_ = HeadWord(head_) < 0;
    return 4;
  }
  if (Overlap(offset, n, kHeadOffset, 4)) {
    // A write over the head word that is not the head word alone: make what
    // is pending, then forget the head until it is read again.
    if (Flush() != kOk) return -1;
    head_known_ = false;
  }
  // While pages are held a walk reads all over the file, and every read
  // would look through a long pending list: a write the pages did not take
  // goes to the file at once (the head word still waits for the commit).
  if (Batching() && !(pages_.Holding() && pending_.empty())) {
    Pend(offset, src);
    if (pending_bytes_ > kMaxPendingBytes && Flush() != kOk) return -1;
    return static_cast<int16_t>(n);
  }
  const int32_t got = dos::Files().WriteAt(handle_, src.data(), n, offset);
  return got == static_cast<int32_t>(n) ? static_cast<int16_t>(n)
                                        : Failed(static_cast<int16_t>(got));
}

Status WriteBehind::Flush() {
  return FlushAll(false);
}

Status WriteBehind::FlushAll(bool commit) {
  const bool head = head_pending_ || frozen_head_pending_;
  head_pending_ = false;
  return WriteOut(pending_.size(), head ? head_ : nullptr, true, commit);
}

Status WriteBehind::FlushFrozen() {
  return WriteOut(frozen_, frozen_head_pending_ ? frozen_head_ : nullptr, false, true);
}

// Makes the first `extents` pending writes, then with pages what the held
// pages took in (a page holds the latest bytes of all its range, so it goes
// after the extents), then the head word when given; they leave the pending
// list, failed or not.
//
// A batch's commit owes a head word that only counts the file's slots when
// the one on the disk counts them too (neither names a free slot): the
// file's length says all it says (a direct-access Append goes by the length
// then), so the word stays pending, as the latest one, until the file is
// closed, a read or a write outside a batch needs it on the disk, or it
// names a free slot. One write fewer for every file a scan records; a crash
// leaves a head that counts fewer slots than the file holds, which Open
// sets from the length (every record kept), as after a crash between an
// Append's two writes.
Status WriteBehind::WriteOut(size_t extents, const uint8_t* head, bool pages, bool commit) {
  frozen_ = 0;
  frozen_head_pending_ = false;
  if (handle_ == dos::kNoHandle) return kOk;
  bool failed = false;
  for (size_t i = 0; i < extents && !failed; ++i) {
    const Extent& e = pending_[i];
    const uint32_t n = static_cast<uint32_t>(e.bytes.size());
    failed = dos::Files().WriteAt(handle_, e.bytes.data(), n, e.offset) != static_cast<int32_t>(n);
  }
  for (size_t i = 0; i < extents; ++i) pending_bytes_ -= pending_[i].bytes.size();
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(extents));
  if (!failed && pages && !pages_.WriteDirty(handle_)) failed = true;
  if (!failed && head != nullptr) {
    if (commit && disk_counts_slots_ && HeadWord(head) < 0) {
      head_pending_ = true;
    } else if (dos::Files().WriteAt(handle_, head, 4, kHeadOffset) != 4) {
      failed = true;
    } else {
      disk_counts_slots_ = HeadWord(head) < 0;
    }
  }
  if (failed) {
    (void)Failed(-1);
    return kIoError;
  }
  return kOk;
}

WriteBatch::WriteBatch() {
  ++batch_depth;
}

WriteBatch::~WriteBatch() {
  (void)Commit();
}

Status WriteBatch::Commit() {
  if (!open_) return kOk;
  open_ = false;
  if (--batch_depth > 0) return kOk;
  return CommitWrites();
}

Status CommitWrites() {
  Status result = kOk;
  auto& files = Registry();
  std::vector<WriteBehind*> committing;
  committing.swap(files);
  const auto report = [](WriteBehind* f) {
    const int error = f->LastError();
    ReportError("Cannot write " + f->file_name_ + ": " +
                (error != 0 ? std::strerror(error) : "the disk took only part of it"));
  };
  if (committing.size() > 1 && committing.front()->FlushFrozen() != kOk) {
    result = kIoError;
    report(committing.front());
  }
  std::stable_sort(
      committing.begin(), committing.end(),
      [](const WriteBehind* a, const WriteBehind* b) { return a->last_write_ < b->last_write_; });
  for (WriteBehind* f : committing) {
    f->registered_ = false;
    if (f->FlushAll(true) == kOk) continue;
    result = kIoError;
    report(f);
  }
  return result;
}

}  // namespace store
