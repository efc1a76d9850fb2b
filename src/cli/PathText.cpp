/*
 * Tests and spells host paths and raw bytes for output. LinePath asks NeedsQuoting first and
 * returns an unobjectionable path unchanged; otherwise it walks the path again and escapes only
 * the characters that need it.
 */
#include "cli/PathText.h"

#include "dos/CharSet.h"

namespace cli {
namespace {

bool NeedsQuoting(std::string_view path) {
  if (path.starts_with("$'")) return true;
  for (size_t i = 0; i < path.size();) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t n = dos::DecodeUtf8(path.substr(i), &cp);
    // Not UTF-8, or a C1 control character.
    if (n == 0 || (cp >= 0x80 && cp < 0xA0)) return true;
    i += n;
  }
  return false;
}

}  // namespace

// ASCII bytes skip the decoder; a decoded length of 0 marks a malformed sequence. Empty input
// counts as UTF-8.
bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t n = dos::DecodeUtf8(bytes.substr(i), &cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string LinePath(std::string_view path) {
  if (!NeedsQuoting(path)) return std::string(path);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "$'";
  for (size_t i = 0; i < path.size();) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    char32_t cp = 0;
    // n stays 0 for ASCII and for malformed bytes. A C1 character decodes but fails the next test,
    // so its bytes are escaped singly: U+0085 becomes \xc2\x85.
    const size_t n = c >= 0x80 ? dos::DecodeUtf8(path.substr(i), &cp) : 0;
    if (n > 0 && cp >= 0xA0) {
      text.append(path.substr(i, n));
      i += n;
      continue;
    }
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\t') {
      text += "\\t";
    } else if (c == '\\' || c == '\'') {
      text += '\\';
      text += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      // Both digits are written even for small values, since a shell reads up to two after \x:
      // byte 1 followed by "2" must give \x012, not \x12.
      text += "\\x";
      text += kHex[c >> 4];
      text += kHex[c & 15];
    } else {
      text += static_cast<char>(c);
    }
    ++i;
  }
  text += '\'';
  return text;
}

std::string HexBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char b : bytes) {
    const unsigned char c = static_cast<unsigned char>(b);
    text += kHex[c >> 4];
    text += kHex[c & 15];
  }
  return text;
}

}  // namespace cli
