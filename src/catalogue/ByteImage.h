// Field access into record images.
//
// Every catalogue record is moved between its fields and the bytes of a
// data-file slot one field at a time: integers through the store's
// little-endian helpers, text fields as raw bytes (including whatever follows
// their NUL, which records carry through unchanged). Nothing here owns
// memory; callers pass spans over their own buffers.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "store/Bytes.h"

namespace catalogue {

using store::bytes::GetI16;
using store::bytes::GetI32;
using store::bytes::GetU16;
using store::bytes::PutI16;
using store::bytes::PutI32;
using store::bytes::PutU16;

inline void PutBytes(std::span<uint8_t> image, size_t at, const void* src, size_t n) {
  assert(at + n <= image.size());
  std::memcpy(image.data() + at, src, n);
}

inline void GetBytes(std::span<const uint8_t> image, size_t at, void* dest, size_t n) {
  assert(at + n <= image.size());
  std::memcpy(dest, image.data() + at, n);
}

}  // namespace catalogue
