// FILEINFO: one record per catalogued file.
//
// The table's record buffer is a FileInfoRecord (its fields are members of
// the table: TheFileInfoTable->FileName, ->FileNo, ...). Files in the current
// directory: "FILEINFO.DTA" (197-byte records) and "FILEINFO.DTX" with two
// indexes:
//   0 "File Name"  78 bytes: FileName (13-byte text), Directory (65-byte text)
//   1 "File No"     4 bytes: FileNo
// The shell owns the object; maintenance destroys and reconstructs it.
#pragma once

#include <cstdint>

#include "catalogue/FileInfoRecord.h"
#include "catalogue/RecordTable.h"

namespace catalogue {

class FileInfoTable : public RecordTable<FileInfoRecord> {
 public:
  static constexpr const char* kDataFileName = "FILEINFO.DTA";
  static constexpr const char* kIndexFileName = "FILEINFO.DTX";
  static constexpr int16_t kFileNameIndex = 0;
  static constexpr int16_t kFileNoIndex = 1;
  static constexpr const char* kFileNameIndexName = "File Name";
  static constexpr const char* kFileNoIndexName = "File No";

  // The indexes in their order in the index file.
  static constexpr IndexDescription<FileInfoRecord> kIndexes[] = {
      {kFileNameIndexName, FileInfoRecord::kNameKeyLength,
       &BuildFixedKey<FileInfoRecord, FileInfoRecord::kNameKeyLength,
                      &FileInfoRecord::BuildNameKey>},
      {kFileNoIndexName, FileInfoRecord::kFileNoKeyLength,
       &BuildFixedKey<FileInfoRecord, FileInfoRecord::kFileNoKeyLength,
                      &FileInfoRecord::BuildFileNoKey>},
  };

  explicit FileInfoTable(int16_t openMode = store::kStayOpen)
      : RecordTable(kDataFileName, kIndexFileName, kIndexes, openMode) {}

  // The record's field, not the data file's name.
  using FileInfoRecord::FileName;
};

}  // namespace catalogue
