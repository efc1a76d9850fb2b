#include <gtest/gtest.h>
#include <stdlib.h>

#include "dos/DosTime.h"

namespace dos {
namespace {

class DosTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With local time equal to UTC, the fields given to Utc are the ones expected back.
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

// timegm ignores TZ, so the moment stays the same when a test changes the zone.
time_t Utc(int y, int mo, int d, int h, int mi, int s) {
  struct tm tm = {};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return timegm(&tm);
}

constexpr uint16_t Date(int y, int m, int d) {
  return ((y - 1980) << 9) | (m << 5) | d;
}
// Seconds are kept in steps of two: 31 / 2 gives 15, the same word as for second 30.
constexpr uint16_t Time(int h, int m, int s) {
  return (h << 11) | (m << 5) | (s / 2);
}

TEST_F(DosTimeTest, PacksAndClamps) {
  struct Case {
    const char* name;
    time_t t;
    uint16_t date, time;
  };
  const Case cases[] = {
      {"ordinary", Utc(1993, 3, 7, 14, 5, 31), Date(1993, 3, 7), Time(14, 5, 30)},
      {"first moment", Utc(1980, 1, 1, 0, 0, 0), Date(1980, 1, 1), 0},
      {"last moment", Utc(2107, 12, 31, 23, 59, 59), Date(2107, 12, 31), Time(23, 59, 58)},
      {"1970 clamps up", 0, Date(1980, 1, 1), 0},
      {"before 1970 clamps up", -86400 * 400, Date(1980, 1, 1), 0},
      {"1979 clamps up", Utc(1979, 12, 31, 23, 59, 59), Date(1980, 1, 1), 0},
      {"2108 clamps down", Utc(2108, 1, 1, 0, 0, 0), Date(2107, 12, 31), Time(23, 59, 58)},
      {"2200 clamps down", Utc(2200, 6, 1, 12, 0, 0), Date(2107, 12, 31), Time(23, 59, 58)},
  };
  for (const Case& c : cases) {
    DosDateTime dt = ToDosDateTime(c.t);
    EXPECT_EQ(dt.date, c.date) << c.name;
    EXPECT_EQ(dt.time, c.time) << c.name;
  }
}

TEST_F(DosTimeTest, UsesLocalTime) {
  setenv("TZ", "EST5", 1);  // five hours behind UTC, no summer time
  tzset();
  // 02:00 less five hours is 21:00 on the day before, so the date word must change too.
  DosDateTime dt = ToDosDateTime(Utc(1993, 3, 7, 2, 0, 0));
  EXPECT_EQ(dt.date, Date(1993, 3, 6));
  EXPECT_EQ(dt.time, Time(21, 0, 0));
}

}  // namespace
}  // namespace dos
