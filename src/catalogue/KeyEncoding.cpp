/*
 * Turns numbers and texts into fixed-length keys whose plain byte order is the wanted sort order.
 */
#include "catalogue/KeyEncoding.h"

namespace catalogue {

void PutKeyNumber(std::span<uint8_t, 4> key, int32_t value) {
  // Flipping the sign bit lifts negatives below positives: 1 becomes 80 00 00 01.
  const uint32_t biased = static_cast<uint32_t>(value) ^ 0x80000000u;
  key[0] = static_cast<uint8_t>(biased >> 24);
  key[1] = static_cast<uint8_t>(biased >> 16);
  key[2] = static_cast<uint8_t>(biased >> 8);
  key[3] = static_cast<uint8_t>(biased);
}

int32_t KeyNumber(std::span<const uint8_t, 4> key) {
  const uint32_t biased = (static_cast<uint32_t>(key[0]) << 24) |
                          (static_cast<uint32_t>(key[1]) << 16) |
                          (static_cast<uint32_t>(key[2]) << 8) | key[3];
  // The same flip undoes itself.
  return static_cast<int32_t>(biased ^ 0x80000000u);
}

void PutKeyNumber16(std::span<uint8_t, 2> key, int16_t value) {
  const uint16_t biased = static_cast<uint16_t>(static_cast<uint16_t>(value) ^ 0x8000u);
  key[0] = static_cast<uint8_t>(biased >> 8);
  key[1] = static_cast<uint8_t>(biased);
}

void PutKeyText(std::span<uint8_t> key, const char* field) {
  size_t i = 0;
  for (; i < key.size(); ++i) {
    key[i] = static_cast<uint8_t>(field[i]);
    // Leaves i on the NUL, so the fill starts there: "AB" in 4 bytes gives 41 42 00 00. A field
    // without a NUL fills the key completely.
    if (field[i] == '\0') break;
  }
  for (; i < key.size(); ++i) key[i] = 0;
}

}  // namespace catalogue
