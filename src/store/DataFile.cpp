#include "store/DataFile.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <thread>

#include "store/BlockCache.h"
#include "store/Bytes.h"
#include "store/DataFileRepair.h"
#include "store/ErrorReporter.h"

namespace store {
namespace {

int32_t lock_retry_ms = 5000;
constexpr auto kRetryPause = std::chrono::milliseconds(20);

}  // namespace

void DataFile::SetLockRetryMillis(int32_t ms) {
  lock_retry_ms = ms;
}

DataFile::DataFile(std::string fileName, int16_t recordLength, AccessMode mode, OpenType openType,
                   dos::FileHandle handle)
    : file_name_(std::move(fileName)),
      mode_(mode),
      slot_size_(static_cast<int16_t>(recordLength + 2)),
      record_length_(recordLength),
      scratch_(static_cast<size_t>(recordLength) + 2),
      direct_(file_name_) {
  BlockCache::AddFileObject();
  if (openType == kOpenNow) {
    (void)Open();
  } else if (openType == kAdoptHandle) {
    AdoptHandle(handle);
  }
}

DataFile::~DataFile() {
  Close();
  BlockCache::RemoveFileObject();
}

void DataFile::LoadFields(std::span<const uint8_t>) {}
void DataFile::StoreFields(std::span<uint8_t>) const {}
void DataFile::InitNewFile() {}

int16_t DataFile::ReadAt(int32_t offset, std::span<uint8_t> dest) {
  if (mode_ == AccessMode::kDirect) return direct_.Read(offset, dest);
  return CachedRead(mode_, handle_, dest, offset);
}

Status DataFile::WriteAt(int32_t offset, std::span<const uint8_t> src) {
  if (const Status before = BeforeWrite(); before != kOk) return before;
  const int16_t taken = mode_ == AccessMode::kDirect ? direct_.Write(offset, src)
                                                     : CachedWrite(mode_, handle_, src, offset);
  if (taken != static_cast<int16_t>(src.size())) {
    return IoFailure("write", dos::Files().LastSystemError());
  }
  // A cached write only changes memory; a write-back the file refused
  // earlier (this write's victim, say) is answered here.
  if (mode_ == AccessMode::kCached) {
    if (BlockCache* pool = BlockCache::Pool(); pool && pool->Failure(handle_) != kOk) {
      return IoFailure("write", pool->FailureErrno(handle_));
    }
  }
  return kOk;
}

Status DataFile::NoteFailure(Status status, std::string text) {
  if (status == kIoError) failed_since_open_ = true;
  if (pending_failure_ == kOk) {
    pending_failure_ = status;
    failure_text_ = std::move(text);
  }
  return status;
}

Status DataFile::IoFailure(const char* action, int error) {
  std::string reason = error != 0 ? std::strerror(error) : "the disk took only part of it";
  return NoteFailure(kIoError, "Cannot " + std::string(action) + " " + file_name_ + ": " + reason);
}

Status DataFile::TakeFailure() {
  const Status s = pending_failure_;
  pending_failure_ = kOk;
  return s;
}

uint16_t DataFile::LoadedSlotStatus() const {
  return bytes::GetU16(scratch_, 0);
}

void DataFile::AdoptHandle(dos::FileHandle h) {
  handle_ = h;
  direct_.Opened(h, true);
  owns_handle_ = false;
  current_record_ = kNone;
}

// Record numbers come from index entries and free-stack links, which a
// damaged file can make anything; a slot must lie inside a 32-bit file.
static bool ValidSlot(RecordNo n, int16_t slotSize) {
  return n >= 0 &&
         DataFile::kHeaderSize + static_cast<int64_t>(n) * slotSize + slotSize <= INT32_MAX;
}

Status DataFile::Open() {
  if (IsOpen()) return kOk;
  open_failure_ = OpenFailure::kNone;
  created_by_open_ = false;
  mended_by_open_ = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lock_retry_ms);
  while (handle_ == dos::kNoHandle) {
    const dos::FileHandle h = dos::Files().Open(file_name_, dos::Share::kDenyReadWrite);
    if (h != dos::kNoHandle) {
      handle_ = h;
      owns_handle_ = true;
      direct_.Opened(h);
      break;
    }
    const int err = dos::Files().LastError();
    if (err == dos::kErrFileNotFound && !created_by_open_) {
      if (Create() != kOk) {
        open_failure_ = dos::Files().LastError() == dos::kErrNoPermission
                            ? OpenFailure::kNoPermission
                            : OpenFailure::kCannotCreate;
        return kFailed;
      }
      created_by_open_ = true;
    } else if (err == dos::kErrAccessDenied) {
      // Another program holds the file; it may let go soon, but not forever.
      if (std::chrono::steady_clock::now() >= deadline) {
        open_failure_ = OpenFailure::kHeldByOtherProgram;
        return kFailed;
      }
      std::this_thread::sleep_for(kRetryPause);
    } else {
      // No permission is answered at once: waiting cannot change it.
      open_failure_ = err == dos::kErrNotRegularFile ? OpenFailure::kNotRegularFile
                      : err == dos::kErrNoPermission ? OpenFailure::kNoPermission
                                                     : OpenFailure::kOther;
      return kFailed;
    }
  }
  failed_since_open_ = false;
  uint8_t word[2] = {0xFF, 0xFF};
  ReadAt(0, word);
  if (bytes::GetU16(word, 0) != static_cast<uint16_t>(slot_size_)) {
    Close();
    open_failure_ = OpenFailure::kWrongSlotSize;
    return kFailed;
  }
  if (mode_ == AccessMode::kDirect) MendAtOpen();
  return kOk;
}

