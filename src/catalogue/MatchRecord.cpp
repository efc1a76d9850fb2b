/*
 * Converts a match between its fields and the 84-byte slot image, and builds its two index keys.
 */
#include "catalogue/MatchRecord.h"

#include <cassert>

#include "catalogue/ByteImage.h"
#include "catalogue/KeyEncoding.h"

namespace catalogue {

void MatchRecord::Encode(std::span<uint8_t> image) const {
  assert(image.size() >= static_cast<size_t>(kLength));
  PutI32(image, 0, FileNo);
  PutI16(image, 4, MatchLevel);
  PutBytes(image, 6, FileName, sizeof FileName);
  // 19 is 6 plus the 13 bytes of FileName, and 19 + 65 is kLength; resizing a field moves the
  // offsets after it, here and in Decode alike.
  PutBytes(image, 19, Directory, sizeof Directory);
}

void MatchRecord::Decode(std::span<const uint8_t> image) {
  assert(image.size() >= static_cast<size_t>(kLength));
  FileNo = GetI32(image, 0);
  MatchLevel = GetI16(image, 4);
  GetBytes(image, 6, FileName, sizeof FileName);
  GetBytes(image, 19, Directory, sizeof Directory);
}

void MatchRecord::BuildFileNoKey(std::span<uint8_t, kFileNoKeyLength> key) const {
  PutKeyNumber(key, FileNo);
}

void MatchRecord::BuildNameKey(std::span<uint8_t, kNameKeyLength> key) const {
  // The name takes bytes 0 to 12 and the directory 13 to 77, filling the 78-byte key.
  PutKeyText(key.subspan<0, 13>(), FileName);
  PutKeyText(key.subspan<13, 65>(), Directory);
}

}  // namespace catalogue
