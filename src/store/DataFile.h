// A file of fixed-size record slots behind a 1024-byte header.
//
// Records are addressed by record number; freed slots go on a stack in the
// file and are reused last-freed-first before the file grows. The class knows
// nothing of a record's fields: a derived class moves a record image between
// the file and its own fields through LoadFields / StoreFields. Index files
// use the same format with 1022-byte records (their nodes).
//
// The object owns its name copy and, unless it adopted the handle of another
// object (open type kAdoptHandle), its file handle.
//
// File format (integers little-endian):
//   offset               size       field
//   0                    2          slot size (record length + 2), unsigned;
//                                   Open refuses a file whose word differs
//   2                    4          free-stack head, signed: >= 0 record number
//                                   of the most recently freed slot; < 0 the
//                                   complement of the slot count (-1: no slots)
//   6                    1018       not used by data files (index files keep
//                                   their per-index pointers here)
//   1024 + n * slot      slot size  slot of record n
// Slot:
//   0                    2          status: 0 live, 1 free (anything but 1 is live)
//   2                    rec. len   live: the record image from StoreFields
//   2                    4          free: link to the next free slot, with the
//                                   meaning of the header's free-stack head
// A new data file is 6 bytes long; freeing a slot writes only its first 6.
//
// Failures: every operation that writes answers whether the bytes reached
// the file (kIoError when not) and keeps the first failure since it was
// last taken (TakeFailure) with a one-line text naming the file and the
// reason, for the owner to report. An Append that cannot write its whole
// slot and the new head leaves the file as it was. Open mends what a torn
// Append or a cut leaves behind in a direct-access data file: a tail that is
// not a whole slot is cut off, and a free-stack head that disagrees with the
// file's length is set from the length (DataFileRepair.h); each mend is said
// through ReportRepair.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dos/FileApi.h"
#include "store/FileAccess.h"
#include "store/Status.h"
#include "store/WriteBehind.h"

namespace store {

// How the constructor treats the file.
enum OpenType : int16_t {
  kOpenNow = 1,      // Open at once (creating a missing file)
  kOpenLater = 2,    // leave closed; the owner opens it later
  kAdoptHandle = 3,  // use the handle another object opened; never close it
};

// Why the last Open failed.
enum class OpenFailure : int16_t {
  kNone = 0,
  kHeldByOtherProgram,  // access denied for longer than the retry limit
  kWrongSlotSize,       // first word is not this file's slot size
  kCannotCreate,        // missing and could not be created
  kNotRegularFile,      // a folder, FIFO or device stands in its place
  kNoPermission,        // the host refuses this user the file (or its folder)
  kOther,
};

// What the user is told when an Open failed: names the file and the reason.
std::string OpenFailureText(const std::string& fileName, OpenFailure failure);

class DataFile {
 public:
  static constexpr int32_t kHeaderSize = 1024;
  static constexpr int32_t kFreeHeadOffset = 2;
  static constexpr uint16_t kLiveSlot = 0;
  static constexpr uint16_t kFreeSlot = 1;

  DataFile(std::string fileName, int16_t recordLength, AccessMode mode, OpenType openType,
           dos::FileHandle handle = dos::kNoHandle);
  virtual ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Opens the file, creating it when missing and retrying while another
  // program holds it (for up to LockRetryMillis). 0, or -1 with the reason in
  // LastOpenFailure(). An open object answers 0 at once.
  Status Open();
  // Creates (truncates) the file, writes the header, calls InitNewFile and
  // closes it again so the new file is complete on disk. 0 or -1.
  Status Create();
  // Closes the file (writing back its cached bytes if the object owns the
  // handle); no current record afterwards. kIoError (noted) when cached
  // bytes could not be written back.
  Status Close();