// What a torn Append or a cut leaves behind is set right before anything
// reads the file: its records are all kept, nothing is invented.
void DataFile::MendAtOpen() {
  const DataFileFindings found = ExamineDataFile(handle_, slot_size_, false);
  if (found.Sound()) return;
  mended_by_open_ = true;
  for (const std::string& line : MendDataFile(handle_, slot_size_, file_name_, found, false)) {
    ReportRepair(line);
  }
  // The mend wrote past memory's view of the file: read it again.
  direct_.Opened(handle_);
}

Status DataFile::Create() {
  Close();
  const dos::FileHandle h = dos::Files().Create(file_name_, dos::Share::kDenyReadWrite);
  if (h == dos::kNoHandle) return kFailed;
  handle_ = h;
  owns_handle_ = true;
  failed_since_open_ = false;
  direct_.Opened(h);
  uint8_t header[6];
  bytes::PutU16(header, 0, static_cast<uint16_t>(slot_size_));
  bytes::PutI32(header, 2, -1);
  Status s = WriteAt(0, std::span<const uint8_t>(header, 2));
  if (s == kOk) s = WriteAt(kFreeHeadOffset, std::span<const uint8_t>(header + 2, 4));
  if (s == kOk) InitNewFile();
  // Closing writes the new file's cached bytes, so it is complete on disk
  // before Open looks at it.
  const bool failed = failed_since_open_;
  (void)ReleaseHandle();
  handle_ = dos::kNoHandle;
  current_record_ = kNone;
  if (failed || failed_since_open_) {
    // A header that did not reach the disk would be refused by every later
    // Open; a file that is not there is created again instead.
    (void)dos::Files().Delete(file_name_);
    return kFailed;
  }
  return kOk;
}

Status DataFile::Close() {
  if (!IsOpen()) return kOk;
  current_record_ = kNone;
  Status s = kOk;
  if (direct_.Closing() != kOk) s = IoFailure("write", dos::Files().LastSystemError());
  if (owns_handle_) {
    const Status released = ReleaseHandle();
    if (s == kOk) s = released;
  }
  handle_ = dos::kNoHandle;
  return s;
}

