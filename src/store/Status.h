// Status codes of the record store.
//
// Every store operation answers a 16-bit signed status instead of throwing:
// 0 for success and small negative numbers for the ways an operation can
// fail. -1 is "not found / refused" everywhere; the index layer adds finer
// codes for node-level work. Three failures are kept apart at every layer so
// that a caller can act on each: a key already held (kRefusedDuplicate at the
// table, kDuplicateKey in an index), a write or read the disk refused
// (kIoError) and a file whose contents contradict themselves (kDamaged).
// Only the first is ever worth retrying. Record and node numbers are signed
// 32-bit with kNone meaning "no record" / "no node".
#pragma once

#include <cstdint>

namespace store {

using Status = int16_t;

constexpr Status kOk = 0;
// Not found, end of walk reached, no current record, or (at table level) a
// key already held by another record.
constexpr Status kNotFound = -1;
constexpr Status kEndReached = -1;
constexpr Status kNoCurrent = -1;
constexpr Status kFailed = -1;
// IndexNode::RemoveEntry: the node has no entries left.
constexpr Status kNodeEmptied = -1;
// IndexNode::InsertEntry: the insertion filled the node to capacity; the
// caller must split it.
constexpr Status kNodeFull = -2;
// Index insert of a key that is already present.
constexpr Status kDuplicateKey = -3;
// IndexNode::RemoveEntry: a position outside the node's entries.
constexpr Status kBadPosition = -4;
// Table::Add / Update refused the record because an index already holds one
// of its keys; nothing was changed. It keeps the table's -1, so callers that
// retry with another number on -1 keep working.
constexpr Status kRefusedDuplicate = -1;
// A write (or a read a change depends on) did not reach the file: a full
// disk, an I/O error. The failure has been reported with ReportError; the
// files are left as consistent as the store could keep them, and an index
// file that may lag keeps its dirty mark so it is rebuilt at the next start.
constexpr Status kIoError = -5;
// A file's contents contradict themselves (a node number past the end, an
// entry count out of range, a walk that loops). Reported like kIoError; the
// index file is marked for a rebuild.
constexpr Status kDamaged = -6;
// The table's files are not open: they could not be opened at construction
// (already reported) or are closed between CloseFiles and ReopenFiles.
constexpr Status kNotOpen = -7;

// Record numbers (slots of a data file) and node numbers (slots of an index
// file); kNone means none.
using RecordNo = int32_t;
constexpr RecordNo kNone = -1;

}  // namespace store
