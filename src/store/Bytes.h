// Little-endian field access for the store's own file images.
//
// File headers, slot status words and index node images are encoded field by
// field through these helpers, never by copying a struct's memory. Keys are
// plain byte strings and are not touched here. Callers own the spans.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

namespace store::bytes {

inline void PutU16(std::span<uint8_t> image, size_t at, uint16_t v) {
  assert(at + 2 <= image.size());
  image[at] = static_cast<uint8_t>(v);
  image[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void PutI16(std::span<uint8_t> image, size_t at, int16_t v) {
  PutU16(image, at, static_cast<uint16_t>(v));
}

inline void PutU32(std::span<uint8_t> image, size_t at, uint32_t v) {
  assert(at + 4 <= image.size());
  for (size_t i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutI32(std::span<uint8_t> image, size_t at, int32_t v) {
  PutU32(image, at, static_cast<uint32_t>(v));
}

inline uint16_t GetU16(std::span<const uint8_t> image, size_t at) {
  assert(at + 2 <= image.size());
  return static_cast<uint16_t>(image[at] | (image[at + 1] << 8));
}

inline int16_t GetI16(std::span<const uint8_t> image, size_t at) {
  return static_cast<int16_t>(GetU16(image, at));
}

inline uint32_t GetU32(std::span<const uint8_t> image, size_t at) {
  assert(at + 4 <= image.size());
  uint32_t v = 0;
  for (size_t i = 4; i-- > 0;) v = (v << 8) | image[at + i];
  return v;
}

inline int32_t GetI32(std::span<const uint8_t> image, size_t at) {
  return static_cast<int32_t>(GetU32(image, at));
}

}  // namespace store::bytes
