#include "store/DataFile.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <thread>

#include "store/BlockCache.h"
#include "store/Bytes.h"

namespace store {
namespace {

int32_t lock_retry_ms = 5000;
constexpr auto kRetryPause = std::chrono::milliseconds(20);

}  // namespace

void DataFile::SetLockRetryMillis(int32_t ms) {
  lock_retry_ms = ms;
}
int32_t DataFile::LockRetryMillis() {
  return lock_retry_ms;
}

DataFile::DataFile(std::string fileName, int16_t recordLength, AccessMode mode, OpenType openType,
                   dos::FileHandle handle)
    : file_name_(std::move(fileName)),
      mode_(mode),
      slot_size_(static_cast<int16_t>(recordLength + 2)),
      record_length_(recordLength),
      scratch_(static_cast<size_t>(recordLength) + 2) {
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
  return CachedRead(mode_, handle_, dest, offset);
}

int16_t DataFile::WriteAt(int32_t offset, std::span<const uint8_t> src) {
  BeforeWrite();
  return CachedWrite(mode_, handle_, src, offset);
}

void DataFile::AdoptHandle(dos::FileHandle h) {
  handle_ = h;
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lock_retry_ms);
  while (handle_ == dos::kNoHandle) {
    const dos::FileHandle h = dos::Files().Open(file_name_, dos::Share::kDenyReadWrite);
    if (h != dos::kNoHandle) {
      handle_ = h;
      owns_handle_ = true;
      break;
    }
    const int err = dos::Files().LastError();
    if (err == dos::kErrFileNotFound && !created_by_open_) {
      if (Create() != kOk) {
        open_failure_ = OpenFailure::kCannotCreate;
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
      open_failure_ = OpenFailure::kOther;
      return kFailed;
    }
  }
  uint8_t word[2] = {0xFF, 0xFF};
  ReadAt(0, word);
  if (bytes::GetU16(word, 0) != static_cast<uint16_t>(slot_size_)) {
    Close();
    open_failure_ = OpenFailure::kWrongSlotSize;
    return kFailed;
  }
  return kOk;
}

Status DataFile::Create() {
  Close();
  const dos::FileHandle h = dos::Files().Create(file_name_, dos::Share::kDenyReadWrite);
  if (h == dos::kNoHandle) return kFailed;
  handle_ = h;
  owns_handle_ = true;
  uint8_t header[6];
  bytes::PutU16(header, 0, static_cast<uint16_t>(slot_size_));
  bytes::PutI32(header, 2, -1);
  WriteAt(0, std::span<const uint8_t>(header, 2));
  WriteAt(kFreeHeadOffset, std::span<const uint8_t>(header + 2, 4));
  InitNewFile();
  // Closing writes the new file's cached bytes, so it is complete on disk
  // before Open looks at it.
  ReleaseHandle();
  handle_ = dos::kNoHandle;
  current_record_ = kNone;
  return kOk;
}

void DataFile::Close() {
  if (!IsOpen()) return;
  current_record_ = kNone;
  if (owns_handle_) {
    ReleaseHandle();
  }
  handle_ = dos::kNoHandle;
}

void DataFile::ReleaseHandle() {
  CloseHandle(mode_, handle_);
  handle_ = dos::kNoHandle;
}

void DataFile::FillImage() {
  std::fill(scratch_.begin(), scratch_.end(), 0);
  StoreFields(std::span<uint8_t>(scratch_).subspan(2));
  bytes::PutU16(scratch_, 0, kLiveSlot);
}

int32_t DataFile::SlotCount() const {
  if (!IsOpen()) return -1;
  const int32_t length = dos::Files().Length(handle_);
  if (length < kHeaderSize) return 0;
  return (length - kHeaderSize) / slot_size_;
}

Status DataFile::Append() {
  if (!IsOpen()) return kFailed;
  FillImage();
  uint8_t word[4];
  bytes::PutI32(word, 0, -1);
  ReadAt(kFreeHeadOffset, word);
  const int32_t head = bytes::GetI32(word, 0);
  RecordNo n;
  int32_t new_head;
  if (head >= 0) {
    uint8_t free_slot[6] = {0, 0, 0, 0, 0, 0};
    if (ValidSlot(head, slot_size_)) ReadAt(SlotOffset(head), free_slot);
    n = head;
    new_head = bytes::GetI32(free_slot, 2);
    if (mode_ == AccessMode::kDirect && bytes::GetU16(free_slot, 0) != kFreeSlot) {
      // The head names a slot that is not free: a crash came between the
      // two writes of an Append. Growing the file never overwrites a record;
      // the rest of the damaged stack is given up.
      n = SlotCount();
      new_head = ~(n + 1);
    }
  } else {
    n = ~head;
    // A data file longer than its slot count says holds a record whose
    // Append was cut short before the head was written; keep it.
    if (mode_ == AccessMode::kDirect) n = std::max(n, SlotCount());
    new_head = ~(n + 1);
  }
  if (!ValidSlot(n, slot_size_)) return kFailed;
  WriteAt(SlotOffset(n), scratch_);
  bytes::PutI32(word, 0, new_head);
  WriteAt(kFreeHeadOffset, word);
  current_record_ = n;
  return kOk;
}

Status DataFile::Rewrite() {
  if (!IsOpen() || current_record_ == kNone) return kFailed;
  if (!ValidSlot(current_record_, slot_size_)) return kFailed;
  FillImage();
  WriteAt(SlotOffset(current_record_), scratch_);
  return kOk;
}

Status DataFile::Read(RecordNo n) {
  if (!IsOpen()) return kFailed;
  current_record_ = n;
  if (n == kNone || !ValidSlot(n, slot_size_)) return kFailed;
  // A record number past the end (a damaged index) loads nothing: the
  // fields keep their values and the caller hears of it.
  if (ReadAt(SlotOffset(n), scratch_) != slot_size_) return kFailed;
  LoadFields(std::span<const uint8_t>(scratch_).subspan(2));
  return kOk;
}

Status DataFile::ReadNext() {
  if (!IsOpen()) return kFailed;
  for (;;) {
    ++current_record_;
    if (!ValidSlot(current_record_, slot_size_)) return kFailed;
    if (ReadAt(SlotOffset(current_record_), scratch_) != slot_size_) return kFailed;
    if (bytes::GetU16(scratch_, 0) != kFreeSlot) break;
  }
  LoadFields(std::span<const uint8_t>(scratch_).subspan(2));
  return kOk;
}

Status DataFile::Free() {
  if (!IsOpen() || current_record_ == kNone) return kFailed;
  if (!ValidSlot(current_record_, slot_size_)) return kFailed;
  uint8_t word[4];
  bytes::PutI32(word, 0, -1);
  ReadAt(kFreeHeadOffset, word);
  uint8_t freed[6];
  bytes::PutU16(freed, 0, kFreeSlot);
  std::copy(word, word + 4, freed + 2);
  // The slot is marked free before the head names it: a crash between the
  // two writes loses a free slot, never a live record.
  WriteAt(SlotOffset(current_record_), freed);
  bytes::PutI32(word, 0, current_record_);
  WriteAt(kFreeHeadOffset, word);
  current_record_ = kNone;
  return kOk;
}

int32_t DataFile::SlotStatus(RecordNo n) {
  if (!IsOpen() || !ValidSlot(n, slot_size_)) return -1;
  uint8_t word[2];
  if (ReadAt(SlotOffset(n), word) != 2) return -1;
  return bytes::GetU16(word, 0);
}

}  // namespace store
