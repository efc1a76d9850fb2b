// A data file joined with up to 30 named indexes in one index file, a
// record buffer and navigation: the only way the rest of the program stores
// and finds data.
//
// A concrete table derives from Table, carries the record's fields (the
// record buffer) and overrides LoadFields / StoreFields (field copy between
// the buffer and a record image) and BuildKey (key of index k, from the
// buffer, into KeyBuffer()). Its constructor passes the data file name and
// record length to Table and then, in its own body (so that BuildKey
// dispatches to it), calls AttachIndexes:
//
//   XrefTable::XrefTable(int16_t openMode) : Table("XREF.DTA", 8) {
//     AttachIndexes("XREF.DTX", {{"Key - File", 8}}, openMode);
//   }
//
// The table owns its indexes, key buffer and name copies. Callers set fields
// in the buffer and call an operation; operations that find a record load
// its fields into the buffer and make it the current record.
//
// Data records are written at once; index changes stay in the block cache
// until CloseFiles (or destruction). The index file carries a dirty mark
// while it may lag behind the data file, and a table that finds the mark at
// construction rebuilds its indexes, as it does when the index file was
// missing or is not an index file. Data files are never changed by a rebuild.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/DataFile.h"
#include "store/IndexFile.h"
#include "store/Status.h"

namespace store {

struct IndexSpec {
  std::string name;
  int16_t keyLength;
};

// What the table constructors take: keep the files open, or close them at
// the end of construction (usable after ReopenFiles).
enum OpenMode : int16_t { kStayOpen = 1, kCloseAfterConstruction = 2 };

class Table : public DataFile {
 public:
  static constexpr int16_t kPhysicalOrder = -1;

  // Opens (creating when missing) the data file with direct access. When it
  // cannot be opened (held by another program, written for another record
  // length, cannot be created) the failure is reported with ReportError and
  // the table stays unusable: every operation answers -1.
  Table(std::string dataFileName, int16_t recordLength);
  // Destroys the indexes (index 0 closes the index file, writing back its
  // cached nodes), then closes the data file.
  ~Table() override;

  // Failures of the operations below: kNotOpen when the table's files are
  // not open; kIoError when the disk refused a write, kDamaged when a file
  // contradicts itself. Those two have been reported with ReportError (the
  // file and the reason) before the operation answers; nothing that failed
  // is ever answered with 0.

