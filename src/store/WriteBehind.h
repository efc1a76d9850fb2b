// What a directly accessed data file keeps in memory between its file calls:
// the free-stack head word and the file's length (nobody else writes the file
// while the store holds its lock), and, inside a write batch, the writes not
// yet made.
//
// Outside a batch every write goes to the file at once, as direct access
// demands. Inside one (WriteBatch, opened by the disk scan for each file it
// records) writes are kept in order and made when the batch commits, when
// they grow past kMaxPendingBytes, before a read that overlaps them, and when
// the file closes. The head word always goes last, after the slots it
// describes, which is the order Append and Free write them in: a crash during
// the writes of a commit leaves what a crash between those two writes leaves
// (a file longer than its head says, or a lost free slot), which Append
// already recovers from. So a crash loses at most the batch in hand.
//
// Across files a commit keeps the order that matters for a crash inside it:
// what the batch's first file wrote before any other file was written goes
// first (the scan's new file record, which the cross references name), then
// each file in the order of its last write, so the batch's last write (the
// stamp that says the scanned file is done) reaches the disk after every
// keyword and cross reference the batch wrote before it.
//
// While a ReadCacheScope is open, reads are answered from pages of the file
// held in memory (ReadCache.h); every write goes into those pages too, and a
// batch's write that lands wholly on held pages stays in them (dirty) until
// the batch commits, in place of a pending extent. The head word still goes
// last, after the slots and pages.
//
// Each DataFile in direct mode owns one WriteBehind. A write made at once
// answers its own failure. A pending write that fails when it is made is
// lost with the rest of its batch; the commit answers the failure and
// reports it (ReportError, naming the file), and what memory said about the
// file is read from the file again.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dos/FileApi.h"
#include "store/ReadCache.h"
#include "store/Status.h"

namespace store {

class WriteBehind {
 public:
  static constexpr size_t kMaxPendingBytes = 256 * 1024;
  static constexpr int32_t kHeadOffset = 2;

  explicit WriteBehind(std::string fileName) : file_name_(std::move(fileName)) {}
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // The file was opened (length and head are read when first needed) or is
  // about to be closed (pending writes are made first; the result says
  // whether every write reached the file).
  // A shared handle (adopted from another object, which may write through
  // it too) is never remembered for: every call goes to the file.
  void Opened(dos::FileHandle h, bool shared = false);
  Status Closing();

  // Direct-access reads and writes; the results of CachedRead / CachedWrite.
  int16_t Read(int32_t offset, std::span<uint8_t> dest);
  // Asks the processor for the bytes at offset where a held page has them
  // (ReadCache::Prefetch). Changes nothing.
  void Prefetch(int32_t offset) const { pages_.Prefetch(offset); }
  // Reads the byte at offset where a held page has it (ReadCache::Touch).
  uint8_t Touch(int32_t offset) const { return pages_.Touch(offset); }
  int16_t Write(int32_t offset, std::span<const uint8_t> src);
  // Length of the file as the store sees it (pending writes included), or
  // -1 when it cannot be had.
  int32_t Length();
  // Cuts the file to length bytes (undoing a failed Append). 0 or -1.
  int Truncate(int32_t length);
  // Makes the pending writes, slots first and the head word last. kIoError
  // when one fails (LastError() then says why).
  Status Flush();
  int LastError() const { return last_error_; }
  // True once a write of this file was refused (at once or when a batch was
  // made) since the object was made: the owner's indexes may name records
  // the file never got, so their index file must keep its dirty mark.
  bool LostWrites() const { return lost_; }

 private:
  struct Extent {
    int32_t offset;
    std::vector<uint8_t> bytes;
  };
  bool Batching() const;
  // Joins the batch's files; the second one to join freezes the first.
  void Register();
  // What was pending when another file joined the batch: kept apart from
  // later writes, and made first by FlushFrozen.
  void Freeze();
  Status FlushFrozen();
  // Flush, or a batch's commit of the file when commit is set (which may
  // leave a head word owed, see WriteOut).
  Status FlushAll(bool commit);
  Status WriteOut(size_t extents, const uint8_t* head, bool pages, bool commit);
  int16_t Failed(int16_t got);
  bool FromPending(int32_t offset, std::span<uint8_t> dest, bool& overlaps) const;
  void Pend(int32_t offset, std::span<const uint8_t> src);
  Status LoadHead();

  std::string file_name_;
  dos::FileHandle handle_ = dos::kNoHandle;
  bool shared_ = false;
  int32_t length_ = -1;  // -1: not read yet
  bool head_known_ = false;
  bool head_pending_ = false;
  // The head word on the disk is known to count the slots (names no free
  // slot): read so, or last written so.
  bool disk_counts_slots_ = false;
  uint8_t head_[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  std::vector<Extent> pending_;
  size_t pending_bytes_ = 0;
  bool registered_ = false;
  uint64_t last_write_ = 0;  // order of this file's last pending write in the batch
  size_t frozen_ = 0;        // leading extents of pending_ that Freeze set apart
  bool frozen_head_pending_ = false;
  uint8_t frozen_head_[4] = {0, 0, 0, 0};
  int last_error_ = 0;
  bool lost_ = false;
  ReadCache pages_;

  friend Status CommitWrites();
};

// Keeps the writes of every directly accessed file pending while it lives,
// and commits them when it ends (batches nest; the outermost one commits).
// Commit() commits now and says whether every write reached its file.
class WriteBatch {
 public:
  WriteBatch();
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;
  Status Commit();

 private:
  bool open_ = true;
};

// Makes the pending writes of every file. kIoError if any of them failed,
// each failure reported through ReportError with the file and the reason.
Status CommitWrites();

// Whether write batches keep writes pending (on unless FERROW_WRITE_BATCH=0
// in the environment). Off, every write goes to its file at once.
bool WriteBatchesEnabled();
void SetWriteBatchesEnabled(bool enabled);

}  // namespace store
