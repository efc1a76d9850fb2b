// The FILEINFO record: one catalogued file.
//
// FileInfoTable carries these fields as its record buffer; MatchRecord copies
// the name and directory. The image below is the slot content of
// "FILEINFO.DTA" (integers little-endian, texts NUL-terminated):
//
//   offset  size  field
//        0    13  FileName     8.3 name as found in the directory
//       13    65  Directory    drive and directory path
//       78    41  Description  user description, up to 40 characters
//      119    66  Keywords     six user keywords of 11 bytes (119, 130, ... 174)
//      185     4  Size         signed 32-bit file size
//      189     2  Time         FAT time: hours * 2048 + minutes * 32 + seconds / 2
//      191     2  Date         FAT date: (year - 1980) * 512 + month * 32 + day
//      193     4  FileNo       signed 32-bit, unique in the table
//
// Keys: index 0 "File Name" (78 bytes) is FileName as a 13-byte text then
// Directory as a 65-byte text; index 1 "File No" (4 bytes) is FileNo.
#pragma once

#include <cstdint>
#include <span>

namespace catalogue {

struct FileInfoRecord {
  static constexpr int16_t kLength = 197;
  static constexpr int kKeywordCount = 6;
  static constexpr int kNameKeyLength = 78;
  static constexpr int kFileNoKeyLength = 4;

  char FileName[13];
  char Directory[65];
  char Description[41];
  char Keywords[kKeywordCount][11];
  int32_t Size;
  uint16_t Time;
  uint16_t Date;
  int32_t FileNo;

  void Encode(std::span<uint8_t> image) const;
  void Decode(std::span<const uint8_t> image);

  void BuildNameKey(std::span<uint8_t, kNameKeyLength> key) const;
  void BuildFileNoKey(std::span<uint8_t, kFileNoKeyLength> key) const;
};

}  // namespace catalogue
