/*
 * Converts text between UTF-8 and the stored code page, and words the message for text that cannot
 * be converted.
 */
#include "cli/CatalogueText.h"

#include "dos/CharSet.h"

namespace cli {

std::optional<std::string> ToCatalogueText(std::string_view argument, bool upper) {
  std::string stored;
  if (!dos::Utf8ToAnsi(argument, &stored)) return std::nullopt;
  if (upper) {
    // Each character is one byte by now, so bytes can be raised singly; the unsigned cast keeps
    // codes from 0x80 up from turning negative.
    for (char& c : stored) c = static_cast<char>(dos::AnsiUpperChar(static_cast<unsigned char>(c)));
  }
  return stored;
}

std::string FromCatalogueText(std::string_view stored) {
  std::string text;
  dos::AnsiToUtf8(stored, &text);
  return text;
}

std::string RefusedText(std::string_view what) {
  return std::string(what) +
         " must be UTF-8 text of characters the catalogue can store (Windows-1252)";
}

}  // namespace cli
