/*
 * Converts text between cp437, cp1252, UTF-8 and single Unicode characters. The lookup tables are
 * built at compile time from kOemHigh and the cp1252 functions. DecodeUtf8 and EncodeUtf8 do the
 * byte work and return a length, with 0 for failure, and the string conversions loop over them.
 * OemToAnsi puts kNoAnsiChar for a character it cannot express, while Utf8ToAnsi gives up and
 * takes back its output.
 */
#include "dos/CharSet.h"

#include <array>
#include <cstdint>

#include "dos/Cp1252.h"

namespace dos {
namespace {

// Unicode characters of cp437 bytes 0x80 to 0xFF.
constexpr char16_t kOemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Leaves *out untouched when the character has no cp1252 byte.
constexpr bool ToAnsi(char32_t cp, unsigned char* out) {
  const std::optional<unsigned char> c = cp1252::FromUnicode(cp);
  if (c) *out = *c;
  return c.has_value();
}

constexpr unsigned char ToAnsiOrMark(char32_t cp) {
  unsigned char c = 0;
  return ToAnsi(cp, &c) ? c : static_cast<unsigned char>(kNoAnsiChar);
}

// cp437 byte -> cp1252 byte, for the bytes that are not part of valid UTF-8.
constexpr std::array<unsigned char, 256> kOemToAnsi = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 0x80; ++c) t[c] = static_cast<unsigned char>(c);
  // 0x82 looks up kOemHigh[2], which is 0x00E9, and becomes the cp1252 byte 0xE9.
  for (int c = 0x80; c < 0x100; ++c) t[c] = ToAnsiOrMark(kOemHigh[c - 0x80]);
  return t;
}();

constexpr std::array<unsigned char, 256> kUpper = [] {
  std::array<unsigned char, 256> t{};
  // Starting from the identity leaves each byte without a capital here as it is, the NUL and 0xDF
  // among them.
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 0x20);
  for (int c = 0xE0; c <= 0xFE; ++c) {
    // In this range a capital lies 0x20 below its small letter: 0xE9 becomes 0xC9.
    if (c != 0xF7) t[c] = static_cast<unsigned char>(c - 0x20);  // 0xF7 is the division sign
  }
  t[0x9A] = 0x8A;  // s caron
  t[0x9C] = 0x8C;  // oe
  t[0x9E] = 0x8E;  // z caron
  t[0xFF] = 0x9F;  // y diaeresis
  return t;
}();

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

char32_t AnsiToUnicode(unsigned char c) {
  return cp1252::IsUnassigned(c) ? char32_t{0xFFFD} : cp1252::ToUnicode(c);
}

bool UnicodeToAnsi(char32_t cp, unsigned char* out) {
  return ToAnsi(cp, out);
}

// Writes *cp only on success, and returns 0 for empty, cut off or malformed input.
size_t DecodeUtf8(std::string_view s, char32_t* cp) {
  if (s.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  unsigned char b0 = p[0];
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // Has to come before any read beyond the first byte.
  if (s.size() < len) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  // Keeps the payload bits of the lead byte: for a length of 3 the mask is 0x0F, so 0xE2 0x82 0xAC
  // starts at 2 and ends as 0x20AC.
  char32_t v = b0 & (0xFF >> (len + 1));
  for (size_t i = 1; i < len; ++i) {
    if (!IsContinuation(p[i])) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  *cp = v;
  return len;
}

// out needs room for four bytes and gets no NUL; surrogates and values above 0x10FFFF give 0 and
// write nothing.
size_t EncodeUtf8(char32_t cp, char* out) {
  auto put = [&](int i, unsigned v) { out[i] = static_cast<char>(v); };
  if (cp < 0x80) {
    put(0, cp);
    return 1;
  }
  if (cp < 0x800) {
    put(0, 0xC0 | (cp >> 6));
    put(1, 0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  if (cp < 0x10000) {
    put(0, 0xE0 | (cp >> 12));
    put(1, 0x80 | ((cp >> 6) & 0x3F));
    put(2, 0x80 | (cp & 0x3F));
    return 3;
  }
  if (cp > 0x10FFFF) return 0;
  put(0, 0xF0 | (cp >> 18));
  put(1, 0x80 | ((cp >> 12) & 0x3F));
  put(2, 0x80 | ((cp >> 6) & 0x3F));
  put(3, 0x80 | (cp & 0x3F));
  return 4;
}

// Each step reads at least one byte and writes exactly one, so dst needs no more room than src
// with its NUL, and out never overtakes in when both are the same buffer.
void OemToAnsi(const char* src, char* dst) {
  const auto* in = reinterpret_cast<const unsigned char*>(src);
  auto* out = reinterpret_cast<unsigned char*>(dst);
  for (;;) {
    unsigned char c = *in;
    if (c < 0x80) {
      *out++ = c;
      if (c == 0) return;
      ++in;
      continue;
    }
    // A lead byte is checked byte by byte, so the scan never passes the NUL:
    // NUL is not a continuation byte.
    char32_t cp;
    size_t n = 0;
    // UTF-8 is tried first and cp437 second: 0xC3 0xA9 and a lone 0x82 both become 0xE9.
    if (c >= 0xC2 && c <= 0xF4) {
      size_t avail = 1;
      while (avail < 4 && IsContinuation(in[avail])) ++avail;
      n = DecodeUtf8(std::string_view(reinterpret_cast<const char*>(in), avail), &cp);
    }
    if (n > 0) {
      *out++ = ToAnsiOrMark(cp);
      in += n;
    } else {
      *out++ = kOemToAnsi[c];
      ++in;
    }
  }
}

unsigned char AnsiUpperChar(unsigned char c) {
  return kUpper[c];
}

char* AnsiUpper(char* text) {
  for (auto* p = reinterpret_cast<unsigned char*>(text); *p; ++p) *p = kUpper[*p];
  return text;
}

void AnsiToUtf8(std::string_view ansi, std::string* out) {
  char buf[4];
  for (char ch : ansi) {
    size_t n = EncodeUtf8(AnsiToUnicode(static_cast<unsigned char>(ch)), buf);
    out->append(buf, n);
  }
}

bool Utf8ToAnsi(std::string_view utf8, std::string* out) {
  // Remembered so that a failure removes only what this call appended.
  size_t start = out->size();
  while (!utf8.empty()) {
    char32_t cp;
    unsigned char c;
    size_t n = DecodeUtf8(utf8, &cp);
    // The length is tested first, because cp is not set when it is 0.
    if (n == 0 || !ToAnsi(cp, &c)) {
      out->resize(start);
      return false;
    }
    out->push_back(static_cast<char>(c));
    utf8.remove_prefix(n);
  }
  return true;
}

}  // namespace dos
