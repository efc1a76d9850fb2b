// Splits a command line into words the way the program launcher reads it:
// blanks (spaces and tabs) separate words, double quotes group blanks into a
// word and are themselves dropped, and backslashes are ordinary characters
// (DOS paths are full of them). No other character is special: there is no
// shell in between, so ';', '$' or '`' reach the program as they stand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace dos
