// Little-endian field access into record images.
//
// Every catalogue record is moved between its fields and the bytes of a
// data-file slot one field at a time through these helpers, so the file
// layout never depends on how the compiler lays out a struct. The helpers
// own nothing; callers pass spans over their own buffers.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace catalogue {

inline void PutU16(std::span<uint8_t> image, size_t at, uint16_t v) {
  assert(at + 2 <= image.size());
  image[at] = static_cast<uint8_t>(v);
  image[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void PutU32(std::span<uint8_t> image, size_t at, uint32_t v) {
  assert(at + 4 <= image.size());
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutI16(std::span<uint8_t> image, size_t at, int16_t v) {
  PutU16(image, at, static_cast<uint16_t>(v));
}

inline void PutI32(std::span<uint8_t> image, size_t at, int32_t v) {
  PutU32(image, at, static_cast<uint32_t>(v));
}

inline uint16_t GetU16(std::span<const uint8_t> image, size_t at) {
  assert(at + 2 <= image.size());
  return static_cast<uint16_t>(image[at] | (image[at + 1] << 8));
}

inline uint32_t GetU32(std::span<const uint8_t> image, size_t at) {
  assert(at + 4 <= image.size());
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | image[at + i];
  return v;
}

inline int16_t GetI16(std::span<const uint8_t> image, size_t at) {
  return static_cast<int16_t>(GetU16(image, at));
}

inline int32_t GetI32(std::span<const uint8_t> image, size_t at) {
  return static_cast<int32_t>(GetU32(image, at));
}

// Raw bytes of a text field, including whatever follows its NUL: records
// carry those bytes through unchanged.
inline void PutBytes(std::span<uint8_t> image, size_t at, const void* src, size_t n) {
  assert(at + n <= image.size());
  std::memcpy(image.data() + at, src, n);
}

inline void GetBytes(std::span<const uint8_t> image, size_t at, void* dest, size_t n) {
  assert(at + n <= image.size());
  std::memcpy(dest, image.data() + at, n);
}

}  // namespace catalogue