Status DataFile::ReleaseHandle() {
  // Writes a batch kept pending go first, then the handle is closed.
  const Status pending =
      direct_.Closing() == kOk ? kOk : IoFailure("write", dos::Files().LastSystemError());
  int error = 0;
  Status s = CloseHandle(mode_, handle_, &error);
  if (s != kOk) (void)IoFailure("write", error);
  if (s == kOk) s = pending;
  handle_ = dos::kNoHandle;
  return s;
}

void DataFile::FillImage() {
  std::fill(scratch_.begin(), scratch_.end(), 0);
  StoreFields(std::span<uint8_t>(scratch_).subspan(2));
  bytes::PutU16(scratch_, 0, kLiveSlot);
}

int32_t DataFile::SlotCount() const {
  if (!IsOpen()) return -1;
  const int32_t length =
      mode_ == AccessMode::kDirect ? direct_.Length() : dos::Files().Length(handle_);
  if (length < kHeaderSize) return 0;
  return (length - kHeaderSize) / slot_size_;
}

Status DataFile::Append() {
  AppendPlan plan;
  if (const Status s = PlanAppend(plan); s != kOk) return s;
  return CommitAppend(plan);
}

Status DataFile::PlanAppend(AppendPlan& plan) {
  if (!IsOpen()) return kNotOpen;
  uint8_t word[4];
  bytes::PutI32(word, 0, -1);
  if (ReadAt(kFreeHeadOffset, word) != 4) return IoFailure("read", dos::Files().LastSystemError());
  const int32_t head = bytes::GetI32(word, 0);
  // A data file's length is the truth about its slots (the cache may hold
  // index nodes the disk has not seen yet, so index files trust the head).
  plan.oldLength = mode_ == AccessMode::kDirect ? direct_.Length() : -1;
  if (mode_ == AccessMode::kDirect && plan.oldLength < 0) {
    return IoFailure("read", dos::Files().LastSystemError());
  }
  const int32_t slots =
      plan.oldLength < kHeaderSize ? 0 : (plan.oldLength - kHeaderSize) / slot_size_;
  std::fill(std::begin(plan.freeSlot), std::end(plan.freeSlot), 0);
  plan.reused = false;
  if (head >= 0) {
    if (ValidSlot(head, slot_size_)) ReadAt(SlotOffset(head), plan.freeSlot);
    plan.n = head;
    plan.newHead = bytes::GetI32(plan.freeSlot, 2);
    plan.reused = true;
    if (mode_ == AccessMode::kDirect &&
        (bytes::GetU16(plan.freeSlot, 0) != kFreeSlot || head >= slots)) {
      // The head names a slot that is not free (or not there): a crash came
      // between the two writes of an Append, or the file is damaged.
      // Growing the file never overwrites a record; the rest of the damaged
      // stack is given up.
      plan.n = slots;
      plan.newHead = ~(plan.n + 1);
      plan.reused = false;
    }
  } else {
    // In a data file the length decides: a head that counts more slots
    // than the file holds (a file cut short) must not leave a gap of zero
    // "records", and a longer file holds a record whose Append was cut
    // short before the head was written, which is kept.
    plan.n = mode_ == AccessMode::kDirect ? slots : ~head;
    plan.newHead = ~(plan.n + 1);
  }
  if (!ValidSlot(plan.n, slot_size_)) return NoteFailure(kFailed, FileName() + " is full");
  return kOk;
}

Status DataFile::CommitAppend(const AppendPlan& plan) {
  if (!IsOpen()) return kNotOpen;
  FillImage();
  Status s = WriteAt(SlotOffset(plan.n), scratch_);
  if (s == kOk) {
    uint8_t word[4];
    bytes::PutI32(word, 0, plan.newHead);
    s = WriteAt(kFreeHeadOffset, word);
  }
  if (s != kOk) {
    UndoAppend(plan.n, plan.reused, plan.freeSlot, plan.oldLength);
    current_record_ = kNone;
    return s;
  }
  current_record_ = plan.n;
  return kOk;
}

