#include "maintenance/Purge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "catalogue/KeyEncoding.h"
#include "dos/DirSearch.h"
#include "dos/FolderPaths.h"
#include "logging/DiskScan.h"
#include "logging/FileSpec.h"
#include "maintenance/FileNameKeys.h"
#include "maintenance/FileSightings.h"
#include "maintenance/NumberSet.h"
#include "maintenance/PassCounts.h"
#include "maintenance/XrefLeafWalk.h"
#include "resources/Ids.h"
#include "services/AppState.h"
#include "store/Bytes.h"
#include "store/OnOffSwitch.h"
#include "store/ReadCache.h"
#include "store/WriteBehind.h"

namespace maintenance {

PurgeCounterSet PurgeCounters;
int16_t PurgeCancelled = 0;

namespace {

store::OnOffSwitch fast_purge{"FERROW_FAST_PURGE"};

}  // namespace

bool FastPurgeEnabled() {
  return fast_purge.On();
}

void SetFastPurgeEnabled(bool enabled) {
  fast_purge.Set(enabled);
}

namespace {

using services::TheControlTable;
using services::TheFileInfoTable;
using services::TheKeywordTable;
using services::TheXrefTable;

// The end of a purge, finished or not.
store::Status Finish(PurgeView& view, store::Status result) {
  services::FlushAllTables();
  view.Close();
  return result;
}

bool DriveListed(const char* directory, const catalogue::ControlTable& settings) {
  const size_t count = strnlen(settings.Drives, sizeof settings.Drives);
  // Drives holds no NUL within count, so an empty Directory is never listed.
  return std::memchr(settings.Drives, directory[0], count) != nullptr;
}

// The tests of a record that need no disk: its drive listed, its name on a
// list.
bool WantedByName(const char* fileName, const char* directory,
                  const catalogue::ControlTable& settings) {
  if (!DriveListed(directory, settings)) return false;
  return logging::ClassifyFile(fileName) != logging::FileClass::kNone;
}

// A record's FileName and Directory fields (13 and 65 bytes).
struct NameFields {
  const char* fileName;
  const char* directory;
};

bool FoundOnDisk(NameFields record) {
  constexpr size_t kNameSize = sizeof catalogue::FileInfoRecord::FileName;
  constexpr size_t kDirectorySize = sizeof catalogue::FileInfoRecord::Directory;
  char path[kDirectorySize + kNameSize + 1];
  const size_t dirLength = strnlen(record.directory, kDirectorySize);
  std::memcpy(path, record.directory, dirLength);
  size_t n = dirLength;
  if (n == 0 || path[n - 1] != '\\') path[n++] = '\\';
  const size_t nameLength = strnlen(record.fileName, kNameSize);
  std::memcpy(path + n, record.fileName, nameLength);
  path[n + nameLength] = '\0';
  // Attribute 0: ordinary files, read-only and archive ones included.
  return dos::DirSearch::Finds(path, 0);
}

// sightings, when the pass has them, answer for the at-th record of the
// walk (record r, whose fields give the "File Name" key key): a file they
// saw on disk is found; any other is searched for now.
bool StillWanted(NameFields record, const catalogue::ControlTable& settings,
                 FileSightings* sightings, size_t at, store::RecordNo r,
                 std::span<const uint8_t> key) {
  if (!WantedByName(record.fileName, record.directory, settings)) return false;
  if (sightings && sightings->Seen(at, r, key)) return true;
  return FoundOnDisk(record);
}

// The same for the record loaded in the buffer.
bool StillWanted(catalogue::FileInfoTable& files, const catalogue::ControlTable& settings,
                 FileSightings* sightings, size_t at) {
  const NameFields record{files.FileName, files.Directory};
  if (!WantedByName(record.fileName, record.directory, settings)) return false;
  if (sightings && sightings->Seen(at, files.CurrentRecord(),
                                   files.BuildKeyOf(catalogue::FileInfoTable::kFileNameIndex))) {
    return true;
  }
  return FoundOnDisk(record);
}

// Whether FILEINFO holds a record with the FileNo in its buffer: the "File
// No" index answers it alone, so the record itself is not read (the same
// answer as Find, one data-file read less per cross reference).
bool Catalogued(catalogue::FileInfoTable& files) {
  const int16_t k = catalogue::FileInfoTable::kFileNoIndex;
  if (!files.Usable()) return false;  // as Find answers then
  return files.Index(k).Find(files.BuildKeyOf(k)) != store::kNone;
}

// Whether any cross reference carries keyNo: the first XREF entry at or
// after (keyNo, 0) in "Key - File" order, found as FindAtOrAfter finds it
// (the search, else the entry at the cursor, else the next entry, which
// lies in the following node when the search ended after a node's last
// entry), begins with keyNo. Only the index is read.
bool UsedKeyword(catalogue::XrefTable& xrefs, int32_t keyNo) {
  const int16_t k = catalogue::XrefTable::kKeyFileIndex;
  if (!xrefs.Usable()) return false;  // as FindAtOrAfter answers then
  xrefs.KeyNo = keyNo;
  xrefs.FileNo = 0;
  const std::span<const uint8_t> key = xrefs.BuildKeyOf(k);
  uint8_t keyNoBytes[4];
  std::memcpy(keyNoBytes, key.data(), sizeof keyNoBytes);
  store::IndexFile& index = xrefs.Index(k);
  if (index.Find(key) == store::kNone && index.CursorRecord() == store::kNone &&
      index.Next() == store::kNone) {
    return false;
  }
  const std::span<const uint8_t> found = index.CursorKey();
  return found.size() >= sizeof keyNoBytes &&
         std::memcmp(found.data(), keyNoBytes, sizeof keyNoBytes) == 0;
}

// Pass 1 with every record loaded by Next. False when cancelled.
bool PurgeFilesByRecord(PurgeView& view, PassCounts& counts, FileSightings* sightings) {
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  const catalogue::ControlTable& settings = *TheControlTable;
  store::IndexFile& names = files.Index(catalogue::FileInfoTable::kFileNameIndex);
  for (size_t at = 0; files.Next() == store::kOk; ++at) {
    if (!names.WalkWithinFile(counts.CheckedSoFar() + 1)) break;
    counts.Checked();
    if (!StillWanted(files, settings, sightings, at)) {
      files.Delete();
      ++PurgeCounters.FilesErased;
      counts.Erased();
    }
    view.Pump();
    if (PurgeCancelled) return false;
  }
  return true;
}

// Pass 1 on the index entries: a record whose entry is the key its own
// fields give (keys, from the sweep) is decided on from the entry and not
// loaded; any other is loaded as Next loads it (one that cannot be ends
// the walk as Next ends it), and Delete loads what it erases. The buffer
// ends holding the last record the walk came to, as after Next. False
// when cancelled.
bool PurgeFilesByKey(PurgeView& view, PassCounts& counts, FileSightings& sightings,
                     const FileNameKeys& keys) {
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  const catalogue::ControlTable& settings = *TheControlTable;
  constexpr size_t kNameSize = sizeof catalogue::FileInfoRecord::FileName;
  store::IndexFile& names = files.Index(catalogue::FileInfoTable::kFileNameIndex);
  store::RecordNo last = store::kNone;
  bool lastLoaded = false;
  bool finished = true;
  std::span<const uint8_t> key;
  for (size_t at = 0; files.NextKey(key) == store::kOk; ++at) {
    const store::RecordNo r = files.CurrentRecord();
    const bool fromKey = keys.Holds(r, key);
    if (!fromKey && files.ReadCursor() != store::kOk) break;
    last = r;
    lastLoaded = !fromKey;
    if (!names.WalkWithinFile(counts.CheckedSoFar() + 1)) break;
    counts.Checked();
    // The key's two texts each end with their NUL (Holds).
    const bool wanted =
        fromKey ? StillWanted(NameFields{reinterpret_cast<const char*>(key.data()),
                                         reinterpret_cast<const char*>(key.data() + kNameSize)},
                              settings, &sightings, at, r, key)
                : StillWanted(files, settings, &sightings, at);
    if (!wanted) {
      files.Delete();  // loads the record first
      lastLoaded = true;
      ++PurgeCounters.FilesErased;
      counts.Erased();
    }
    view.Pump();
    if (PurgeCancelled) {
      finished = false;
      break;
    }
  }
  if (last != store::kNone && !lastLoaded) (void)files.Read(last);
  return finished;
}

// Pass 1. False when cancelled. With the fast purge the disk is looked at
// a run of records ahead, one look per folder (FileSightings.h), and the
// records are taken from the index entries where a sweep of the data file
// vouches for them (FileNameKeys.h).
bool PurgeFiles(PurgeView& view) {
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  const catalogue::ControlTable& settings = *TheControlTable;
  PassCounts counts(view, resources::kStrErasingFiles);
  const dos::KeepFolderHandles keep;
  (void)files.SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
  std::optional<FileSightings> sightings;
  std::optional<FileNameKeys> keys;
  if (FastPurgeEnabled() && files.Usable()) {
    sightings.emplace(files.Index(catalogue::FileInfoTable::kFileNameIndex),
                      [&settings](const char* fileName, const char* directory) {
                        return WantedByName(fileName, directory, settings);
                      });
    keys.emplace(files);
  }
  files.Rewind();
  if (sightings && keys && keys->Usable()) return PurgeFilesByKey(view, counts, *sightings, *keys);
  return PurgeFilesByRecord(view, counts, sightings ? &*sightings : nullptr);
}

// The FileNos FILEINFO's "File No" index holds, from one walk along its
// leaves: on a sound tree exactly the numbers its Find finds. False when
// the walk met damage; the pass then asks Find for every cross reference.
bool CollectCatalogued(catalogue::FileInfoTable& files, NumberSet& numbers) {
  if (!files.Usable()) return false;
  store::IndexFile& index = files.Index(catalogue::FileInfoTable::kFileNoIndex);
  index.Rewind();
  while (index.Next() != store::kNone) {
    const std::span<const uint8_t> key = index.CursorKey();
    if (key.size() < 4) return false;
    numbers.Add(catalogue::KeyNumber(key.first<4>()));
  }
  if (index.TakeFailure() != store::kOk) return false;
  numbers.Seal();
  return true;
}

// Pass 2. False when cancelled. With the fast purge on, the FileNos are
// looked up in a set taken from the "File No" index first, and used is
// filled for pass 3: the KeyNos of the entries that stay with a FileNo not
// below 0, i.e. of every keyword for which FindAtOrAfter (KeyNo, 0) finds
// an entry with that KeyNo. used stays empty when that is not known for
// certain (the walk stopped at a failure, or an erase did not take out the
// very entry walked).
bool PurgeXrefs(PurgeView& view, std::optional<NumberSet>& used) {
  catalogue::XrefTable& xrefs = *TheXrefTable;
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  PassCounts counts(view, resources::kStrErasingXrefs);
  (void)xrefs.SelectIndexNo(catalogue::XrefTable::kKeyFileIndex);
  xrefs.Rewind();
  (void)files.SelectIndex(catalogue::FileInfoTable::kFileNoIndexName);
  NumberSet catalogued;
  const bool fast = FastPurgeEnabled() && CollectCatalogued(files, catalogued);
  NumberSet keyNos;
  bool keyNosExact = fast;
  bool finished = true;
  store::Status walked = store::kEndReached;
  LeafWalkEnd end = LeafWalkEnd::kPlain;
  if (fast) end = WalkXrefLeaves(view, counts, catalogued, keyNos, keyNosExact);
  if (end == LeafWalkEnd::kCancelled) finished = false;
  // Each entry's key holds the whole cross reference, so the walk reads the
  // index alone; the record is current as after Next, for Delete.
  store::IndexFile& keyFile = xrefs.Index(catalogue::XrefTable::kKeyFileIndex);
  while (end == LeafWalkEnd::kPlain && (walked = xrefs.NextFromIndex()) == store::kOk) {
    if (!keyFile.WalkWithinFile(counts.CheckedSoFar() + 1)) {
      walked = store::kDamaged;
      break;
    }
    counts.Checked();
    files.FileNo = xrefs.FileNo;
    if (!(fast ? catalogued.Contains(xrefs.FileNo) : Catalogued(files))) {
      const int32_t keyNo = xrefs.KeyNo;
      const int32_t fileNo = xrefs.FileNo;
      // Delete takes out the entry of the record as stored, which it loads.
      const store::Status erased = xrefs.Delete();
      if (erased != store::kOk || xrefs.KeyNo != keyNo || xrefs.FileNo != fileNo) {
        keyNosExact = false;
      }
      ++PurgeCounters.XrefsErased;
      counts.Erased();
    } else if (xrefs.FileNo >= 0) {
      keyNos.Add(xrefs.KeyNo);
    }
    view.Pump();
    if (PurgeCancelled) {
      finished = false;
      break;
    }
  }
  if (!finished || walked != store::kEndReached) keyNosExact = false;
  (void)files.SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
  if (finished && keyNosExact) {
    keyNos.Seal();
    used = std::move(keyNos);
  }
  return finished;
}

// Pass 3's answer for every live KEYWORD record, by record number, from one
// sweep of the data file in slot order, read a few thousand slots at a
// time (the bytes Next would read record by record): reading the records in
// "Name" order instead jumps all over the file. The record buffer is left
// alone. Empty when a read failed on the way (the walk then reads record by
// record, and hears of it).
enum Verdict : uint8_t { kNotSwept = 0, kKeywordUsed = 1, kKeywordUnused = 2 };
std::vector<uint8_t> SweepKeywords(catalogue::KeywordTable& keywords, const NumberSet& used) {
  constexpr int32_t kSlotsPerRead = 4096;
  const int32_t slots = keywords.SlotCount();
  if (slots <= 0) return {};
  std::vector<uint8_t> verdicts(static_cast<size_t>(slots), kNotSwept);
  const auto slotSize = static_cast<size_t>(keywords.SlotSize());
  std::vector<uint8_t> read(static_cast<size_t>(kSlotsPerRead) * slotSize);
  for (store::RecordNo r = 0; r < slots;) {
    const int32_t wanted = std::min(kSlotsPerRead, slots - r);
    const int32_t got =
        keywords.ReadSlots(r, std::span(read).first(static_cast<size_t>(wanted) * slotSize));
    if (got < 0) return {};
    for (int32_t i = 0; i < got; ++i) {
      const std::span<const uint8_t> slot(read.data() + static_cast<size_t>(i) * slotSize,
                                          slotSize);
      if (store::bytes::GetU16(slot, 0) == store::DataFile::kFreeSlot) continue;
      const int32_t keyNo = catalogue::KeywordRecord::KeyNoOf(slot.subspan(2));
      verdicts[static_cast<size_t>(r + i)] = used.Contains(keyNo) ? kKeywordUsed : kKeywordUnused;
    }
    if (got < wanted) break;  // the end of the file, where Next stops too
    r += got;
  }
  return verdicts;
}

// Pass 3 as the Algorithms walk it, every record loaded and its KeyNo
// looked up in XREF. False when cancelled.
bool PurgeKeywordsByLookup(PurgeView& view, PassCounts& counts) {
  catalogue::KeywordTable& keywords = *TheKeywordTable;
  catalogue::XrefTable& xrefs = *TheXrefTable;
  store::IndexFile& names = keywords.Index(catalogue::KeywordTable::kNameIndex);
  while (keywords.Next() == store::kOk) {
    if (!names.WalkWithinFile(counts.CheckedSoFar() + 1)) break;
    counts.Checked();
    if (!UsedKeyword(xrefs, keywords.KeyNo)) {
      keywords.Delete();
      ++PurgeCounters.KeywordsErased;
      counts.Erased();
    }
    view.Pump();
    if (PurgeCancelled) return false;
  }
  return true;
}

// Reads one byte of each record of leaf, from position from on, that the
// walk is going to erase, where the data file's held pages have it: the
// erases then find their records in the processor's cache, and the misses
// of a leaf's erases overlap here instead of coming one erase at a time.
void TouchErasedKeywords(const catalogue::KeywordTable& keywords, const store::IndexNode& leaf,
                         int16_t from, const std::vector<uint8_t>& verdicts) {
  for (int16_t i = std::max<int16_t>(from, 0); i < leaf.Count(); ++i) {
    const store::RecordNo r = leaf.Pointer(i);
    if (r < 0 || static_cast<size_t>(r) >= verdicts.size() ||
        verdicts[static_cast<size_t>(r)] != kKeywordUnused) {
      continue;
    }
    keywords.TouchRecord(r);
  }
}

// Pass 3 with the answers of pass 2 (used) and of the sweep: the "Name"
// walk reads the index alone, and a record is loaded only to be erased, or
// when the sweep did not see it (as Next would load it; one that cannot be
// loaded ends the walk as Next ends it). NextKey steps onto the first entry
// of each leaf, with every check of the plain walk; the entries after it in
// the leaf are taken from the node in memory one after the other, the
// index's cursor put on an entry only where the index is used (a load, an
// erase, the step to the next leaf, Cancel), so it stands where NextKey
// would have left it. The record buffers end as the walk above leaves them.
// erasing (the sweep found records to erase): the records of a leaf's
// erases are touched as the walk steps onto the leaf. False when cancelled.
bool PurgeKeywordsBySweep(PurgeView& view, PassCounts& counts, const NumberSet& used,
                          const std::vector<uint8_t>& verdicts, bool erasing) {
  catalogue::KeywordTable& keywords = *TheKeywordTable;
  catalogue::XrefTable& xrefs = *TheXrefTable;
  store::IndexFile& names = keywords.Index(catalogue::KeywordTable::kNameIndex);
  store::RecordNo last = store::kNone;
  bool lastLoaded = false;
  bool finished = true;
  bool walking = true;
  std::span<const uint8_t> key;
  while (walking && keywords.NextKey(key) == store::kOk) {
    int16_t at = names.Node().Cursor();
    if (erasing) TouchErasedKeywords(keywords, names.Node(), at, verdicts);
    for (;;) {
      const store::RecordNo r = names.Node().Pointer(at);
      uint8_t verdict = r >= 0 && static_cast<size_t>(r) < verdicts.size()
                            ? verdicts[static_cast<size_t>(r)]
                            : static_cast<uint8_t>(kNotSwept);
      lastLoaded = verdict == kNotSwept;
      if (lastLoaded) {
        keywords.MoveToLeafEntry(at);
        if (keywords.ReadCursor() != store::kOk) {
          walking = false;
          break;
        }
        verdict = used.Contains(keywords.KeyNo) ? kKeywordUsed : kKeywordUnused;
      }
      last = r;
      if (!names.WalkWithinFile(counts.CheckedSoFar() + 1)) {
        walking = false;
        break;
      }
      counts.Checked();
      bool erased = false;
      if (verdict == kKeywordUnused) {
        keywords.MoveToLeafEntry(at);
        keywords.DeleteAtCursor();  // loads the record first, as Delete
        erased = true;
        lastLoaded = true;
        ++PurgeCounters.KeywordsErased;
        counts.Erased();
      }
      view.Pump();
      if (PurgeCancelled) {
        if (!erased) keywords.MoveToLeafEntry(at);
        finished = walking = false;
        break;
      }
      // The entry after it in the leaf in memory; after an erase the
      // index's cursor says where that is (a leaf the erase emptied is gone
      // and the walk is before the first entry of the next one, if any).
      if (erased) {
        if (!names.HasNode()) break;
        at = names.Node().Cursor();
      }
      if (at + 1 >= names.Node().Count()) {
        if (!erased && at >= 0) keywords.MoveToLeafEntry(at);
        break;  // NextKey takes the walk on to the next leaf
      }
      ++at;
    }
  }
  if (last != store::kNone) {
    if (!lastLoaded) (void)keywords.Read(last);
    // The XREF buffer as the last search would have left it.
    xrefs.KeyNo = keywords.KeyNo;
    xrefs.FileNo = 0;
  }
  return finished;
}

// Pass 3. False when cancelled. used, when pass 2 left it, answers for
// UsedKeyword.
bool PurgeKeywords(PurgeView& view, const std::optional<NumberSet>& used) {
  catalogue::KeywordTable& keywords = *TheKeywordTable;
  PassCounts counts(view, resources::kStrErasingKeywords);
  std::vector<uint8_t> verdicts;
  if (used) verdicts = SweepKeywords(keywords, *used);
  (void)keywords.SelectIndexNo(catalogue::KeywordTable::kNameIndex);
  if (!used || verdicts.empty()) {
    keywords.Rewind();
    return PurgeKeywordsByLookup(view, counts);
  }
  // With nothing to erase the walk changes no leaf: it loads each one from
  // the file's own pages wherever the pool holds none of it, instead of
  // reading it into the pool.
  store::IndexFile& names = keywords.Index(catalogue::KeywordTable::kNameIndex);
  const bool erasing =
      std::find(verdicts.begin(), verdicts.end(), kKeywordUnused) != verdicts.end();
  dos::FileMapping nodes;
  if (MappedLeavesEnabled() && !erasing) nodes = names.MapNodes();
  if (nodes.size() > 0) names.LoadNodesFrom(&nodes);
  keywords.Rewind();
  const bool finished = PurgeKeywordsBySweep(view, counts, *used, verdicts, erasing);
  names.LoadNodesFrom(nullptr);
  return finished;
}

// Runs one pass. With the fast purge its data-file writes are kept in a
// batch that commits when the pass ends: the slots its erasures free go to
// the file page by page instead of two writes per record (the head word
// last), and a failed write is reported then. A crash inside the pass
// loses that pass's erasures from the data files; the index files, marked
// dirty before the first change, are then rebuilt from them.
template <typename Pass>
bool Batched(Pass pass) {
  std::optional<store::WriteBatch> batch;
  if (FastPurgeEnabled()) batch.emplace();
  return pass();
}

}  // namespace

store::Status RunPurge(PurgeView& view) {
  // The passes read records in index order, all over the data files.
  const store::ReadCacheScope pages;
  PurgeCancelled = 0;
  PurgeCounters = PurgeCounterSet{};
  // Work on the stored drive and extension lists.
  catalogue::ControlTable& settings = *TheControlTable;
  settings.Key = 0;
  (void)settings.Find();

  if (!Batched([&] { return PurgeFiles(view); })) return Finish(view, store::kFailed);
  std::optional<NumberSet> used;
  if (!Batched([&] { return PurgeXrefs(view, used); })) return Finish(view, store::kFailed);
  if (!Batched([&] { return PurgeKeywords(view, used); })) return Finish(view, store::kFailed);
  return Finish(view, store::kOk);
}

}  // namespace maintenance
