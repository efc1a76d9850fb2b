// Host paths as text that cannot be mistaken: a path is any bytes but NUL
// and "/" ends no name, so a newline, a control character or bytes that are
// not UTF-8 inside a file name would break a line or the terminal.
//
// LinePath leaves every printable UTF-8 path as it is (blanks and quotes
// included) and writes any other in the shell's $'...' form, with \n, \t,
// \xHH, \\ and \' escapes, so that it stays on its line and can be pasted
// back into a shell; a path that itself begins with $' is written that way
// too, so the form never reads two ways. -0 output needs none of this.
#pragma once

#include <string>
#include <string_view>

namespace cli {

bool IsUtf8(std::string_view bytes);

// The path as it is, or quoted as above.
std::string LinePath(std::string_view path);

// The bytes as lower-case hexadecimal digits, two per byte.
std::string HexBytes(std::string_view bytes);

}  // namespace cli