// The bytes an Append followed by a Free of the same record leave, written
// without the record ever being live: the slot with status free, its link
// and the rest of the image, then the head naming it.
Status DataFile::CommitAppendFreed(const AppendPlan& plan) {
  if (!IsOpen()) return kNotOpen;
  FillImage();
  bytes::PutU16(scratch_, 0, kFreeSlot);
  const int32_t link = plan.reused ? bytes::GetI32(plan.freeSlot, 2) : plan.newHead;
  bytes::PutI32(scratch_, 2, link);
  Status s = WriteAt(SlotOffset(plan.n), scratch_);
  if (s == kOk) {
    uint8_t word[4];
    bytes::PutI32(word, 0, plan.n);
    s = WriteAt(kFreeHeadOffset, word);
  }
  current_record_ = kNone;
  return s;
}

// Puts a data file back as it was before a failed Append: a grown file is
// cut back to its old length, a reused free slot gets its free mark and
// link again. Index files need nothing: they keep their dirty mark and are
// rebuilt.
void DataFile::UndoAppend(RecordNo n, bool reused, std::span<const uint8_t> freeSlot,
                          int32_t oldLength) {
  if (mode_ != AccessMode::kDirect) return;
  // An undo that fails too is noted with the file's failures (the first
  // one's text stays): the file keeps its failed mark, so its indexes stay
  // marked for a rebuild and the next open examines it.
  if (!reused) {
    if (direct_.Length() > oldLength && direct_.Truncate(oldLength) != 0) {
      (void)IoFailure("write", dos::Files().LastSystemError());
    }
    return;
  }
  if (direct_.Write(SlotOffset(n), freeSlot) != static_cast<int16_t>(freeSlot.size())) {
    (void)IoFailure("write", dos::Files().LastSystemError());
  }
}

Status DataFile::Rewrite() {
  if (!IsOpen()) return kNotOpen;
  if (current_record_ == kNone) return kFailed;
  if (!ValidSlot(current_record_, slot_size_)) return kFailed;
  FillImage();
  return WriteAt(SlotOffset(current_record_), scratch_);
}

Status DataFile::Read(RecordNo n) {
  if (!IsOpen()) return kFailed;
  current_record_ = n;
  if (n == kNone || !ValidSlot(n, slot_size_)) return kFailed;
  // A record number past the end (a damaged index) loads nothing: the
  // fields keep their values and the caller hears of it.
  const int16_t got = ReadAt(SlotOffset(n), scratch_);
  if (got < 0) return IoFailure("read", dos::Files().LastSystemError());
  if (got != slot_size_) return kFailed;
  LoadFields(std::span<const uint8_t>(scratch_).subspan(2));
  return kOk;
}

void DataFile::LoadSlot(RecordNo n, std::span<const uint8_t> slot) {
  assert(slot.size() == scratch_.size());
  current_record_ = n;
  std::copy(slot.begin(), slot.end(), scratch_.begin());
  LoadFields(std::span<const uint8_t>(scratch_).subspan(2));
}

Status DataFile::ReadNext() {
  if (!IsOpen()) return kFailed;
  for (;;) {
    ++current_record_;
    if (!ValidSlot(current_record_, slot_size_)) return kFailed;
    const int16_t got = ReadAt(SlotOffset(current_record_), scratch_);
    if (got < 0) return IoFailure("read", dos::Files().LastSystemError());
    if (got != slot_size_) return kFailed;
    if (bytes::GetU16(scratch_, 0) != kFreeSlot) break;
  }
  LoadFields(std::span<const uint8_t>(scratch_).subspan(2));
  return kOk;
}

