#include "logging/DiskScan.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "dos/DosFiles.h"
#include "dos/FolderPaths.h"
#include "logging/KeywordExtractor.h"
#include "logging/LineReader.h"
#include "logging/NumberSequence.h"
#include "logging/PathDisplay.h"
#include "logging/ScanCounters.h"
#include "services/AppState.h"
#include "store/BlockCache.h"
#include "store/ErrorReporter.h"
#include "store/OnOffSwitch.h"
#include "store/WriteBehind.h"

namespace logging {

using services::LoadText;
using services::TheControlTable;
using services::TheFileInfoTable;

ScanCounters Counters;

namespace {

// Off (FERROW_FAST_WALK=0), the walk takes the plain steps: each folder
// searched by its path, a lookup and then an Add for a new file's record.
store::OnOffSwitch fast_walk{"FERROW_FAST_WALK"};

constexpr int kStatusScanning = 11;
constexpr int kStatusAdding = 12;
constexpr uint8_t kSearchAttributes = dos::kAttrDirectory;
constexpr size_t kMaxPath = kPathSize - 1;

// Copies text into a fixed field and zeroes the rest of it, so that no byte
// of an earlier, longer text stays behind its NUL in a stored record.
void CopyText(char* field, size_t size, const char* text) {
  const size_t n = strnlen(text, size - 1);
  std::memcpy(field, text, n);
  std::memset(field + n, 0, size - n);
}

bool EndsWithBackslash(const char* path) {
  const size_t n = std::strlen(path);
  return n > 0 && path[n - 1] == '\\';
}

std::string JoinPath(const char* folder, const char* name) {
  std::string full(folder);
  if (!EndsWithBackslash(folder)) full += '\\';
  full += name;
  return full;
}

void ShowPath(ScanView& view, const std::string& path) {
  view.ShowField(kFieldPath, AbbreviatePath(path).c_str());
}

void StartDrive(ScanWalk& walk) {
  const char letter = TheControlTable->Drives[walk.DriveIndex];
  const char root[] = {letter, ':', '\\', '\0'};
  CopyText(walk.Paths[0], kPathSize, root);
  walk.Level = 0;
  walk.DriveIndex += 1;
  walk.SearchOpen = 0;
}

// Delivers the next entry at the walk's level; false when the search is dry
// or could not start.
bool NextEntry(ScanWalk& walk) {
  dos::DirSearch& search = walk.Searches[walk.Level];
  if (walk.SearchOpen == 0) {
    walk.SearchOpen = 1;
    // A folder just met is opened through the search that met it; the path
    // is searched only when that cannot be done.
    if (fast_walk.On() && walk.Level > 0 &&
        search.StartBelow(walk.Searches[walk.Level - 1], kSearchAttributes)) {
      return search.Next() == 0;
    }
    const char* folder = walk.Paths[walk.Level];
    std::string pattern(folder);
    pattern += EndsWithBackslash(folder) ? "*.*" : "\\*.*";
    // The walk never enters "." or "..": they are not asked for.
    return search.FirstWithoutDots(pattern, kSearchAttributes) == 0;
  }
  return search.Next() == 0;
}

void EnterFolder(ScanWalk& walk, ScanView& view, const std::string& full) {
  walk.Level += 1;
  CopyText(walk.Paths[walk.Level], kPathSize, full.c_str());
  walk.SearchOpen = 0;
  view.ShowField(kFieldStatus, LoadText(kStatusScanning));
  ShowPath(view, full);
}

void CopyEntryStamp(catalogue::FileInfoTable& files, const dos::DirEntry& entry) {
  files.Size = entry.size;
  files.Time = entry.time;
  files.Date = entry.date;
}

// Whether another record holds the buffer's file number.
bool FileNumberTaken(catalogue::FileInfoTable& files) {
  constexpr int16_t k = catalogue::FileInfoTable::kFileNoIndex;
  return files.Index(k).Find(files.BuildKeyOf(k)) != store::kNone;
}

// No directory entry has this stamp: its date is never before 1980.
void ClearStamp(catalogue::FileInfoTable& files) {
  files.Size = 0;
  files.Time = 0;
  files.Date = 0;
}

void CountAdded(ScanView& view) {
  view.ShowField(kFieldStatus, LoadText(kStatusAdding));
  ++Counters.FilesAdded;
  ShowNumber(view, kFieldFilesAdded, Counters.FilesAdded);
}

// What a new record of the file holds besides its name and folder: the next
// file number, and the entry's stamp for a file to record only. A file to
// scan keeps an empty stamp until its contents are read to the end, so a
// walk that stops inside it (killed, cancelled in a long file, a read error)
// leaves it changed for the next Log, which reads it again.
void PrepareNew(catalogue::FileInfoTable& files, const dos::DirEntry& entry, FileClass fileClass) {
  files.FileNo = TheControlTable->NextFileNo;
  if (fileClass == FileClass::kNoScan) {
    CopyEntryStamp(files, entry);
  } else {
    ClearStamp(files);
  }
}

// Finishes the Add of a new record whose first attempt answered added: the
// name is known to be new, so a refusal can only be a file number handed
// out before, and the Add is made again past it. Any other failure has been
// reported by the store and ends the walk; so does a refusal for a number
// nobody holds, which only a damaged name index can give. False when the
// walk ends.
bool FinishAdd(ScanWalk& walk, catalogue::FileInfoTable& files, store::Status added) {
  catalogue::ControlTable& settings = *TheControlTable;
  while (added != store::kOk) {
    if (added != store::kRefusedDuplicate) {
      walk.Done = 1;
      return false;
    }
    if (!FileNumberTaken(files)) {
      store::ReportError(files.IndexFileTitle() + " is damaged: its \"File Name\" index refuses " +
                         files.FileName + " in " + files.Directory + ", which it does not hold.");
      walk.Done = 1;
      return false;
    }
    settings.NextFileNo = AdvanceNumber(settings.NextFileNo, 100);
    files.FileNo = settings.NextFileNo;
    added = files.Add();
  }
  settings.NextFileNo = AdvanceNumber(settings.NextFileNo, 1);
  return true;
}

void RecordFileSteps(ScanWalk& walk, ScanView& view, const dos::DirEntry& entry,
                     FileClass fileClass, const std::string& full) {
  catalogue::FileInfoTable& files = *TheFileInfoTable;
  files.Clear();
  CopyText(files.FileName, sizeof files.FileName, entry.name);
  CopyText(files.Directory, sizeof files.Directory, walk.Paths[walk.Level]);

  // A name the catalogue does not hold yet (nearly every file of a first
  // Log) is looked up and added with one descent of the name index: the
  // same steps and files as the lookup and the Add below. Not while pages
  // of FILEINFO are held, which must go before anything is written.
  std::optional<store::Status> added;
  bool found;
  if (fast_walk.On() && !walk.Unchanged.Holding()) {
    PrepareNew(files, entry, fileClass);
    bool stored = false;
    const store::Status s = files.FindOrAdd(stored);
    found = s == store::kOk && !stored;
    if (!found) added = s;
  } else {
    found = files.Find() == store::kOk;
  }
  if (found && files.Size == entry.size && files.Time == entry.time && files.Date == entry.date) {
    walk.Unchanged.Unchanged();
    return;
  }
  walk.Unchanged.Ended();
  if (found) {
    if (fileClass == FileClass::kNoScan) {
      CountAdded(view);
      CopyEntryStamp(files, entry);
      if (files.Update() != store::kOk) walk.Done = 1;
      return;
    }
    // A changed file to scan comes back under a new number; the buffer keeps
    // the user's description and keywords for the record added below.
    if (files.Delete() != store::kOk) {
      walk.Done = 1;
      return;
    }
  }

  CountAdded(view);
  if (!added) {
    PrepareNew(files, entry, fileClass);
    added = files.Add();
  }
  if (!FinishAdd(walk, files, *added)) return;
  if (fileClass == FileClass::kNoScan) return;

  // The words of a file land anywhere in KEYWORD's and XREF's indexes, where
  // a miss of the address translation would come on top of each cache
  // miss. A walk that only records files (a No Scan or unchanged log) fills
  // a few nodes in order, for which a huge page costs more to touch first
  // than it saves.
  if (!walk.PagesForWords) {
    store::BlockCache::PreferHugePages();
    walk.PagesForWords = true;
  }
  const KeywordCharSet chars(TheControlTable->KeywordChars);
  for (const char* keyword : files.Keywords) {
    if (AddKeywordForFile(keyword, chars) != store::kOk) {
      walk.Done = 1;
      return;
    }
    services::PumpMessages();
  }

  // A file that cannot be opened keeps its record, stamped: there is nothing
  // more to read from it until it changes.
  // One read only in part stays unstamped; a store failure ends the walk.
  // The search in hand opens a plain file without resolving its path again;
  // anything else (a link to a file) is opened by its path.
  // The plain file is read through its descriptor, without a stream.
  ContentsRead read = ContentsRead::kToTheEnd;
  if (dos::PlainFile plain = walk.Searches[walk.Level].OpenEntryForRead()) {
    LineReader reader(plain);
    read = ScanFileContents(view, reader, chars);
  } else if (dos::DosFile file = dos::OpenDosFileForRead(full)) {
    // The line reader reads in blocks of its own: a stream buffer under it
    // would only cost a stat and an allocation for every file.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    read = ScanFileContents(view, file.get(), chars);
  }
  if (read == ContentsRead::kStoreFailed) walk.Done = 1;
  if (read != ContentsRead::kToTheEnd) return;
  // Only the stamp changes, so the record is rewritten in its slot and no
  // index entry moves: the files end up as if it had been added stamped.
  // A failure has been reported by the store.
  CopyEntryStamp(files, entry);
  if (files.Update() != store::kOk) walk.Done = 1;
}

void RecordFile(ScanWalk& walk, ScanView& view, const dos::DirEntry& entry, FileClass fileClass,
                const std::string& full) {
  // The records of one file reach the data files together when it is done:
  // a crash loses at most the file in hand, which the next scan redoes. A
  // write refused then has been reported, and ends the walk.
  store::WriteBatch batch;
  RecordFileSteps(walk, view, entry, fileClass, full);
  if (batch.Commit() != store::kOk) walk.Done = 1;
}

}  // namespace

// The text "%ld" gives, made without the formatter: the scan shows its
// counters after nearly every line.
void ShowNumber(ScanView& view, int id, int32_t value) {
  char text[16];
  *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
  view.ShowField(id, text);
}

void SetFastWalkEnabled(bool enabled) {
  fast_walk.Set(enabled);
}

FileClass ClassifyFile(const char* name) {
  return ClassifyFile(name, TheControlTable->AutoScanSpecs, TheControlTable->NoScanSpecs);
}

void ScanStep(ScanWalk& walk, ScanView& view) {
  if (walk.Level < 0) {
    if (walk.DriveIndex >= static_cast<int16_t>(sizeof TheControlTable->Drives) ||
        TheControlTable->Drives[walk.DriveIndex] == '\0') {
      walk.Done = 1;
      return;
    }
    StartDrive(walk);
  }

  if (!NextEntry(walk)) {
    walk.Level -= 1;
    return;
  }

  const dos::DirEntry& entry = walk.Searches[walk.Level].entry();
  const std::string full = JoinPath(walk.Paths[walk.Level], entry.name);

  if (entry.attrib & dos::kAttrDirectory) {
    if (entry.name[0] == '.' || walk.Level == kScanLevels - 1) return;
    if (full.size() > kMaxPath) return;
    EnterFolder(walk, view, full);
    return;
  }

  const FileClass fileClass = ClassifyFile(entry.name);
  if (fileClass == FileClass::kNone) return;
  ShowPath(view, full);
  ++Counters.FilesChecked;
  ShowNumber(view, kFieldFilesChecked, Counters.FilesChecked);
  RecordFile(walk, view, entry, fileClass, full);
}

void ScanDrives(ScanWalk& walk, ScanView& view) {
  Counters = ScanCounters{};
  walk.Level = -1;
  walk.DriveIndex = 0;
  walk.Done = 0;

  catalogue::ControlTable& settings = *TheControlTable;
  settings.Key = 0;
  (void)settings.Find();
  (void)TheFileInfoTable->SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
  walk.PagesForWords = false;

  {
    const dos::KeepFolderHandles keep;
    for (;;) {
      ScanStep(walk, view);
      if (walk.Done) break;
      services::PumpMessages();
    }
  }
  walk.Unchanged.Ended();

  (void)TheControlTable->Update();
  services::FlushAllTables();
  view.ShowCompleted();
}

}  // namespace logging
