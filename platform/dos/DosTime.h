// DOS packed date and time of a host modification time.
//
// The FAT directory-entry format: date = day (bits 0-4), month (5-8), years
// since 1980 (9-15); time = seconds / 2 (bits 0-4), minutes (5-10), hours
// (11-15). Host times are taken in local time and clamped to the range the
// format can hold, 1980-01-01 00:00:00 to 2107-12-31 23:59:58.
#pragma once

#include <cstdint>
#include <ctime>

namespace dos {

struct DosDateTime {
  uint16_t date;
  uint16_t time;
};

constexpr DosDateTime kEarliestDosDateTime{(0 << 9) | (1 << 5) | 1, 0};
constexpr DosDateTime kLatestDosDateTime{(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29};

DosDateTime ToDosDateTime(time_t t);

}  // namespace dos