  // Appends the buffer as a new record and inserts its keys into every
  // index. 0 with the new record current; kRefusedDuplicate (-1) when an
  // index already holds one of its keys (records and indexes as they were,
  // no current record).
  [[nodiscard]] Status Add();
  // Writes the buffer over the current record, keeping its record number.
  // -1 without a current record; kRefusedDuplicate when a changed key is
  // held by another record (the stored record stays as it was).
  [[nodiscard]] Status Update();
  // Deletes the current record and the index entries of its stored values.
  // -1 without a current record.
  Status Delete();
  // Delete while a walk of the current index stands on the current record's
  // entry (NextKey or MoveToLeafEntry put it there, nothing moved the index
  // since): the same files, buffer and cursor as Delete. The current
  // index's entry is looked up with IndexFile::FindAtCursor, which does not
  // read the leaf again when the search certainly ends on the entry the walk
  // stands on; the other indexes are searched as Delete searches them.
  Status DeleteAtCursor();
  // Looks up the current index's key built from the buffer; 0 and the
  // record loaded, or -1 (buffer untouched, no current record, the index's
  // cursor on the first greater key of the leaf reached).
  Status Find();
  // Find, and when it does not answer 0, Add: the same steps and the same
  // files as those two calls, with one descent of the current index for
  // both (IndexFile::Probe). added tells which happened: false with 0, the
  // record found is loaded and current; true, the buffer was stored. Any
  // other answer is Add's. Afterwards the current index's cursor is on no
  // entry: Find again before walking it.
  [[nodiscard]] Status FindOrAdd(bool& added);
  // The same, with a leaf the search may start from (IndexFile::Probe's
  // hint; kNone for none). Afterwards leaf is the current index's leaf that
  // holds the key (IndexFile::LastLeaf), kNone when that is not known.
  [[nodiscard]] Status FindOrAdd(bool& added, int32_t& leaf);
  // Asks the processor for node leaf of the current index (a FindOrAdd
  // hint about to be given; IndexFile::PrefetchNode). Changes nothing.
  void PrefetchLeaf(int32_t leaf, PrefetchStage stage) const;
  // Loads the record with the smallest key not below the buffer's key.
  Status FindAtOrAfter();
  // Loads the record at the current index's cursor; -1 when on no entry.
  Status ReadCursor();
  // Next record in the current index's order, or in slot order with
  // kPhysicalOrder. -1 at the end.
  Status Next();
  // Next in the current index's order without reading the record: key is
  // the index entry's key (valid until the index moves) and the record
  // becomes current, the buffer untouched. For callers whose key holds every
  // field they need. -1 at the end (key empty); failures as for Next.
  Status NextKey(std::span<const uint8_t>& key);
  // The walk of the current index goes on to entry position of the leaf in
  // memory without a call to the index per entry: the cursor goes there and
  // the record it names becomes current, the buffer untouched, as NextKey
  // leaves them on that entry. REQUIRES: the current index has a node in
  // memory (Index(CurrentIndex()).HasNode()), 0 <= position < its count.
  void MoveToLeafEntry(int16_t position) {
    IndexFile& index = *indexes_[static_cast<size_t>(current_index_)];
    index.MoveCursorInNode(position);
    SetCurrentRecord(index.Node().Pointer(position));
  }
  // Previous record in the current index's order. -1 at the start.
  Status Prev();
  // No current record; the current index's cursor goes before its first
  // entry (in physical order the next Next reads record 0 first).
  void Rewind();
  // Makes the index of that name (exact, case matters) current. An unknown
  // name is a fatal error ("Invalid Index Name"); -1 if it returns.
  Status SelectIndex(std::string_view name);
  // Makes index n current; kPhysicalOrder selects slot order. A number
  // outside -1 .. count-1 is a fatal error ("Invalid Index No"), current
  // index unchanged; -1 if it returns.
  Status SelectIndexNo(int16_t n);
  // Every field of the buffer becomes zero bytes.
  void Clear();
  // Closes the data file and the index file (writing back cached nodes).
  // kIoError (reported) when a write-back failed; the index file then keeps
  // its dirty mark and is rebuilt at the next start.
  Status CloseFiles();
  // Reopens them after CloseFiles. A file that cannot be reopened is
  // reported as at construction; -1 then.
  Status ReopenFiles();
  // Inserts every live record into every index. A duplicate key is a fatal
  // error (kDuplicateRebuildText); kRefusedDuplicate if it returns. With a
  // DuplicateSink installed, such a record is handed to it and leaves the
  // data file instead.
  Status RebuildIndexes();

  // The message of a duplicate key met while rebuilding: the program's own
  // text, then how to get out of it (the data file is not changed by a
  // rebuild, so every start would fail the same way).
  static constexpr const char* kDuplicateRebuildText =
      "Error rebuilding Index: Duplicate Key! Run \"ferrowdb repair\" in the catalogue folder "
      "to move the repeated records aside.";

