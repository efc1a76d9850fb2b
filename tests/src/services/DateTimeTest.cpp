/*
 * Checks the text made from packed 16-bit dates and times under different international settings.
 * A case writes a profile, points FERROW_PROFILE at it and resets the settings, and then formats
 * one value. The settings are kept between calls and both formatters return the same buffer, so
 * the profile must be complete before the reset, and a result must be compared before the next
 * call.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "services/DateTime.h"
#include "support/TempFolder.h"

namespace services {
namespace {

// The day takes the low 5 bits, the month the next 4 and the years since 1980 the top 7. March 7,
// 1993 gives 13 * 512 + 3 * 32 + 7 = 6759. Years outside 1980 to 2107 do not fit, and nothing
// checks for them.
constexpr uint16_t Date(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) * 512 + month * 32 + day);
}
// Seconds are stored halved, so an odd second is lost: 11:59:58 ends in 29.
constexpr uint16_t Time(int hour, int minute, int second = 0) {
  return static_cast<uint16_t>(hour * 2048 + minute * 32 + second / 2);
}

// Each case writes its own [Intl] section to a fresh profile file.
class DateTimeTest : public ::testing::Test {
 protected:
  void UseIntl(const std::string& lines) {
    // A new name each time, so the profile is read again.
    static int serial = 0;
    path_ = folder_ / ("profile-" + std::to_string(serial++) + ".ini");
    std::FILE* f = std::fopen(path_.c_str(), "w");
    // Several settings are given as lines separated by \n; an empty string leaves the section
    // empty, which tests the defaults.
    std::fprintf(f, "[intl]\n%s\n", lines.c_str());
    std::fclose(f);
    ::setenv("FERROW_PROFILE", path_.c_str(), 1);
    // Must come after the file is closed and the variable set, so the next format call reads the
    // new profile.
    ResetIntlSettings();
  }
  void TearDown() override {
    ::unsetenv("FERROW_PROFILE");
    // Keeps the last case's settings from reaching later tests.
    ResetIntlSettings();
  }
  testsupport::TempFolder folder_{"ferrow-intl"};
  std::filesystem::path path_;
};

TEST_F(DateTimeTest, DatesByPattern) {
  // A single d or m drops the leading zero and a doubled one keeps it, in either letter case. A
  // lone y gives all four digits, as in 07.03.1993.
  struct Case {
    const char* intl;
    uint16_t date;
    const char* text;
  } cases[] = {
      {"", Date(1993, 3, 7), "03/07/1993"},
      {"", Date(1980, 1, 1), "01/01/1980"},
      {"", Date(2026, 12, 22), "12/22/2026"},
      {"sShortDate=d.m.yy", Date(1993, 3, 7), "7.3.93"},
      {"sShortDate=d/m/yy", Date(1999, 11, 25), "25/11/99"},
      {"sShortDate=yyyy-mm-dd", Date(1993, 3, 7), "1993-03-07"},
      {"sShortDate=dd.MM.y", Date(1993, 3, 7), "07.03.1993"},
      // Two-letter years keep two digits from 2000 on.
      {"sShortDate=dd/MM/yy", Date(2005, 6, 9), "09/06/05"},
      {"sShortDate=yy-mm-dd", Date(2000, 1, 2), "00-01-02"},
      {"sShortDate=YY/M/D", Date(2107, 12, 31), "07/12/31"},
  };
  for (const Case& c : cases) {
    UseIntl(c.intl);
    EXPECT_STREQ(FormatDate(c.date), c.text) << "[Intl] " << c.intl;
  }
}

TEST_F(DateTimeTest, TimesByClock) {
  // The default is a 12-hour clock, where 0:30 is 12:30am and noon is 12:00pm. With iTime=1 the
  // s2359 text follows even morning hours, as in 09:07h and 00:00pm. Seconds are dropped, not
  // rounded.
  struct Case {
    const char* intl;
    uint16_t time;
    const char* text;
  } cases[] = {
      {"", Time(14, 5), "02:05pm"},
      {"", Time(0, 30), "12:30am"},
      {"", Time(12, 0), "12:00pm"},
      {"", Time(13, 0), "01:00pm"},
      {"", Time(11, 59, 58), "11:59am"},
      {"", Time(23, 0), "11:00pm"},
      {"iTime=1\ns2359=h", Time(9, 7), "09:07h"},
      {"iTime=1", Time(0, 0), "00:00pm"},
      {"iTime=1\nsTime=.", Time(23, 59), "23.59pm"},
      {"s1159=AM\ns2359=PM\nsTime=-", Time(8, 15), "08-15AM"},
  };
  for (const Case& c : cases) {
    UseIntl(c.intl);
    EXPECT_STREQ(FormatTime(c.time), c.text) << "[Intl] " << c.intl;
  }
}

TEST_F(DateTimeTest, SettingsAreReadOnceAndBothShareOneBuffer) {
  UseIntl("sShortDate=yyyy-mm-dd");
  // This first call loads the settings, so the profile has to be rewritten after it.
  const char* date = FormatDate(Date(1993, 3, 7));
  // A later change of the profile is not seen until the settings reload.
  std::FILE* f = std::fopen(path_.c_str(), "w");
  std::fprintf(f, "[Intl]\nsShortDate=dd/mm/yy\n");
  std::fclose(f);
  EXPECT_STREQ(FormatDate(Date(1993, 3, 7)), "1993-03-07");
  const char* time = FormatTime(Time(1, 2));
  // Only the addresses are compared: date now points at the text of the time.
  EXPECT_EQ(date, time);
  EXPECT_EQ(date, DateTimeBuffer);
}

}  // namespace
}  // namespace services
