/*
 * Converts a file and keyword link between its fields, its slot image and its index key.
 */
#include "catalogue/XrefRecord.h"

#include <cassert>

#include "catalogue/ByteImage.h"
#include "catalogue/KeyEncoding.h"

namespace catalogue {

void XrefRecord::Encode(std::span<uint8_t> image) const {
  assert(image.size() >= static_cast<size_t>(kLength));
  PutI32(image, 0, FileNo);
  PutI32(image, 4, KeyNo);
}

void XrefRecord::Decode(std::span<const uint8_t> image) {
  assert(image.size() >= static_cast<size_t>(kLength));
  FileNo = GetI32(image, 0);
  KeyNo = GetI32(image, 4);
}

void XrefRecord::BuildKeyFileKey(std::span<uint8_t, kKeyFileKeyLength> key) const {
  // KeyNo leads here although FileNo leads in the slot image; swapping them would break the
  // grouping by keyword.
  PutKeyNumber(key.subspan<0, 4>(), KeyNo);
  PutKeyNumber(key.subspan<4, 4>(), FileNo);
}

// Undoes BuildKeyFileKey, so the two halves must be read in the order it writes them.
void XrefRecord::DecodeKeyFileKey(std::span<const uint8_t, kKeyFileKeyLength> key) {
  KeyNo = KeyNumber(key.subspan<0, 4>());
  FileNo = KeyNumber(key.subspan<4, 4>());
}

}  // namespace catalogue
