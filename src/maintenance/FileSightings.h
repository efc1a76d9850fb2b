// The purge's first pass, seen ahead: which files of the next records of
// FILEINFO's "File Name" walk were on disk, from one look at each of their
// folders for a whole run of records instead of a search per record.
//
// The records come in "File Name" order, so the files of one folder are
// spread over the whole walk. At the first record of a run (kRunRecords
// records, or fewer once kRunTime has passed since its look; a run cut
// short by time makes the next one about twice what it served, so a pass
// whose records go by slowly does not look far ahead in vain) the folders
// of the run's files are looked at together, in the order of their paths
// (dos::LookTogether: the drive's folder and each folder on the way
// stat'ed once; a folder is walked to from the one above it) and every file
// is answered from its folder's listing (dos::DirSearch::FindsEach). A
// file seen then counts as found at its record's turn, so what the pass
// keeps reflects the disk as of its run's look, at most one run earlier.
// Nothing else is taken from the look: a file not seen, or one only a
// search can tell, is searched for at its record's turn, so no record is
// ever erased on what the disk was like before.
//
// The walk's order is read once along the index's leaves (record numbers
// and keys); a record is answered only when the walk delivers it at the
// position it had there and with the same key, which the pass builds from
// the record it loaded. The object owns its copies; the index is only read
// while it is constructed.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "dos/DirSearch.h"
#include "dos/DosPath.h"
#include "store/IndexFile.h"

namespace maintenance {

class FileSightings {
 public:
  static constexpr size_t kRunRecords = 8192;
  static constexpr std::chrono::milliseconds kRunTime{100};

  // Whether a record (its FileName and Directory, NUL-terminated) needs the
  // disk at all; records it refuses are never looked for.
  using Wanted = std::function<bool(const char* fileName, const char* directory)>;

  // Reads the order of the "File Name" index (78-byte keys: FileName in 13
  // bytes, Directory in 65). The index's cursor is left rewound. Usable()
  // is false when the walk met damage: nothing is answered then.
  FileSightings(store::IndexFile& names, const Wanted& wanted);

  bool Usable() const { return usable_; }

  // Whether the file of the record the walk delivered as its at-th (from
  // 0), record r with the "File Name" key built from its fields, was seen
  // on disk by its run's look (made now when at begins a run). False when
  // it was not seen, or when the walk delivered another record there.
  bool Seen(size_t at, store::RecordNo r, std::span<const uint8_t> key);

 private:
  static constexpr uint32_t kNoFolder = UINT32_MAX;
  struct Folder {
    std::optional<dos::DosPath> path;  // nothing when it does not parse
  };

  void LookAt(size_t from);

  bool usable_ = false;
  std::vector<store::RecordNo> records_;  // in walk order
  std::vector<uint8_t> keys_;             // 78 bytes each, in walk order
  std::vector<uint32_t> folderOf_;        // per record, kNoFolder when not looked for
  std::vector<std::string_view> names_;   // per record, into keys_
  std::vector<Folder> folders_;
  std::vector<uint32_t> byPath_;  // folders in path order
  std::vector<uint32_t> rankOf_;  // each folder's place in it
  std::vector<uint8_t> seen_;     // per record, as of its run's look

  size_t runFrom_ = 0, runEnd_ = 0;
  size_t runLength_ = 0;  // records the next look covers
  std::chrono::steady_clock::time_point runLooked_;
  // Reused by each look.
  std::vector<std::pair<uint32_t, uint32_t>> byFolder_;  // (folder's place by path, record)
  std::vector<std::string_view> askNames_;
  std::vector<dos::DirSearch::Sighting> answers_;
};

// Changes the size of the runs (records, and time since their look); 0 for
// the defaults. For the tests.
void SetSightingRun(size_t records, std::chrono::milliseconds time);

}  // namespace maintenance
