// The short form of a path for the scan's progress field: whole up to 36
// characters, else its first 3, "..." and its last 30.
#pragma once

#include <string>
#include <string_view>

namespace logging {

std::string AbbreviatePath(std::string_view path);

}  // namespace logging
