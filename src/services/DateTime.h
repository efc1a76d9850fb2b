// Packed file dates and times as short texts, by the user's [Intl] profile
// settings (read once, at the first call, and kept for the run).
//
// Both routines write the one shared DateTimeBuffer and return it: a caller
// that needs a date and a time at once copies the date away first.
// Packed forms (16-bit unsigned):
//   date: bits 0-4 day, 5-8 month, 9-15 years since 1980
//   time: bits 0-4 seconds / 2, 5-10 minutes, 11-15 hours
#pragma once

#include <cstdint>

namespace services {

struct IntlSettings {
  char DateSep1 = 0;
  char DateSep2 = 0;
  int16_t DayWidth = 0;
  int16_t DayPos = 0;
  int16_t MonthWidth = 0;
  int16_t MonthPos = 0;
  int16_t YearWidth = 0;
  int16_t YearPos = 0;
  int16_t Use24Hour = 0;
  char TimeSep = 0;
  char AmText[10] = {};
  char PmText[10] = {};
  int16_t IntlLoaded = 0;
};

extern char DateTimeBuffer[50];
extern IntlSettings Intl;

// Reads [Intl] sShortDate, iTime, sTime, s1159 and s2359.
void LoadIntlSettings();
const char* FormatDate(uint16_t packedDate);
const char* FormatTime(uint16_t packedTime);

// Forgets the loaded settings so the next call reads the profile again
// (tests change the profile between cases).
void ResetIntlSettings();

}  // namespace services
