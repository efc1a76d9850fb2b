/*
 * Cuts the middle out of long paths, returning an owned copy either way.
 */
#include "logging/PathDisplay.h"

namespace logging {

std::string AbbreviatePath(std::string_view path) {
  // 3 + 3 dots + 30 = 36, so a cut path never exceeds kWhole.
  constexpr size_t kWhole = 36, kHead = 3, kTail = 30;
  if (path.size() <= kWhole) return std::string(path);
  std::string shown(path.substr(0, kHead));
  shown += "...";
  shown += path.substr(path.size() - kTail);
  return shown;
}

}  // namespace logging
