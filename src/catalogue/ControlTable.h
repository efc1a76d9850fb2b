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

#include "catalogue/RecordTable.h"
#include "catalogue/SettingsRecord.h"

namespace catalogue {

class ControlTable : public RecordTable<SettingsRecord> {
 public:
  static constexpr const char* kDataFileName = "CONTROL.DTA";
  static constexpr const char* kIndexFileName = "CONTROL.DTX";
  static constexpr int16_t kKeyIndex = 0;
  static constexpr const char* kKeyIndexName = "Key";

  // The indexes in their order in the index file.
  static constexpr IndexDescription<SettingsRecord> kIndexes[] = {
      {kKeyIndexName, SettingsRecord::kKeyLength,
       &BuildFixedKey<SettingsRecord, SettingsRecord::kKeyLength, &SettingsRecord::BuildIndexKey>},
  };

  explicit ControlTable(int16_t openMode = store::kStayOpen)
      : RecordTable(kDataFileName, kIndexFileName, kIndexes, openMode) {}
};

}  // namespace catalogue
