// XREF: one record per (keyword, file) pair.
//
// The record buffer is an XrefRecord (fields FileNo and KeyNo are members of
// the table). Files: "XREF.DTA" (8-byte records) and "XREF.DTX" with one
// index:
//   0 "Key - File"  8 bytes: KeyNo, then FileNo
// All files of one keyword are adjacent: FindAtOrAfter on (keyword, 0) and
// Next walk them. The shell owns the object; maintenance reconstructs it.
#pragma once

#include <cstdint>

#include "catalogue/RecordTable.h"
#include "catalogue/XrefRecord.h"

namespace catalogue {

class XrefTable : public RecordTable<XrefRecord> {
 public:
  static constexpr const char* kDataFileName = "XREF.DTA";
  static constexpr const char* kIndexFileName = "XREF.DTX";
  static constexpr int16_t kKeyFileIndex = 0;
  static constexpr const char* kKeyFileIndexName = "Key - File";

  // The indexes in their order in the index file.
  static constexpr IndexDescription<XrefRecord> kIndexes[] = {
      {kKeyFileIndexName, XrefRecord::kKeyFileKeyLength,
       &BuildFixedKey<XrefRecord, XrefRecord::kKeyFileKeyLength, &XrefRecord::BuildKeyFileKey>},
  };

  explicit XrefTable(int16_t openMode = store::kStayOpen)
      : RecordTable(kDataFileName, kIndexFileName, kIndexes, openMode) {}

  // Next in "Key - File" order with the fields taken from the index entry,
  // which holds the whole record, so the data file is not read.
  // REQUIRES: "Key - File" current.
  store::Status NextFromIndex() {
    std::span<const uint8_t> key;
    const store::Status s = NextKey(key);
    if (s != store::kOk) return s;
    if (key.size() < XrefRecord::kKeyFileKeyLength) return store::kFailed;
    DecodeKeyFileKey(key.first<XrefRecord::kKeyFileKeyLength>());
    return store::kOk;
  }
};

}  // namespace catalogue
