/*
 * Converts between DOS path text and a drive letter with a list of components, without asking any
 * file system. Parse works through the text from the left, one component at a time, and gives up
 * at the first thing it refuses.
 */
#include "dos/DosPath.h"

#include "dos/ShortNames.h"

namespace dos {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Takes an unsigned char because a signed one would put bytes from 0x80 up below 0x20 and refuse
// them.
bool IsForbidden(unsigned char c) {
  return c < 0x20 || c == '<' || c == '>' || c == '|' || c == '"' || c == ':';
}

}  // namespace

std::optional<DosPath> DosPath::Parse(std::string_view text) {
  if (text.size() < 2 || text[1] != ':') return std::nullopt;
  char letter = text[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  std::string_view rest = text.substr(2);
  // "C:DOCS" is relative to a drive's current folder, which we do not keep.
  if (!rest.empty() && !IsSeparator(rest[0])) return std::nullopt;

  DosPath path;
  path.drive = letter;
  while (!rest.empty()) {
    while (!rest.empty() && IsSeparator(rest[0])) rest.remove_prefix(1);
    size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end);
    // A trailing separator, as in "C:\DOCS\", leaves an empty last part, which is dropped here.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (path.parts.empty()) return std::nullopt;
      path.parts.pop_back();
      continue;
    }
    for (char c : part) {
      if (IsForbidden(static_cast<unsigned char>(c))) return std::nullopt;
    }
    path.parts.push_back(UpperAscii(part));
  }
  return path;
}

std::string DosPath::ToString() const {
  std::string s{drive, ':', '\\'};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) s.push_back('\\');
    s += parts[i];
  }
  return s;
}

}  // namespace dos
