#include "maintenance/Purge.h"

#include <cstring>
#include <span>

#include "dos/DirSearch.h"
#include "logging/DiskScan.h"
#include "logging/FileSpec.h"
#include "resources/Ids.h"
#include "services/AppState.h"

namespace maintenance {

PurgeCounterSet PurgeCounters;
int16_t PurgeCancelled = 0;

namespace {

using services::TheControlTable;
using services::TheFileInfoTable;
using services::TheKeywordTable;
using services::TheXrefTable;

// The counts of the pass in hand and how they reach the view.
class PassCounts {
 public:
  PassCounts(PurgeView& view, int statusText) : view_(view) {
    view_.ShowField(kPurgeFieldStatus, services::LoadText(statusText));
    view_.ShowField(kPurgeFieldChecked, "");
    view_.ShowField(kPurgeFieldErased, "");
  }
  void Checked() {
    ++checked_;
    if (checked_ % 10 == 0) ShowCount(view_, kPurgeFieldChecked, checked_);
  }
  void Erased() {
    ++erased_;
    ShowCount(view_, kPurgeFieldErased, erased_);
    ShowCount(view_, kPurgeFieldChecked, checked_);
  }

 private:
  PurgeView& view_;
  int32_t checked_ = 0;
  int32_t erased_ = 0;
};

// The end of a purge, finished or not.
store::Status Finish(PurgeView& view, store::Status result) {
  services::FlushAllTables();
  view.Close();
  return result;
}

bool DriveListed(const catalogue::FileInfoTable& files, const catalogue::ControlTable& settings) {
  const size_t count = strnlen(settings.Drives, sizeof settings.Drives);
  // Drives holds no NUL within count, so an empty Directory is never listed.
  return std::memchr(settings.Drives, files.Directory[0], count) != nullptr;
}

bool FoundOnDisk(const catalogue::FileInfoTable& files) {
  char path[sizeof files.Directory + sizeof files.FileName + 1];
  const size_t dirLength = strnlen(files.Directory, sizeof files.Directory);
  std::memcpy(path, files.Directory, dirLength);
  size_t n = dirLength;
  if (n == 0 || path[n - 1] != '\\') path[n++] = '\\';
  const size_t nameLength = strnlen(files.FileName, sizeof files.FileName);
  std::memcpy(path + n, files.FileName, nameLength);
  path[n + nameLength] = '\0';
  // Attribute 0: ordinary files, read-only and archive ones included.
  dos::DirSearch search;
  return search.First(path, 0) == 0;
}

bool StillWanted(const catalogue::FileInfoTable& files, const catalogue::ControlTable& settings) {
  if (!DriveListed(files, settings)) return false;
  if (logging::ClassifyFile(files.FileName) == logging::FileClass::kNone) return false;
  return FoundOnDisk(files);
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

// Pass 1. False when cancelled.
bool PurgeFiles(PurgeView& view) {
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  const catalogue::ControlTable& settings = *TheControlTable;
  PassCounts counts(view, resources::kStrErasingFiles);
  (void)files.SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
  files.Rewind();
  while (files.Next() == store::kOk) {
    counts.Checked();
    if (!StillWanted(files, settings)) {
      files.Delete();
      ++PurgeCounters.FilesErased;
      counts.Erased();
    }
    view.Pump();
    if (PurgeCancelled) return false;
  }
  return true;
}

// Pass 2. False when cancelled.
bool PurgeXrefs(PurgeView& view) {
  catalogue::XrefTable& xrefs = *TheXrefTable;
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  PassCounts counts(view, resources::kStrErasingXrefs);
  (void)xrefs.SelectIndexNo(catalogue::XrefTable::kKeyFileIndex);
  xrefs.Rewind();
  (void)files.SelectIndex(catalogue::FileInfoTable::kFileNoIndexName);
  bool finished = true;
  // Each entry's key holds the whole cross reference, so the walk reads the
  // index alone; the record is current as after Next, for Delete.
  std::span<const uint8_t> key;
  while (xrefs.NextKey(key) == store::kOk) {
    xrefs.DecodeKeyFileKey(key.first<catalogue::XrefRecord::kKeyFileKeyLength>());
    counts.Checked();
    files.FileNo = xrefs.FileNo;
    if (!Catalogued(files)) {
      xrefs.Delete();
      ++PurgeCounters.XrefsErased;
      counts.Erased();
    }
    view.Pump();
    if (PurgeCancelled) {
      finished = false;
      break;
    }
  }
  (void)files.SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
  return finished;
}

// Pass 3. False when cancelled.
bool PurgeKeywords(PurgeView& view) {
  catalogue::KeywordTable& keywords = *TheKeywordTable;
  catalogue::XrefTable& xrefs = *TheXrefTable;
  PassCounts counts(view, resources::kStrErasingKeywords);
  (void)keywords.SelectIndexNo(catalogue::KeywordTable::kNameIndex);
  keywords.Rewind();
  while (keywords.Next() == store::kOk) {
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

}  // namespace

store::Status RunPurge(PurgeView& view) {
  PurgeCancelled = 0;
  PurgeCounters = PurgeCounterSet{};
  // Work on the stored drive and extension lists.
  catalogue::ControlTable& settings = *TheControlTable;
  settings.Key = 0;
  (void)settings.Find();

  if (!PurgeFiles(view)) return Finish(view, store::kFailed);
  if (!PurgeXrefs(view)) return Finish(view, store::kFailed);
  if (!PurgeKeywords(view)) return Finish(view, store::kFailed);
  return Finish(view, store::kOk);
}

}  // namespace maintenance
