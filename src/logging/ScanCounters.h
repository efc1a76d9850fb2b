// The four counters of a disk scan. Set to 0 when a scan starts and left as
// they are afterwards; keyword extraction counts its records here whoever
// calls it, but only the scan's dialog shows them.
#pragma once

#include <cstdint>

namespace logging {

struct ScanCounters {
  int32_t FilesChecked = 0;
  int32_t FilesAdded = 0;
  int32_t XrefsAdded = 0;
  int32_t KeywordsAdded = 0;
};

extern ScanCounters Counters;

}  // namespace logging
