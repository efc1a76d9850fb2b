/*
 * Moves a keyword between its fields and the 15-byte slot image, and builds the name key from the
 * field.
 */
#include "catalogue/KeywordRecord.h"

#include <cassert>

#include "catalogue/ByteImage.h"
#include "catalogue/KeyEncoding.h"

namespace catalogue {

void KeywordRecord::Encode(std::span<uint8_t> image) const {
  assert(image.size() >= static_cast<size_t>(kLength));
  PutBytes(image, 0, Name, sizeof Name);
  // Written field by field because the struct may pad before KeyNo, while the image has it at 11.
  PutI32(image, kKeyNoOffset, KeyNo);
}

void KeywordRecord::Decode(std::span<const uint8_t> image) {
  assert(image.size() >= static_cast<size_t>(kLength));
  GetBytes(image, 0, Name, sizeof Name);
  KeyNo = GetI32(image, kKeyNoOffset);
}

void KeywordRecord::BuildNameKey(std::span<uint8_t, kNameKeyLength> key) const {
  PutKeyText(key, Name);
}

}  // namespace catalogue
