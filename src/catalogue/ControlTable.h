// CONTROL: the table that holds the one settings record.
//
// The record buffer is a SettingsRecord (Drives, NextFileNo, ... are
// members of the table) and stays the live copy of the settings for the
// whole run. Files: "CONTROL.DTA" (1542-byte records) and "CONTROL.DTX"
// with one index:
//   0 "Key"  2 bytes: Key, sign bit inverted, high byte first
// The shell deletes "CONTROL.DTX" before constructing the table, so its
// index is rebuilt at every start. The shell owns the object.
#pragma once

#include <cstdint>

#include "catalogue/SettingsRecord.h"
#include "store/Table.h"

namespace catalogue {

class ControlTable : public store::Table, public SettingsRecord {
 public:
  static constexpr const char* kDataFileName = "CONTROL.DTA";
  static constexpr const char* kIndexFileName = "CONTROL.DTX";
  static constexpr int16_t kKeyIndex = 0;
  static constexpr const char* kKeyIndexName = "Key";

  explicit ControlTable(int16_t openMode = store::kStayOpen);

 protected:
  void LoadFields(std::span<const uint8_t> image) override;
  void StoreFields(std::span<uint8_t> image) const override;
  void BuildKey(int16_t indexNo, store::RecordNo recordNo) override;
};

}  // namespace catalogue
