#include "store/Table.h"

#include <algorithm>
#include <cassert>

#include "store/ErrorReporter.h"
#include "store/RebuildProgress.h"

namespace store {

Table::Table(std::string dataFileName, int16_t recordLength)
    : DataFile(std::move(dataFileName), recordLength, AccessMode::kDirect, kOpenLater) {
  if (Open() == kOk) {
    usable_ = true;
  } else {
    ReportOpenFailure(*this);
  }
}

Table::~Table() {
  // Index 0 goes first and closes the shared index file; the others only
  // forget its handle.
  indexes_.clear();
  Close();
}

void Table::ReportOpenFailure(const DataFile& file) {
  std::string text;
  switch (file.LastOpenFailure()) {
    case OpenFailure::kHeldByOtherProgram:
      text = "Cannot open " + file.FileName() + ": another program is using it.";
      break;
    case OpenFailure::kWrongSlotSize:
      text = "Cannot open " + file.FileName() + ": it was written for another record length.";
      break;
    case OpenFailure::kCannotCreate:
      text = "Cannot create " + file.FileName() + ".";
      break;
    default:
      text = "Cannot open " + file.FileName() + ".";
      break;
  }
  ReportError(text);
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

  indexes_.push_back(std::make_unique<IndexFile>(indexFileName, specs[0].keyLength, 1));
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
  if (CreatedByOpen() && !first.Created()) first.Recreate();
  for (size_t k = 1; k < specs.size(); ++k) {
    indexes_.push_back(
        std::make_unique<IndexFile>(first, specs[k].keyLength, 1, static_cast<int16_t>(k)));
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

void Table::MarkIndexesDirty() {
  if (!indexes_.empty()) indexes_[0]->MarkDirty();
}

void Table::StoreImage(std::vector<uint8_t>& image) const {
  image.assign(static_cast<size_t>(RecordLength()), 0);
  StoreFields(image);
}

void Table::LoadImage(const std::vector<uint8_t>& image) {
  LoadFields(image);
}

Status Table::LoadRecord(RecordNo r) {
  if (Read(r) != kOk) {
    SetCurrentRecord(kNone);
    return kFailed;
  }
  return kOk;
}

Status Table::Add() {
  if (!usable_ || !IsOpen()) return kFailed;
  // The mark goes on the index file before the data file changes, so a
  // crash anywhere from here on leaves indexes that are rebuilt.
  MarkIndexesDirty();
  if (Append() != kOk) {
    SetCurrentRecord(kNone);
    return kFailed;
  }
  const RecordNo r = CurrentRecord();
  for (size_t i = 0; i < indexes_.size(); ++i) {
    if (indexes_[i]->Insert(r, KeyFor(static_cast<int16_t>(i))) == kOk) continue;
    for (size_t j = i; j-- > 0;) {
      IndexFile& index = *indexes_[j];
      if (index.Find(KeyFor(static_cast<int16_t>(j))) == r) index.DeleteCurrent();
    }
    SetCurrentRecord(r);
    Free();
    return kFailed;
  }
  return kOk;
}

Status Table::RemoveKeys() {
  const RecordNo r = CurrentRecord();
  for (size_t i = 0; i < indexes_.size(); ++i) {
    IndexFile& index = *indexes_[i];
    // Only the entry naming this record goes: a damaged index may hold the
    // key for another one.
    if (index.Find(KeyFor(static_cast<int16_t>(i))) == r) index.DeleteCurrent();
  }
  return kOk;
}

Status Table::Delete() {
  if (!usable_ || !IsOpen() || CurrentRecord() == kNone) return kFailed;
  MarkIndexesDirty();
  const RecordNo r = CurrentRecord();
  // The stored values name the index entries; edits in the buffer do not.
  if (LoadRecord(r) != kOk) return kFailed;
  RemoveKeys();
  SetCurrentRecord(r);
  Free();
  return kOk;
}

Status Table::Update() {
  if (!usable_ || !IsOpen() || CurrentRecord() == kNone) return kFailed;
  MarkIndexesDirty();
  const RecordNo r = CurrentRecord();
  std::vector<uint8_t> edited, stored;
  StoreImage(edited);
  if (LoadRecord(r) != kOk) {
    LoadImage(edited);
    return kFailed;
  }
  StoreImage(stored);
  for (size_t i = 0; i < indexes_.size(); ++i) indexes_[i]->Find(KeyFor(static_cast<int16_t>(i)));
  LoadImage(edited);
  bool key_changed = false;
  for (size_t i = 0; i < indexes_.size() && !key_changed; ++i) {
    key_changed = indexes_[i]->MatchesCurrent(KeyFor(static_cast<int16_t>(i))) != 0;
  }
  if (!key_changed) {
    SetCurrentRecord(r);
    return Rewrite();
  }
  // Delete and add again: the free stack hands the same slot back, so the
  // record keeps its number.
  LoadImage(stored);
  SetCurrentRecord(r);
  Delete();
  LoadImage(edited);
  if (Add() == kOk) return kOk;
  LoadImage(stored);
  (void)Add();
  return kFailed;
}

Status Table::Find() {
  if (!HasIndex()) return kFailed;
  SetCurrentRecord(kNone);
  BuildKey(current_index_, 0);
  const auto key = std::span<const uint8_t>(key_buffer_)
                       .first(static_cast<size_t>(key_lengths_[current_index_]));
  const RecordNo r = indexes_[current_index_]->Find(key);
  if (r == kNone) return kNotFound;
  return LoadRecord(r);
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
  if (Find() == kOk) return kOk;
  if (ReadCursor() == kOk) return kOk;
  return Next();
}

Status Table::Next() {
  if (!usable_ || !IsOpen()) return kFailed;
  if (current_index_ == kPhysicalOrder) return ReadNext();
  if (!HasIndex()) return kFailed;
  SetCurrentRecord(kNone);
  const RecordNo r = indexes_[current_index_]->Next();
  if (r == kNone) return kEndReached;
  return LoadRecord(r);
}

Status Table::Prev() {
  if (!HasIndex()) return kFailed;
  SetCurrentRecord(kNone);
  const RecordNo r = indexes_[current_index_]->Prev();
  if (r == kNone) return kEndReached;
  return LoadRecord(r);
}

void Table::Rewind() {
  SetCurrentRecord(kNone);
  if (HasIndex()) indexes_[current_index_]->Rewind();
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

void Table::CloseFiles() {
  if (!IsOpen()) return;
  Close();
  for (auto& index : indexes_) index->Close();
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

Status Table::RebuildIndexes() {
  if (!usable_ || !IsOpen()) return kFailed;
  MarkIndexesDirty();
  for (size_t i = 0; i < indexes_.size(); ++i) {
    SetCurrentRecord(kNone);
    int32_t n = 0;
    bool shown = false;
    while (ReadNext() == kOk) {
      const RecordNo r = CurrentRecord();
      if (indexes_[i]->Insert(r, KeyFor(static_cast<int16_t>(i))) == kDuplicateKey) {
        if (shown) Progress().Close();
        SetCurrentRecord(kNone);
        ReportError("Error rebuilding Index: Duplicate Key!");
        return kFailed;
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
  }
  SetCurrentRecord(kNone);
  return kOk;
}

}  // namespace store
