// The XREF record: one (file, keyword) link.
//
// XrefTable carries these fields as its record buffer. Slot content of
// "XREF.DTA" (integers little-endian):
//
//   offset  size  field
//        0     4  FileNo  file number of a FILEINFO record
//        4     4  KeyNo   keyword number of a KEYWORD record
//
// Key: index 0 "Key - File" (8 bytes) is KeyNo then FileNo, both as numbers,
// so all files of one keyword are adjacent in file-number order.
#pragma once

#include <cstdint>
#include <span>

namespace catalogue {

struct XrefRecord {
  static constexpr int16_t kLength = 8;
  static constexpr int kKeyFileKeyLength = 8;

  int32_t FileNo;
  int32_t KeyNo;

  void Encode(std::span<uint8_t> image) const;
  void Decode(std::span<const uint8_t> image);

  void BuildKeyFileKey(std::span<uint8_t, kKeyFileKeyLength> key) const;
  // The key holds the whole record: sets both fields from it.
  void DecodeKeyFileKey(std::span<const uint8_t, kKeyFileKeyLength> key);
};

}  // namespace catalogue
