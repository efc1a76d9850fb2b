/*
 * Turns 16-bit packed dates and times into short texts shaped by the [Intl] profile settings.
 * LoadIntlSettings breaks the short-date pattern into three fields, recording the place and width
 * of day, month and year and the two separators between them; FormatDate then replays that layout.
 * Both formatters load the settings first when IntlLoaded is still 0, and both build their result
 * in DateTimeBuffer.
 */
#include "services/DateTime.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "dos/Profile.h"

namespace services {

char DateTimeBuffer[50];
IntlSettings Intl;

namespace {

constexpr const char* kSection = "Intl";

// A place past the end of the pattern never matches.
bool SameAt(const char* pattern, size_t length, size_t place, char c) {
  return place < length && pattern[place] == c;
}

// Appends at the current end of the text. Width 1 drops the leading zero: 7 gives "07" for width 2
// but "7" for width 1.
void AppendField(unsigned value, int16_t width, bool twoDigits) {
  size_t used = std::strlen(DateTimeBuffer);
  std::snprintf(DateTimeBuffer + used, sizeof DateTimeBuffer - used,
                twoDigits && width != 1 ? "%02u" : "%u", value);
}

// A NUL separator means the pattern had none at that place, so nothing is added.
void AppendChar(char c) {
  size_t used = std::strlen(DateTimeBuffer);
  if (c != '\0' && used + 1 < sizeof DateTimeBuffer) {
    DateTimeBuffer[used] = c;
    DateTimeBuffer[used + 1] = '\0';
  }
}

}  // namespace

void LoadIntlSettings() {
  char pattern[20];
  dos::GetProfileString(kSection, "sShortDate", "mm/dd/yyyy", pattern, sizeof pattern);
  for (char& c : pattern) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const size_t length = std::strlen(pattern);

  size_t place = 0;
  // With "MM/DD/YYYY" the fields start at places 0, 3 and 6 and get widths 2, 2 and 4; each step
  // skips the field and one separator.
  for (int16_t field = 0; field < 3; ++field) {
    const char c = place < length ? pattern[place] : '\0';
    int16_t width = 1;
    // The four-letter test comes first because a run of four letters would also pass the
    // two-letter test.
    if (c != '\0' && SameAt(pattern, length, place + 3, c)) {
      width = 4;
    } else if (c != '\0' && SameAt(pattern, length, place + 1, c)) {
      width = 2;
    }
    if (c == 'D') {
      Intl.DayPos = field;
      Intl.DayWidth = width;
    } else if (c == 'M') {
      Intl.MonthPos = field;
      Intl.MonthWidth = width;
    } else if (c == 'Y') {
      Intl.YearPos = field;
      Intl.YearWidth = width;
    }
    const char after = place + width < length ? pattern[place + width] : '\0';
    if (field == 0) Intl.DateSep1 = after;
    if (field == 1) Intl.DateSep2 = after;
    place += width + 1;
  }

  Intl.Use24Hour = static_cast<int16_t>(dos::GetProfileInt(kSection, "iTime", 0));
  char timeSep[20];
  dos::GetProfileString(kSection, "sTime", ":", timeSep, sizeof timeSep);
  Intl.TimeSep = timeSep[0];
  dos::GetProfileString(kSection, "s1159", "am", Intl.AmText, sizeof Intl.AmText);
  dos::GetProfileString(kSection, "s2359", "pm", Intl.PmText, sizeof Intl.PmText);
  Intl.IntlLoaded = 1;
}

void ResetIntlSettings() {
  Intl = IntlSettings{};
}

const char* FormatDate(uint16_t packedDate) {
  if (Intl.IntlLoaded == 0) LoadIntlSettings();
  // For example, 0x3267 holds day 7, month 3 and year field 25, so year becomes 105: shown as
  // 2005, or as 05 with a two-letter year.
  const unsigned day = packedDate & 31u;
  const unsigned month = (packedDate >> 5) & 15u;
  const unsigned year = (packedDate >> 9) + 80u;  // years since 1900

  DateTimeBuffer[0] = '\0';
  for (int16_t field = 0; field < 3; ++field) {
    if (field == Intl.DayPos) {
      AppendField(day, Intl.DayWidth, true);
    } else if (field == Intl.MonthPos) {
      AppendField(month, Intl.MonthWidth, true);
    } else if (field == Intl.YearPos) {
      // A two-letter year shows its last two digits, also from 2000 on, so
      // the date keeps the width of its column.
      AppendField(Intl.YearWidth == 2 ? year % 100 : year + 1900, 0, Intl.YearWidth == 2);
    }
    if (field == 0) AppendChar(Intl.DateSep1);
    if (field == 1) AppendChar(Intl.DateSep2);
  }
  return DateTimeBuffer;
}

const char* FormatTime(uint16_t packedTime) {
  if (Intl.IntlLoaded == 0) LoadIntlSettings();
  const unsigned minute = (packedTime >> 5) & 63u;
  unsigned hour = packedTime >> 11;
  const char* suffix = Intl.PmText;
  // Hours 0 and 12 both show as 12, with AmText and PmText; 13 shows as 01. With the 24-hour clock
  // PmText follows at any hour.
  if (Intl.Use24Hour == 0) {
    suffix = hour < 12 ? Intl.AmText : Intl.PmText;
    if (hour > 12) hour -= 12;
    if (hour == 0) hour = 12;
  }
  std::snprintf(DateTimeBuffer, sizeof DateTimeBuffer, "%02u%c%02u%s", hour, Intl.TimeSep, minute,
                suffix);
  return DateTimeBuffer;
}

}  // namespace services
