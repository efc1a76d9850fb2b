// Conversion between code page 1252 (how the catalogue stores its texts)
// and UTF-8 (how tools show and read them).
//
// The five byte values that code page 1252 leaves undefined (81, 8D, 8F, 90,
// 9D) map to the C1 control characters of the same number, so every stored
// byte string survives a round trip through UTF-8 unchanged. This is for
// tools that show and take catalogue texts; the program itself turns file
// and terminal text into code page 1252 through the dos character-set
// services.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace catalogue {

// Every byte has a UTF-8 form, so this never fails.
std::string Cp1252ToUtf8(std::string_view text);

// nullopt when the input is not valid UTF-8 or holds a character that code
// page 1252 cannot represent.
std::optional<std::string> Utf8ToCp1252(std::string_view text);

}  // namespace catalogue
