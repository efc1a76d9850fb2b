// The program's profile, the stand-in for WIN.INI: sections [Intl],
// [Extensions], [Drives] and [Programs] of one INI file.
//
// The file is named by FERROW_PROFILE, by default
// ${XDG_CONFIG_HOME:-~/.config}/ferrow/profile.ini. It is read on first use
// and read again whenever FERROW_PROFILE names another file, or when
// ReloadProfile() is called; changes made to the file by others are not
// watched for. The profile object is owned here; CurrentProfile() hands out a
// reference that stays valid until the next reload.
#pragma once

#include <cstdint>
#include <string>

#include "dos/ProfileFile.h"

namespace dos {

std::string ProfilePath();
const ProfileFile& CurrentProfile();
// Changes at every (re)load, so a caller can rebuild what it derives from
// the profile (the drive map does).
uint64_t ProfileGeneration();
void ReloadProfile();

// Copies the value of key in section (or defaultValue, nullptr meaning "")
// into buffer, cut to size - 1 characters and NUL-terminated; returns the
// characters copied. A null key lists the section's key names, a null section
// the section names: each NUL-terminated, the list ended by a second NUL, and
// the return value then excludes that last NUL (size - 2 when cut).
int GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                     int size);

// The value read as a decimal integer: leading blanks and a sign allowed,
// reading stops at the first other character (so "12abc" is 12 and "abc" is
// 0). A missing key gives defaultValue.
int GetProfileInt(const char* section, const char* key, int defaultValue);

// Sets key in section and writes the file at once. A null value removes the
// key, a null key the whole section. False when the file cannot be written.
bool WriteProfileString(const char* section, const char* key, const char* value);

}  // namespace dos
