// The MATCH record: one file found by the last search.
//
// MatchTable carries these fields as its record buffer. Slot content of
// "MATCH.DTA" (integers little-endian, texts NUL-terminated):
//
//   offset  size  field
//        0     4  FileNo      file number of the FILEINFO record found
//        4     2  MatchLevel  signed 16-bit; keywords matched so far
//        6    13  FileName    copied from FILEINFO
//       19    65  Directory   copied from FILEINFO
//
// Keys: index 0 "File No" (4 bytes) is FileNo; index 1 "File Name" (78
// bytes) is FileName as a 13-byte text then Directory as a 65-byte text.
#pragma once

#include <cstdint>
#include <span>

namespace catalogue {

struct MatchRecord {
  static constexpr int16_t kLength = 84;
  static constexpr int kFileNoKeyLength = 4;
  static constexpr int kNameKeyLength = 78;

  int32_t FileNo;
  int16_t MatchLevel;
  char FileName[13];
  char Directory[65];

  void Encode(std::span<uint8_t> image) const;
  void Decode(std::span<const uint8_t> image);

  void BuildFileNoKey(std::span<uint8_t, kFileNoKeyLength> key) const;
  void BuildNameKey(std::span<uint8_t, kNameKeyLength> key) const;
};

}  // namespace catalogue
