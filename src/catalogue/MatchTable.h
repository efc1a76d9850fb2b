// MATCH: the files found by the last search, one record each.
//
// The record buffer is a MatchRecord (FileNo, MatchLevel, FileName and
// Directory are members of the table). Files: "MATCH.DTA" (84-byte records)
// and "MATCH.DTX" with two indexes:
//   0 "File No"    4 bytes: FileNo
//   1 "File Name" 78 bytes: FileName (13-byte text), Directory (65-byte text)
// Every search destroys the object, deletes both files and constructs a new
// one; the shell owns whichever is current.
#pragma once

#include <cstdint>

#include "catalogue/MatchRecord.h"
#include "catalogue/RecordTable.h"

namespace catalogue {

class MatchTable : public RecordTable<MatchRecord> {
 public:
  static constexpr const char* kDataFileName = "MATCH.DTA";
  static constexpr const char* kIndexFileName = "MATCH.DTX";
  static constexpr int16_t kFileNoIndex = 0;
  static constexpr int16_t kFileNameIndex = 1;
  static constexpr const char* kFileNoIndexName = "File No";
  static constexpr const char* kFileNameIndexName = "File Name";

  // The indexes in their order in the index file.
  static constexpr IndexDescription<MatchRecord> kIndexes[] = {
      {kFileNoIndexName, MatchRecord::kFileNoKeyLength,
       &BuildFixedKey<MatchRecord, MatchRecord::kFileNoKeyLength, &MatchRecord::BuildFileNoKey>},
      {kFileNameIndexName, MatchRecord::kNameKeyLength,
       &BuildFixedKey<MatchRecord, MatchRecord::kNameKeyLength, &MatchRecord::BuildNameKey>},
  };

  explicit MatchTable(int16_t openMode = store::kStayOpen)
      : RecordTable(kDataFileName, kIndexFileName, kIndexes, openMode) {}

  // The record's field, not the data file's name.
  using MatchRecord::FileName;
};

}  // namespace catalogue
