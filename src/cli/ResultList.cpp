/*
 * Collects the file numbers a result-list walk delivers, up to an optional limit.
 */
#include "cli/ResultList.h"

#include "search/ResultList.h"

namespace cli {

std::vector<int32_t> BuildResultList(int16_t kind, std::optional<size_t> most) {
  std::vector<int32_t> list;
  // The callback pushes before it tests the limit, so zero has to leave here.
  if (most && *most == 0) return list;
  search::WalkResultList(kind, [&list, most](int32_t fileNo) {
    list.push_back(fileNo);
    return !most || list.size() < *most;
  });
  return list;
}

}  // namespace cli
