#include "catalogue/Cp1252.h"

#include <cstdint>

#include "dos/CharSet.h"
#include "dos/Cp1252.h"

namespace catalogue {
namespace {

// The unassigned bytes go out as their C1 control and come back from it, so
// that no stored byte is lost on the way through a tool.
std::optional<uint8_t> ByteOf(char32_t cp) {
  if (cp >= 0x80 && cp < 0xA0 && dos::cp1252::IsUnassigned(static_cast<unsigned char>(cp))) {
    return static_cast<uint8_t>(cp);
  }
  return dos::cp1252::FromUnicode(cp);
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char utf8[4];
  for (char c : text) {
    out.append(utf8, dos::EncodeUtf8(dos::cp1252::ToUnicode(static_cast<unsigned char>(c)), utf8));
  }
  return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t length = dos::DecodeUtf8(text.substr(i), &cp);
    if (length == 0) return std::nullopt;
    const std::optional<uint8_t> byte = ByteOf(cp);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
    i += length;
  }
  return out;
}

}  // namespace catalogue
