// Status codes of the record store.
//
// Every store operation answers a 16-bit signed status instead of throwing:
// 0 for success and small negative numbers for the ways an operation can
// fail. The table layer folds every failure into -1; the index layer keeps
// the finer codes for node-level work. Record and node numbers are signed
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

// Record numbers (slots of a data file) and node numbers (slots of an index
// file); kNone means none.
using RecordNo = int32_t;
constexpr RecordNo kNone = -1;

}  // namespace store
