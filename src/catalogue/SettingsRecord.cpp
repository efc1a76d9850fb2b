/*
 * Packs the settings into their 1542-byte image and back, builds the index key, and fills in the
 * defaults of a fresh record. Encode and Decode spell out the same offsets separately, so a change
 * to one must be made in the other.
 */
#include "catalogue/SettingsRecord.h"

#include <cassert>

#include "catalogue/ByteImage.h"
#include "catalogue/KeyEncoding.h"
#include "catalogue/TextField.h"

namespace catalogue {

void SettingsRecord::Encode(std::span<uint8_t> image) const {
  assert(image.size() >= static_cast<size_t>(kLength));
  PutI16(image, 0, Key);
  PutI16(image, 2, Tag);
  PutBytes(image, 4, Drives, sizeof Drives);
  for (int i = 0; i < kSpecCount; ++i) {
    // Both lists advance 4 bytes per entry: the last, i = 35, puts AutoScanSpecs at 155 to 158,
    // just below 159, and NoScanSpecs at 299 to 302, just below 303.
    PutBytes(image, 15 + 4 * i, AutoScanSpecs[i], 4);
    PutBytes(image, 159 + 4 * i, NoScanSpecs[i], 4);
  }
  PutI16(image, 303, MinKeyLength);
  PutI32(image, 305, NextFileNo);
  PutI32(image, 309, NextKeyNo);
  PutBytes(image, 313, Launcher, sizeof Launcher);
  PutI32(image, 378, Reserved1);
  PutI32(image, 382, Reserved2);
  PutI32(image, 386, Reserved3);
  PutBytes(image, 390, KeywordChars, sizeof KeywordChars);
  PutBytes(image, 518, ReservedTail, sizeof ReservedTail);
}

void SettingsRecord::Decode(std::span<const uint8_t> image) {
  assert(image.size() >= static_cast<size_t>(kLength));
  Key = GetI16(image, 0);
  Tag = GetI16(image, 2);
  GetBytes(image, 4, Drives, sizeof Drives);
  for (int i = 0; i < kSpecCount; ++i) {
    GetBytes(image, 15 + 4 * i, AutoScanSpecs[i], 4);
    GetBytes(image, 159 + 4 * i, NoScanSpecs[i], 4);
  }
  MinKeyLength = GetI16(image, 303);
  NextFileNo = GetI32(image, 305);
  NextKeyNo = GetI32(image, 309);
  GetBytes(image, 313, Launcher, sizeof Launcher);
  Reserved1 = GetI32(image, 378);
  Reserved2 = GetI32(image, 382);
  Reserved3 = GetI32(image, 386);
  GetBytes(image, 390, KeywordChars, sizeof KeywordChars);
  GetBytes(image, 518, ReservedTail, sizeof ReservedTail);
}

void SettingsRecord::BuildIndexKey(std::span<uint8_t, kKeyLength> key) const {
  PutKeyNumber16(key, Key);
}

// Leaves Key, both counters, the extension lists and the reserved fields untouched, so whatever
// they held before the call stays in the record.
void SettingsRecord::SetDefaultValues() {
  Tag = kDefaultTag;
  SetText(Drives, kDefaultDrives);
  MinKeyLength = kDefaultMinKeyLength;
  SetText(Launcher, kDefaultLauncher);
  SetText(KeywordChars, kDefaultKeywordChars);
}

}  // namespace catalogue
