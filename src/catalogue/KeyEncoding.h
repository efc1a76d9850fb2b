// Index key encodings shared by every catalogue table.
//
// Index keys are byte strings compared unsigned, byte by byte. Numbers are
// written most significant byte first with the sign bit inverted, so byte
// order equals signed numeric order (-1 -> 7F FF FF FF, 0 -> 80 00 00 00).
// Texts are copied up to and including their NUL (or the field's length)
// and zero-filled, so bytes left over after a NUL never reach a key and
// case is kept as stored. The functions write into caller-owned key spans.
#pragma once

#include <cstdint>
#include <span>

namespace catalogue {

// Writes 4 key bytes.
void PutKeyNumber(std::span<uint8_t, 4> key, int32_t value);

// The number 4 key bytes hold.
int32_t KeyNumber(std::span<const uint8_t, 4> key);

// Writes 2 key bytes (the settings record's 16-bit key).
void PutKeyNumber16(std::span<uint8_t, 2> key, int16_t value);

// Copies a text field of key.size() bytes into the key, stopping after its
// NUL, and zero-fills the rest.
void PutKeyText(std::span<uint8_t> key, const char* field);

}  // namespace catalogue
