// Text between the shell and the catalogue: arguments arrive as UTF-8 and
// are stored in code page 1252, as the program's input boxes turn typed
// text into it (and into capitals, for the boxes that show capitals);
// stored text goes out as UTF-8, as the terminal shows it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The code page 1252 form of an argument, upper-cased by that code page's
// rules when upper is set; nothing when the argument is not UTF-8 or holds
// a character the code page lacks.
std::optional<std::string> ToCatalogueText(std::string_view argument, bool upper);

// The UTF-8 form of stored text.
std::string FromCatalogueText(std::string_view stored);

// "--keyword A\xFF: ..." style explanation of a refused argument.
std::string RefusedText(std::string_view what);

}  // namespace cli
