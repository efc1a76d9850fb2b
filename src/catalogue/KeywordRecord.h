// The KEYWORD record: one distinct keyword and its number.
//
// KeywordTable carries these fields as its record buffer. Slot content of
// "KEYWORD.DTA" (integers little-endian):
//
//   offset  size  field
//        0    11  Name   keyword text, up to 10 characters
//       11     4  KeyNo  signed 32-bit keyword number
//
// Key: index 0 "Name" (11 bytes) is Name as an 11-byte text.
#pragma once

#include <cstdint>
#include <span>

#include "store/Bytes.h"

namespace catalogue {

struct KeywordRecord {
  static constexpr int16_t kLength = 15;
  static constexpr int kNameKeyLength = 11;

  char Name[11];
  int32_t KeyNo;

  static constexpr size_t kKeyNoOffset = 11;

  void Encode(std::span<uint8_t> image) const;
  void Decode(std::span<const uint8_t> image);
  // The KeyNo Decode would take from image, for a sweep over many records
  // that needs nothing else of them.
  static int32_t KeyNoOf(std::span<const uint8_t> image) {
    return store::bytes::GetI32(image, kKeyNoOffset);
  }

  void BuildNameKey(std::span<uint8_t, kNameKeyLength> key) const;
};

}  // namespace catalogue