  // Stores the fields as a new record (a freed slot if any, else a new one);
  // the record number is left in CurrentRecord(). kNotOpen when the file is
  // closed; kIoError when the slot or the head could not be written, the
  // file then as it was.
  [[nodiscard]] Status Append();
  // Append in two steps, for an owner that must know the record number
  // before anything is written: PlanAppend only reads and says where the
  // record will go; CommitAppend, with no write to this file in between,
  // writes it there exactly as Append would.
  struct AppendPlan {
    RecordNo n = kNone;
    int32_t newHead = -1;
    bool reused = false;  // a free slot is taken, not a new one
    uint8_t freeSlot[6] = {0, 0, 0, 0, 0, 0};
    int32_t oldLength = -1;
  };
  [[nodiscard]] Status PlanAppend(AppendPlan& plan);
  [[nodiscard]] Status CommitAppend(const AppendPlan& plan);
  // Instead of CommitAppend, for a record refused after planning: leaves
  // the file exactly as CommitAppend and then Free would, the record's
  // slot on the free stack, without the record ever being live.
  [[nodiscard]] Status CommitAppendFreed(const AppendPlan& plan);
  // Writes the fields over the current record. -1 without one; kIoError.
  [[nodiscard]] Status Rewrite();
  // Loads record n. -1 when the file is closed or n is kNone; while the file
  // is open the current record becomes n either way.
  Status Read(RecordNo n);
  // Loads the next live record after the current one (from record 0 when
  // there is none). -1 at the end, leaving the current record one past the
  // last slot; kIoError when the file cannot be read.
  Status ReadNext();
  // Frees the current record's slot (pushes it on the free stack); no
  // current record afterwards. -1 when closed or without a current record;
  // kIoError when the slot or head could not be written (the record then
  // stays, as far as the file lets it be restored).
  [[nodiscard]] Status Free();

  // The first failure since the last call (kOk when none), which is then
  // forgotten; FailureText() keeps its one-line description.
  Status TakeFailure();
  const std::string& FailureText() const { return failure_text_; }
  // True when a write of this file failed since it was opened.
  bool FailedSinceOpen() const { return failed_since_open_; }
  // True when a write of this data file was refused during this run, also
  // one a write batch had kept pending and answered as done.
  bool LostWrites() const { return direct_.LostWrites(); }

  bool IsOpen() const { return handle_ != dos::kNoHandle; }
  dos::FileHandle Handle() const { return handle_; }
  RecordNo CurrentRecord() const { return current_record_; }
  int16_t RecordLength() const { return record_length_; }
  int16_t SlotSize() const { return slot_size_; }
  const std::string& FileName() const { return file_name_; }
  AccessMode Mode() const { return mode_; }
  OpenFailure LastOpenFailure() const { return open_failure_; }
  // True when the last Open had to create the file because it was missing.
  bool CreatedByOpen() const { return created_by_open_; }
  // True when the last Open mended the file (a torn tail cut off, the head
  // set from the length): records an index names may be gone.
  bool MendedByOpen() const { return mended_by_open_; }
  // Slots on the disk (live and free): (length - 1024) / slot size, writes
  // of a write batch not yet made included. Cached files may hold more in
  // the cache than this counts. -1 when closed.
  int32_t SlotCount() const;
  // Status word of slot n (kLiveSlot, kFreeSlot, ...), or -1 when it cannot
  // be read. Reads the file; leaves the current record alone.
  int32_t SlotStatus(RecordNo n);
  // Reads the slots first, first + 1, ... as the file holds them (status
  // word, then the record image: SlotSize() bytes each) into dest, a whole
  // number of slots, in as few reads as the file calls allow: the bytes
  // that ReadNext would read slot by slot, for a sweep in slot order that
  // decodes the images itself. The number of whole slots read (fewer at the
  // end of the file), or -1 when the file refused a read; nothing is noted,
  // the caller reads record by record to hear of it. Leaves the current
  // record alone.
  int32_t ReadSlots(RecordNo first, std::span<uint8_t> dest);
  // Asks the processor for record n's bytes where the data file's held
  // pages have them (a Read of it soon is then cheaper). Changes nothing.
  void PrefetchRecord(RecordNo n) const {
    if (mode_ == AccessMode::kDirect && n >= 0 && n < (INT32_MAX - kHeaderSize) / slot_size_) {
      direct_.Prefetch(SlotOffset(n));
    }
  }

