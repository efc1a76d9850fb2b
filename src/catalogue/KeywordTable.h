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
#include "store/Table.h"

namespace catalogue {

class KeywordTable : public store::Table, public KeywordRecord {
 public:
  static constexpr const char* kDataFileName = "KEYWORD.DTA";
  static constexpr const char* kIndexFileName = "KEYWORD.DTX";
  static constexpr int16_t kNameIndex = 0;
  static constexpr const char* kNameIndexName = "Name";

  explicit KeywordTable(int16_t openMode = store::kStayOpen);

 protected:
  void LoadFields(std::span<const uint8_t> image) override;
  void StoreFields(std::span<uint8_t> image) const override;
  void BuildKey(int16_t indexNo, store::RecordNo recordNo) override;
};

}  // namespace catalogue
