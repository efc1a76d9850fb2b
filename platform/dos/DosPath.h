// A parsed absolute DOS path such as C:\DOCS\README.TXT.
//
// Parsing is purely textual: the drive letter and the components, upper-cased
// (ASCII), with "." dropped and ".." taking back the component before it. A
// ".." at the drive root is refused rather than ignored, so no spelling of a
// path can climb out of its drive. Both '\' and '/' separate components.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct DosPath {
  char drive = 0;                  // 'A' to 'Z'
  std::vector<std::string> parts;  // below the drive root; empty for the root itself

  // Parses "X:\..." (or "X:" alone for the root). Returns nothing for a path
  // without a drive letter and root, a ".." above the root, or a component
  // holding a character no DOS name can hold (a control character or
  // '<', '>', '|', '"', ':').
  static std::optional<DosPath> Parse(std::string_view text);

  // "C:\DOCS\README.TXT" form (the root is "C:\").
  std::string ToString() const;
};

}  // namespace dos
