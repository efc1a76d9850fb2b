/*
 * Moves one catalogued file's fields to and from their fixed offsets in a slot image, and derives
 * its two index keys. Encode and Decode must use the same offsets, or stored records are misread.
 */
#include "catalogue/FileInfoRecord.h"

#include <cassert>

#include "catalogue/ByteImage.h"
#include "catalogue/KeyEncoding.h"

namespace catalogue {

void FileInfoRecord::Encode(std::span<uint8_t> image) const {
  assert(image.size() >= static_cast<size_t>(kLength));
  PutBytes(image, 0, FileName, sizeof FileName);
  PutBytes(image, 13, Directory, sizeof Directory);
  PutBytes(image, 78, Description, sizeof Description);
  // Keywords sit 11 bytes apart, so keyword 2 starts at 119 + 22 = 141.
  for (int i = 0; i < kKeywordCount; ++i) PutBytes(image, 119 + 11 * i, Keywords[i], 11);
  PutI32(image, 185, Size);
  PutU16(image, 189, Time);
  PutU16(image, 191, Date);
  PutI32(image, 193, FileNo);
}

void FileInfoRecord::Decode(std::span<const uint8_t> image) {
  assert(image.size() >= static_cast<size_t>(kLength));
  GetBytes(image, 0, FileName, sizeof FileName);
  GetBytes(image, 13, Directory, sizeof Directory);
  GetBytes(image, 78, Description, sizeof Description);
  for (int i = 0; i < kKeywordCount; ++i) GetBytes(image, 119 + 11 * i, Keywords[i], 11);
  Size = GetI32(image, 185);
  Time = GetU16(image, 189);
  Date = GetU16(image, 191);
  FileNo = GetI32(image, 193);
}

// The name always fills 13 bytes, so keys sort by name first and by directory among equal names.
void FileInfoRecord::BuildNameKey(std::span<uint8_t, kNameKeyLength> key) const {
  PutKeyText(key.subspan<0, 13>(), FileName);
  PutKeyText(key.subspan<13, 65>(), Directory);
}

void FileInfoRecord::BuildFileNoKey(std::span<uint8_t, kFileNoKeyLength> key) const {
  PutKeyNumber(key, FileNo);
}

}  // namespace catalogue