  // ---- A walk of the current index leaf by leaf (TableWalk.cpp) ----
  // For a caller that reads the entries of the current index's leaves in
  // place (IndexFile::PeekLeaf) instead of one Next each.
  //
  // The table as NextKey leaves it once it delivered entry cursor of leaf
  // (IndexFile::WalkedTo), with current the current record (kNone: none).
  Status SettleWalk(int32_t leaf, int16_t cursor, int32_t hops, RecordNo current);
  // Delete of record r, which the walk found at entry position of leaf
  // after hops moves along the chain: the same steps, the same files and
  // the same record buffer as making r current and calling Delete, with
  // the index entry taken out in place when that is certain to be the one
  // Delete takes out (IndexFile::RemoveWalked). inPlace tells which: true,
  // the index was not touched otherwise (its cursor is still the walk's);
  // false, the index was first put where the walk was (SettleWalk) and
  // Delete's own steps ran, so the index is where Delete leaves it.
  Status DeleteWalked(RecordNo r, int32_t leaf, int16_t position, int32_t hops, bool& inPlace);

  // The key of index k built from the buffer (KeyLength of that index).
  std::span<const uint8_t> BuildKeyOf(int16_t indexNo);

  bool Usable() const { return usable_; }
  int16_t CurrentIndex() const { return current_index_; }
  int16_t IndexCount() const { return static_cast<int16_t>(index_names_.size()); }
  const std::string& IndexName(int16_t k) const { return index_names_[k]; }
  const std::string& IndexFileTitle() const { return index_file_title_; }
  // REQUIRES: Usable() and 0 <= k < IndexCount(). The table owns it.
  IndexFile& Index(int16_t k) { return *indexes_[k]; }
  // True when construction rebuilt the indexes (the index file was missing,
  // not an index file, or left dirty).
  bool RebuiltAtConstruction() const { return rebuilt_; }
  // A number that changes whenever a stored record of this table may have
  // gone or changed (Delete, Update) and differs between any two
  // table objects of the run. Adds leave it alone. Whoever remembers what the
  // table holds (the scan's keyword memo) compares it before trusting what
  // it remembered.
  uint64_t ChangeMark() const { return change_mark_; }

 protected:
  // Construction steps after the data file: the index file title, index 0
  // (which opens or creates the index file) and the others on its handle,
  // the key buffer, the rebuild when the index file had to be created, and
  // CloseFiles for kCloseAfterConstruction. REQUIRES: 1..30 specs; called
  // once, from the derived constructor's body.
  void AttachIndexes(std::string indexFileName, std::vector<IndexSpec> specs,
                     int16_t openMode = kStayOpen);

  // Writes the key of index indexNo, computed from the buffer, into
  // KeyBuffer(). recordNo is the current record (0 from Find). An index
  // number the table does not have leaves the key buffer unchanged.
  virtual void BuildKey(int16_t indexNo, RecordNo recordNo);
  std::span<uint8_t> KeyBuffer() { return key_buffer_; }

 private:
  std::span<const uint8_t> KeyFor(int16_t indexNo);
  bool HasIndex() const;
  Status MarkIndexesDirty();
  IndexFile* RemoveEntriesOf(RecordNo r, size_t count);
  Status SetAsideDuplicate(RecordNo r, size_t indexNo);
  // Reports the failure file kept (its text names the file and the reason)
  // through ReportError and answers status.
  Status Reported(DataFile& file, Status status);
  // kOk, or the failure the index kept during its last call, reported.
  Status CheckIndex(IndexFile& index);
  void StoreImage(std::vector<uint8_t>& image) const;
  void LoadImage(const std::vector<uint8_t>& image);
  Status LoadRecord(RecordNo r);
  // Takes the current record's entries out of every index; walked, when
  // not kPhysicalOrder, is an index whose walk stands on the entry.
  Status RemoveKeys(int16_t walked);
  Status DeleteRecord(int16_t walked);
  void ReportOpenFailure(const DataFile& file);
  void NewChangeMark();

  int16_t current_index_ = 0;
  std::vector<std::unique_ptr<IndexFile>> indexes_;
  std::vector<std::string> index_names_;
  std::vector<int16_t> key_lengths_;
  std::string index_file_title_ = "Invalid Index";
  std::vector<uint8_t> key_buffer_;
  bool usable_ = false;
  bool rebuilt_ = false;
  uint64_t change_mark_ = 0;
};

}  // namespace store
