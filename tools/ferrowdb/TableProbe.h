// Looks at a table's two files before the table is constructed.
//
// Constructing a table creates missing files and rebuilds an index file that
// is missing, is not an index file or was left dirty by a crash. The
// read-only commands need to know that beforehand: to skip tables that do
// not exist (so no files appear in a folder that has none), to report a
// damaged index file instead of letting it be silently rebuilt, and to
// refuse at once, with a clear message, a catalogue a running Ferrow holds.
// Both files are opened with the program's sharing and closed again.
//
// Header fields looked at:
//   data file
//   offset  size  field
//   0       2     slot size, the table's record length + 2
//   index file
//   offset  size  field
//   0       2     slot size, 1024 in every index file
//   1020    4     dirty mark, zero when the file was closed cleanly
// and, for the data file, what store/DataFileRepair.h examines, for the
// index file what store/IndexFileCheck.h does.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "ferrowdb/TableSchema.h"
#include "store/DataFileRepair.h"

namespace ferrowdb {

enum class IndexFileState { kMissing, kSound, kNotIndexFile, kDirty, kDamaged };

struct TableFiles {
  bool dataExists = false;
  // The data file's first word is not this table's slot size: it was
  // written for another record length and the table cannot open it.
  bool dataWrongLength = false;
  IndexFileState index = IndexFileState::kMissing;
  // kDamaged: what the store's open check found wrong with the index file.
  std::string indexDamage;
  // The data file's length, header and free list (with walkChain, every
  // slot's status word too); only when dataExists and !dataWrongLength.
  store::DataFileFindings data;
};

// The state of both files, or a one-line message when one of them is held
// by another program or cannot be opened.
// walkChain follows the data file's free list and reads every slot's
// status word (check); without it only the length and head are looked at.
std::variant<TableFiles, std::string> ProbeTable(const TableSchema& table, bool walkChain = false);

// Every table's files, in the order of AllTables(), or the message for the
// first file that is held or cannot be opened: commands that look at the
// whole catalogue refuse before they print anything.
std::variant<std::vector<TableFiles>, std::string> ProbeAllTables(bool walkChain = false);

// "is missing", "is not an index file", ... for messages.
const char* Describe(IndexFileState state);
// The same for the index file of files, with what was found wrong with a
// damaged one ("is damaged (the root of index 1 lies outside ...)").
std::string DescribeIndex(const TableFiles& files);

}  // namespace ferrowdb
