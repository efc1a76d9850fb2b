// Code page 1252, the "ANSI" set the program keeps its text in: the one
// table of what its bytes stand for, used by the character-set services, the
// terminal's input and output, and the catalogue tools.
//
// The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the C1 control of the same number, so every byte has a
// Unicode form and a stored text survives a round trip; callers that show
// text check IsUnassigned and draw a replacement instead.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace dos::cp1252 {

// Unicode of the bytes 0x80 to 0x9F; the rest of the upper half is Latin-1.
inline constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr bool IsUnassigned(unsigned char c) {
  return c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == c;
}

constexpr char32_t ToUnicode(unsigned char c) {
  return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : char32_t{c};
}

// The byte of a character the code page assigns; nullopt for any other,
// the C1 controls U+0080 to U+009F included.
constexpr std::optional<unsigned char> FromUnicode(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  if (cp < 0xA0) return std::nullopt;
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

}  // namespace dos::cp1252