Status DataFile::Free() {
  if (!IsOpen() || current_record_ == kNone) return kFailed;
  if (!ValidSlot(current_record_, slot_size_)) return kFailed;
  const RecordNo n = current_record_;
  current_record_ = kNone;
  uint8_t word[4];
  bytes::PutI32(word, 0, -1);
  if (ReadAt(kFreeHeadOffset, word) != 4) return IoFailure("read", dos::Files().LastSystemError());
  // Data files keep the slot's first bytes to put back should the head
  // not be written; index files are rebuilt instead, and their cache sees
  // only the traffic it always did.
  uint8_t old[6] = {0, 0, 0, 0, 0, 0};
  const bool direct = mode_ == AccessMode::kDirect;
  if (direct && ReadAt(SlotOffset(n), old) != 6) {
    return IoFailure("read", dos::Files().LastSystemError());
  }
  uint8_t freed[6];
  bytes::PutU16(freed, 0, kFreeSlot);
  std::copy(word, word + 4, freed + 2);
  // The slot is marked free before the head names it: a crash between the
  // two writes loses a free slot, never a live record.
  if (const Status s = WriteAt(SlotOffset(n), freed); s != kOk) return s;
  bytes::PutI32(word, 0, n);
  if (const Status s = WriteAt(kFreeHeadOffset, word); s != kOk) {
    // The record stays: its slot gets its old first bytes back (a refusal
    // of that too is noted with the file's failures, as in UndoAppend).
    if (direct && direct_.Write(SlotOffset(n), old) != static_cast<int16_t>(sizeof old)) {
      (void)IoFailure("write", dos::Files().LastSystemError());
    }
    return s;
  }
  return kOk;
}

int32_t DataFile::SlotStatus(RecordNo n) {
  if (!IsOpen() || !ValidSlot(n, slot_size_)) return -1;
  uint8_t word[2];
  if (ReadAt(SlotOffset(n), word) != 2) return -1;
  return bytes::GetU16(word, 0);
}

int32_t DataFile::ReadSlots(RecordNo first, std::span<uint8_t> dest) {
  if (!IsOpen() || first < 0) return -1;
  const size_t slot = static_cast<size_t>(slot_size_);
  // A read answers at most INT16_MAX bytes; each one takes whole slots.
  const size_t perRead = static_cast<size_t>(INT16_MAX) / slot * slot;
  int32_t slots = 0;
  for (size_t at = 0; at + slot <= dest.size();) {
    const RecordNo n = first + slots;
    if (!ValidSlot(n, slot_size_)) break;
    // Slot offsets stay within 32 bits, as for ValidSlot.
    const int64_t room = (int64_t{INT32_MAX} - SlotOffset(n)) / slot_size_ * slot_size_;
    const size_t length =
        std::min({perRead, dest.size() / slot * slot - at, static_cast<size_t>(room)});
    const int16_t got = ReadAt(SlotOffset(n), dest.subspan(at, length));
    if (got < 0) return -1;
    slots += static_cast<int32_t>(static_cast<size_t>(got) / slot);
    if (static_cast<size_t>(got) != length) break;
    at += length;
  }
  return slots;
}

std::string OpenFailureText(const std::string& fileName, OpenFailure failure) {
  std::string text;
  switch (failure) {
    case OpenFailure::kHeldByOtherProgram:
      text = "Cannot open " + fileName +
             ": another program is using it (is Ferrow running in this folder?).";
      break;
    case OpenFailure::kNoPermission:
      text = "Cannot open " + fileName + ": no permission.";
      break;
    case OpenFailure::kWrongSlotSize:
      text = "Cannot open " + fileName + ": it was written for another record length.";
      break;
    case OpenFailure::kCannotCreate:
      text = "Cannot create " + fileName + ".";
      break;
    case OpenFailure::kNotRegularFile:
      text = "Cannot open " + fileName + ": it is not a regular file.";
      break;
    default:
      text = "Cannot open " + fileName + ".";
      break;
  }
  return text;
}

}  // namespace store
