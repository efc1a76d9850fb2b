/*
 * Packs a host time into the two 16-bit FAT words by way of the local calendar.
 */
#include "dos/DosTime.h"

namespace dos {

DosDateTime ToDosDateTime(time_t t) {
  struct tm tm;
  if (localtime_r(&t, &tm) == nullptr) return t < 0 ? kEarliestDosDateTime : kLatestDosDateTime;
  int year = tm.tm_year + 1900;
  if (year < 1980) return kEarliestDosDateTime;
  if (year > 2107) return kLatestDosDateTime;
  // A leap second (tm_sec 60) still fits the two-second field as 29.
  int halfSeconds = tm.tm_sec / 2 > 29 ? 29 : tm.tm_sec / 2;
  DosDateTime r;
  // 2024-03-15 gives (44 << 9) | (3 << 5) | 15 = 22639; tm_mon counts from 0, hence the + 1.
  r.date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  r.time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | halfSeconds);
  return r;
}

}  // namespace dos
