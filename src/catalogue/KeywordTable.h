// KEYWORD: one record per distinct keyword, with its keyword number.
//
// The record buffer is a KeywordRecord (fields Name and KeyNo are members of
// the table). Files: "KEYWORD.DTA" (15-byte records) and "KEYWORD.DTX" with
// one index:
//   0 "Name"  11 bytes: Name (11-byte text)
// The shell owns the object; maintenance destroys and reconstructs it.
#pragma once

#include <cstdint>

#include "catalogue/KeywordRecord.h"
#include "catalogue/RecordTable.h"

namespace catalogue {

class KeywordTable : public RecordTable<KeywordRecord> {
 public:
  static constexpr const char* kDataFileName = "KEYWORD.DTA";
  static constexpr const char* kIndexFileName = "KEYWORD.DTX";
  static constexpr int16_t kNameIndex = 0;
  static constexpr const char* kNameIndexName = "Name";

  // The indexes in their order in the index file.
  static constexpr IndexDescription<KeywordRecord> kIndexes[] = {
      {kNameIndexName, KeywordRecord::kNameKeyLength,
       &BuildFixedKey<KeywordRecord, KeywordRecord::kNameKeyLength, &KeywordRecord::BuildNameKey>},
  };

  explicit KeywordTable(int16_t openMode = store::kStayOpen)
      : RecordTable(kDataFileName, kIndexFileName, kIndexes, openMode) {}
};

}  // namespace catalogue