  // Reads the first byte of record n's slot where the held pages have it:
  // for a caller about to read or free many records at random, a run of
  // these waits for all of their lines at once. The load is kept (an empty
  // asm uses it), since a prefetch is dropped where the address misses the
  // TLB. Changes nothing.
  void TouchRecord(RecordNo n) const {
    if (mode_ == AccessMode::kDirect && n >= 0 && n < (INT32_MAX - kHeaderSize) / slot_size_) {
      const uint8_t touched = direct_.Touch(SlotOffset(n));
      asm volatile("" : : "r"(touched));
    }
  }

  // How long Open retries a file held by another program. Default 5000 ms.
  static void SetLockRetryMillis(int32_t ms);

 protected:
  // Field-copy hooks for the derived object: image is RecordLength() bytes.
  virtual void LoadFields(std::span<const uint8_t> image);
  virtual void StoreFields(std::span<uint8_t> image) const;
  // Called once with the file open, right after Create wrote the header of a
  // brand-new file.
  virtual void InitNewFile();
  // Called before any write of this object reaches CachedWrite; index files
  // put their dirty mark on the disk here. A failure stops the write.
  virtual Status BeforeWrite() { return kOk; }
  // Gives up the handle: writes back its cached bytes and closes it when
  // owned. Index files clear their dirty mark in between, once every
  // write-back succeeded. kIoError (noted) when a write-back failed.
  virtual Status ReleaseHandle();

  int16_t ReadAt(int32_t offset, std::span<uint8_t> dest);
  // Read(n) for a caller that has slot n's bytes (SlotSize() of them) as
  // the file holds them: record n is current and loaded from slot.
  void LoadSlot(RecordNo n, std::span<const uint8_t> slot);
  // kOk when all of src was taken; otherwise the failure is noted (kIoError).
  [[nodiscard]] Status WriteAt(int32_t offset, std::span<const uint8_t> src);
  // Notes a failure (the first one since the last TakeFailure is kept) and
  // answers status. IoFailure builds "Cannot write NAME: reason".
  Status NoteFailure(Status status, std::string text);
  Status IoFailure(const char* action, int error);
  void SetFailedSinceOpen(bool failed) { failed_since_open_ = failed; }
  // Status word of the slot the last Read / ReadNext loaded.
  uint16_t LoadedSlotStatus() const;
  int32_t SlotOffset(RecordNo n) const { return kHeaderSize + n * slot_size_; }
  void SetCurrentRecord(RecordNo n) { current_record_ = n; }
  // Takes over another object's open handle without owning it.
  void AdoptHandle(dos::FileHandle h);
  void ForgetHandle() { handle_ = dos::kNoHandle; }

 private:
  void FillImage();
  void MendAtOpen();
  void UndoAppend(RecordNo n, bool reused, std::span<const uint8_t> freeSlot, int32_t oldLength);

  std::string file_name_;
  AccessMode mode_;
  dos::FileHandle handle_ = dos::kNoHandle;
  int16_t slot_size_;
  int16_t record_length_;
  bool owns_handle_ = true;
  std::vector<uint8_t> scratch_;  // one slot image
  RecordNo current_record_ = kNone;
  OpenFailure open_failure_ = OpenFailure::kNone;
  bool created_by_open_ = false;
  bool mended_by_open_ = false;
  Status pending_failure_ = kOk;
  std::string failure_text_;
  bool failed_since_open_ = false;
  mutable WriteBehind direct_;  // direct access only
};

}  // namespace store
