#include "store/Table.h"

#include <algorithm>
#include <cassert>

#include "store/DuplicateSink.h"
#include "store/ErrorReporter.h"
#include "store/ReadCache.h"
#include "store/RebuildProgress.h"

namespace store {
namespace {

uint64_t last_change_mark = 0;

}  // namespace

void Table::NewChangeMark() {
  change_mark_ = ++last_change_mark;
}

Table::Table(std::string dataFileName, int16_t recordLength)
    : DataFile(std::move(dataFileName), recordLength, AccessMode::kDirect, kOpenLater) {
  NewChangeMark();
  if (Open() == kOk) {
    usable_ = true;
  } else {
    ReportOpenFailure(*this);
  }
}

Table::~Table() {
  // Closing first, so a write-back the disk refuses is reported; then
  // index 0 goes first and closes the shared index file; the others only
  // forget its handle.
  (void)CloseFiles();
  indexes_.clear();
  (void)Close();
}

void Table::ReportOpenFailure(const DataFile& file) {
  ReportError(OpenFailureText(file.FileName(), file.LastOpenFailure()));
}

void Table::AttachIndexes(std::string indexFileName, std::vector<IndexSpec> specs,
                          int16_t openMode) {
  assert(!specs.empty() && specs.size() <= static_cast<size_t>(IndexFile::kMaxIndexes));
  assert(index_names_.empty());
  index_file_title_ = indexFileName;
  int16_t longest = 0;
  for (const IndexSpec& indexSpec : specs) {
    index_names_.push_back(indexSpec.name);
    key_lengths_.push_back(indexSpec.keyLength);
    longest = std::max(longest, indexSpec.keyLength);
  }
  key_buffer_.assign(static_cast<size_t>(longest), 0);
  if (!usable_) return;

  indexes_.push_back(
      std::make_unique<IndexFile>(indexFileName, specs[0].keyLength, 1, key_lengths_));
  IndexFile& first = *indexes_[0];
  if (!first.IsOpen()) {
    usable_ = false;
    ReportOpenFailure(first);
    indexes_.clear();
    Close();
    return;
  }
  // An index file kept beside a data file that had to be created names
  // records that are not there.
  if ((CreatedByOpen() || MendedByOpen()) && !first.Created()) {
    if (MendedByOpen()) ReportRepair(indexFileName + " is rebuilt from the mended " + FileName());
    (void)first.Recreate();
  }
  for (size_t k = 1; k < specs.size(); ++k) {
    indexes_.push_back(
        std::make_unique<IndexFile>(first, specs[k].keyLength, 1, static_cast<int16_t>(k)));
  }
  if (!first.DamageFoundAtOpen().empty()) {
    ReportRepair(indexFileName + " is damaged (" + first.DamageFoundAtOpen() +
                 "); its indexes are rebuilt from " + FileName());
  }
  if (first.Created()) {
    rebuilt_ = true;
    (void)RebuildIndexes();
  }
  if (openMode == kCloseAfterConstruction) CloseFiles();
}

void Table::BuildKey(int16_t, RecordNo) {}

std::span<const uint8_t> Table::KeyFor(int16_t indexNo) {
  BuildKey(indexNo, CurrentRecord() == kNone ? 0 : CurrentRecord());
  return std::span<const uint8_t>(key_buffer_).first(static_cast<size_t>(key_lengths_[indexNo]));
}

std::span<const uint8_t> Table::BuildKeyOf(int16_t indexNo) {
  assert(indexNo >= 0 && indexNo < IndexCount());
  return KeyFor(indexNo);
}

bool Table::HasIndex() const {
  return usable_ && IsOpen() && current_index_ >= 0 &&
         current_index_ < static_cast<int16_t>(indexes_.size());
}

Status Table::MarkIndexesDirty() {
  if (indexes_.empty()) return kOk;
  return indexes_[0]->MarkDirty();
}

Status Table::Reported(DataFile& file, Status status) {
  // Whatever failed, the indexes may have moved apart from the data file.
  if (!indexes_.empty()) indexes_[0]->KeepDirtyMark();
  (void)file.TakeFailure();
  std::string text = file.FailureText();
  if (text.empty()) text = "Cannot write " + file.FileName() + ".";
  ReportError(text);
  return status;
}

Status Table::CheckIndex(IndexFile& index) {
  const Status s = index.TakeFailure();
  return s == kOk ? kOk : Reported(index, s);
}

void Table::StoreImage(std::vector<uint8_t>& image) const {
  image.assign(static_cast<size_t>(RecordLength()), 0);
  StoreFields(image);
}

void Table::LoadImage(const std::vector<uint8_t>& image) {
  LoadFields(image);
}

Status Table::LoadRecord(RecordNo r) {
  const Status s = Read(r);
  if (s != kOk) {
    SetCurrentRecord(kNone);
    if (s == kIoError) return Reported(*this, s);
    return kFailed;
  }
  return kOk;
}

// The keys go in before the record is written: a key already held is then
// refused before the record is ever live in the data file, so no failure
// while taking a refused record out again can leave it behind as a
// duplicate. The files end byte for byte as they would with the record
// appended first (and, when refused, freed again).
Status Table::Add() {
  if (!usable_ || !IsOpen()) return kNotOpen;
  // The mark goes on the index file before anything changes, so a crash
  // anywhere from here on leaves indexes that are rebuilt.
  if (const Status s = MarkIndexesDirty(); s != kOk) return Reported(*indexes_[0], s);
  SetCurrentRecord(kNone);
  AppendPlan plan;
  if (const Status s = PlanAppend(plan); s != kOk) return Reported(*this, s);
  const RecordNo r = plan.n;
  for (size_t i = 0; i < indexes_.size(); ++i) {
    SetCurrentRecord(r);  // the record number BuildKey is given
    const Status inserted = indexes_[i]->Insert(r, KeyFor(static_cast<int16_t>(i)));
    if (inserted == kOk) continue;
    IndexFile* undoFailed = RemoveEntriesOf(r, i);
    SetCurrentRecord(kNone);
    if (inserted != kDuplicateKey) return Reported(*indexes_[i], inserted);
    if (undoFailed) return Reported(*undoFailed, kIoError);
    // The data file ends as if the record had been appended and freed.
    if (const Status s = CommitAppendFreed(plan); s != kOk) return Reported(*this, s);
    return kRefusedDuplicate;
  }
  if (const Status s = CommitAppend(plan); s != kOk) {
    (void)RemoveEntriesOf(r, indexes_.size());
    SetCurrentRecord(kNone);
    return Reported(*this, s);
  }
  return kOk;
}

// Takes the entries naming record r out of indexes 0 .. count-1 again; the
// first index that failed to, or nullptr.
IndexFile* Table::RemoveEntriesOf(RecordNo r, size_t count) {
  IndexFile* failed = nullptr;
  for (size_t j = count; j-- > 0;) {
    IndexFile& index = *indexes_[j];
    if (index.Find(KeyFor(static_cast<int16_t>(j))) != r) continue;
    const Status d = index.DeleteCurrent();
    if (d != kOk && d != kFailed && !failed) failed = &index;
  }
  return failed;
}

Status Table::RemoveKeys(int16_t walked) {
  const RecordNo r = CurrentRecord();
  for (size_t i = 0; i < indexes_.size(); ++i) {
    IndexFile& index = *indexes_[i];
    const std::span<const uint8_t> key = KeyFor(static_cast<int16_t>(i));
    // Only the entry naming this record goes: a damaged index may hold the
    // key for another one.
    const RecordNo found =
        static_cast<int16_t>(i) == walked ? index.FindAtCursor(key) : index.Find(key);
    if (const Status s = CheckIndex(index); s != kOk) return s;
    if (found != r) continue;
    const Status d = index.DeleteCurrent();
    if (d != kOk && d != kFailed) return Reported(index, d);
  }
  return kOk;
}

Status Table::Delete() {
  return DeleteRecord(kPhysicalOrder);
}

Status Table::DeleteAtCursor() {
  return DeleteRecord(current_index_);
}

Status Table::DeleteRecord(int16_t walked) {
  if (!usable_ || !IsOpen()) return kNotOpen;
  if (CurrentRecord() == kNone) return kNoCurrent;
  if (const Status s = MarkIndexesDirty(); s != kOk) return Reported(*indexes_[0], s);
  NewChangeMark();
  const RecordNo r = CurrentRecord();
  // The stored values name the index entries; edits in the buffer do not.
  if (const Status s = LoadRecord(r); s != kOk) return s;
  if (const Status s = RemoveKeys(walked); s != kOk) return s;
  SetCurrentRecord(r);
  if (const Status s = Free(); s != kOk) return Reported(*this, s);
  return kOk;
}

Status Table::Update() {
  if (!usable_ || !IsOpen()) return kNotOpen;
  if (CurrentRecord() == kNone) return kNoCurrent;
  if (const Status s = MarkIndexesDirty(); s != kOk) return Reported(*indexes_[0], s);
  NewChangeMark();
  const RecordNo r = CurrentRecord();
  std::vector<uint8_t> edited, stored;
  StoreImage(edited);
  if (const Status s = LoadRecord(r); s != kOk) {
    LoadImage(edited);
    return s;
  }
  StoreImage(stored);
  for (size_t i = 0; i < indexes_.size(); ++i) {
    indexes_[i]->Find(KeyFor(static_cast<int16_t>(i)));
    if (const Status s = CheckIndex(*indexes_[i]); s != kOk) {
      LoadImage(edited);
      return s;
    }
  }
  LoadImage(edited);
  bool keyChanged = false;
  for (size_t i = 0; i < indexes_.size() && !keyChanged; ++i) {
    keyChanged = indexes_[i]->MatchesCurrent(KeyFor(static_cast<int16_t>(i))) != 0;
  }
  if (!keyChanged) {
    SetCurrentRecord(r);
    if (const Status s = Rewrite(); s != kOk) return Reported(*this, s);
    return kOk;
  }
  // Delete and add again: the free stack hands the same slot back, so the
  // record keeps its number.
  LoadImage(stored);
  SetCurrentRecord(r);
  if (const Status s = Delete(); s != kOk) {
    LoadImage(edited);
    return s;
  }
  LoadImage(edited);
  const Status added = Add();
  if (added == kOk) return kOk;
  // Refused (or failed): the stored record comes back under its number.
  LoadImage(stored);
  const Status back = Add();
  if (added == kRefusedDuplicate && back != kOk) return back;
  return added;
}

Status Table::Find() {
  if (!HasIndex()) return kFailed;
  SetCurrentRecord(kNone);
  BuildKey(current_index_, 0);
  const auto key = std::span<const uint8_t>(key_buffer_)
                       .first(static_cast<size_t>(key_lengths_[current_index_]));
  IndexFile& index = *indexes_[current_index_];
  const RecordNo r = index.Find(key);
  if (const Status s = CheckIndex(index); s != kOk) return s;
  if (r == kNone) return kNotFound;
  return LoadRecord(r);
}

Status Table::FindOrAdd(bool& added) {
  int32_t leaf = kNone;
  return FindOrAdd(added, leaf);
}

Status Table::FindOrAdd(bool& added, int32_t& leaf) {
  added = false;
  const int32_t hint = leaf;
  leaf = kNone;
  Status found = kFailed;
  if (HasIndex()) {
    SetCurrentRecord(kNone);
    BuildKey(current_index_, 0);
    const auto key = std::span<const uint8_t>(key_buffer_)
                         .first(static_cast<size_t>(key_lengths_[current_index_]));
    IndexFile& index = *indexes_[current_index_];
    const RecordNo r = index.Probe(key, hint);
    found = CheckIndex(index);
    if (found == kOk) found = r == kNone ? kNotFound : LoadRecord(r);
    if (found == kOk) {
      leaf = index.LastLeaf();
      return kOk;
    }
  }
  const Status stored = Add();
  added = stored == kOk;
  if (added && HasIndex()) leaf = indexes_[current_index_]->LastLeaf();
  return stored;
}

void Table::PrefetchLeaf(int32_t leaf, PrefetchStage stage) const {
  if (HasIndex()) indexes_[current_index_]->PrefetchNode(leaf, stage);
}

Status Table::ReadCursor() {
  if (!HasIndex()) return kFailed;
  SetCurrentRecord(kNone);
  const RecordNo r = indexes_[current_index_]->CursorRecord();
  if (r == kNone) return kNotFound;
  return LoadRecord(r);
}

Status Table::FindAtOrAfter() {
  // A search can end after the last entry of a node while greater keys
  // follow in the next one (separators stay put when keys are deleted), so
  // Next has the last word.
  const Status found = Find();
  if (found != kNotFound) return found;
  const Status cursor = ReadCursor();
  if (cursor != kNotFound) return cursor;
  return Next();
}

Status Table::Next() {
  if (!usable_ || !IsOpen()) return kFailed;
  if (current_index_ == kPhysicalOrder) {
    const Status s = ReadNext();
    return s == kIoError ? Reported(*this, s) : s;
  }
  if (!HasIndex()) return kFailed;
  SetCurrentRecord(kNone);
  IndexFile& index = *indexes_[current_index_];
  const RecordNo r = index.Next();
  if (const Status s = CheckIndex(index); s != kOk) return s;
  if (r == kNone) return kEndReached;
  return LoadRecord(r);
}

Status Table::NextKey(std::span<const uint8_t>& key) {
  key = {};
  if (!usable_ || !IsOpen() || current_index_ == kPhysicalOrder || !HasIndex()) return kFailed;
  SetCurrentRecord(kNone);
  IndexFile& index = *indexes_[current_index_];
  const RecordNo r = index.Next();
  if (const Status s = CheckIndex(index); s != kOk) return s;
  if (r == kNone) return kEndReached;
  key = index.CursorKey();
  SetCurrentRecord(r);
  return kOk;
}

Status Table::Prev() {
  if (!HasIndex()) return kFailed;
  SetCurrentRecord(kNone);
  IndexFile& index = *indexes_[current_index_];
  const RecordNo r = index.Prev();
  if (const Status s = CheckIndex(index); s != kOk) return s;
  if (r == kNone) return kEndReached;
  return LoadRecord(r);
}

void Table::Rewind() {
  SetCurrentRecord(kNone);
  if (!HasIndex()) return;
  indexes_[current_index_]->Rewind();
  (void)CheckIndex(*indexes_[current_index_]);
}

Status Table::SelectIndex(std::string_view name) {
  for (size_t i = 0; i < index_names_.size(); ++i) {
    if (index_names_[i] == name) {
      current_index_ = static_cast<int16_t>(i);
      return kOk;
    }
  }
  ReportError("Invalid Index Name");
  return kFailed;
}

Status Table::SelectIndexNo(int16_t n) {
  if (n < kPhysicalOrder || n >= IndexCount()) {
    ReportError("Invalid Index No");
    return kFailed;
  }
  current_index_ = n;
  return kOk;
}

void Table::Clear() {
  std::vector<uint8_t> zeros(static_cast<size_t>(RecordLength()), 0);
  LoadFields(zeros);
}

Status Table::CloseFiles() {
  if (!IsOpen()) return kOk;
  Status result = Close();
  if (result != kOk) result = Reported(*this, result);
  // Records a batch answered as written but the disk refused may be named
  // by the indexes: they are rebuilt at the next start.
  if (LostWrites() && !indexes_.empty()) indexes_[0]->KeepDirtyMark();
  for (auto& index : indexes_) {
    const Status s = index->Close();
    if (s != kOk && result == kOk) result = Reported(*index, s);
  }
  return result;
}

Status Table::ReopenFiles() {
  if (!usable_) return kFailed;
  if (IsOpen()) return kOk;
  if (Open() != kOk) {
    ReportOpenFailure(*this);
    return kFailed;
  }
  for (auto& index : indexes_) {
    if (index->Reopen() != kOk) {
      ReportOpenFailure(*index);
      return kFailed;
    }
  }
  SetCurrentRecord(kNone);
  return kOk;
}

// Hands record r (in the buffer) to the sink, then takes it out of the
// indexes rebuilt so far and of the data file; the walk goes on after it.
Status Table::SetAsideDuplicate(RecordNo r, size_t indexNo) {
  if (InstalledDuplicateSink()->SetAside(*this, static_cast<int16_t>(indexNo)) != kOk) {
    SetCurrentRecord(kNone);
    ReportError(kDuplicateRebuildText);
    return kRefusedDuplicate;
  }
  if (IndexFile* failed = RemoveEntriesOf(r, indexNo)) return Reported(*failed, kIoError);
  SetCurrentRecord(r);
  if (const Status s = Free(); s != kOk) return Reported(*this, s);
  SetCurrentRecord(r);
  return kOk;
}

Status Table::RebuildIndexes() {
  if (!usable_ || !IsOpen()) return kNotOpen;
  if (const Status s = MarkIndexesDirty(); s != kOk) return Reported(*indexes_[0], s);
  // Every index reads the whole data file in slot order.
  const ReadCacheScope pages;
  for (size_t i = 0; i < indexes_.size(); ++i) {
    SetCurrentRecord(kNone);
    int32_t n = 0;
    bool shown = false;
    Status read;
    while ((read = ReadNext()) == kOk) {
      const RecordNo r = CurrentRecord();
      const Status inserted = indexes_[i]->Insert(r, KeyFor(static_cast<int16_t>(i)));
      if (inserted == kDuplicateKey && InstalledDuplicateSink()) {
        if (const Status moved = SetAsideDuplicate(r, i); moved != kOk) {
          if (shown) Progress().Close();
          return moved;
        }
        continue;
      }
      if (inserted != kOk) {
        if (shown) Progress().Close();
        SetCurrentRecord(kNone);
        if (inserted != kDuplicateKey) return Reported(*indexes_[i], inserted);
        ReportError(kDuplicateRebuildText);
        return kRefusedDuplicate;
      }
      ++n;
      if (n % 10 == 0) {
        if (n == 10) {
          Progress().Open(index_file_title_, index_names_[i]);
          shown = true;
        }
        Progress().Show(n);
      }
    }
    if (shown) {
      Progress().Show(n);
      Progress().Close();
    }
    if (read == kIoError) {
      SetCurrentRecord(kNone);
      return Reported(*this, read);
    }
  }
  SetCurrentRecord(kNone);
  return kOk;
}

namespace {
DuplicateSink* installed_sink = nullptr;
}  // namespace

DuplicateSink* InstalledDuplicateSink() {
  return installed_sink;
}

void SetDuplicateSink(DuplicateSink* sink) {
  installed_sink = sink;
}

}  // namespace store
