// The files a result window of a kind would list, in its order (MATCH or
// FILEINFO in "File Name" order), through the result window's own list
// building, without the window's limit of 15,999 lines: the command line
// cuts only where --limit says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace cli {

// At most `most` file numbers when given. REQUIRES: the shell's tables open.
std::vector<int32_t> BuildResultList(int16_t kind, std::optional<size_t> most);

}  // namespace cli
