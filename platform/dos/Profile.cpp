/*
 * Answers settings lookups from one cached ProfileFile shared by the functions here. Lookups go
 * through CurrentProfile, which works out the path from the environment again each time and loads
 * the file when nothing is cached or the path differs. A write edits a copy, saves it and loads
 * the result back, so a failed save leaves the cache as it was.
 */
#include "dos/Profile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace dos {
namespace {

struct Loaded {
  std::string path;
  std::unique_ptr<ProfileFile> file;
  uint64_t generation = 0;
};

// A function-local static is built at its first use, so the state is ready even for a call made
// while other globals are still being initialised.
Loaded& State() {
  static Loaded state;
  return state;
}

std::string HomeFolder() {
  const char* home = getenv("HOME");
  if (home && *home) return home;
  struct passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "/";
}

void Load(const std::string& path) {
  Loaded& s = State();
  s.path = path;
  s.file = std::make_unique<ProfileFile>(ProfileFile::Read(path));
  ++s.generation;
}

// Copies text to buffer within size; returns the characters kept.
int CopyCut(std::string_view text, char* buffer, int size) {
  if (size <= 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Writes names as a double-NUL-terminated list.
int CopyList(const std::vector<std::string_view>& names, char* buffer, int size) {
  if (size <= 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  size_t room = static_cast<size_t>(size) - 1;  // the final NUL always fits
  size_t at = 0;
  bool cut = false;
  for (std::string_view name : names) {
    // For "ab" and "cd" in a buffer of 6, room is 5: "ab" and its NUL take 3, "cd" is cut to "c"
    // plus a NUL, the last byte ends the list, and the result is 4, that is size - 2.
    if (at + name.size() + 1 > room) {
      size_t part = room > at + 1 ? room - at - 1 : 0;
      memcpy(buffer + at, name.data(), part);
      at += part;
      if (at < room) buffer[at++] = '\0';
      cut = true;
      break;
    }
    memcpy(buffer + at, name.data(), name.size());
    at += name.size();
    buffer[at++] = '\0';
  }
  buffer[at] = '\0';
  if (at == 0) {
    // An empty list still gets both NULs; size 1 was handled above, so this byte exists.
    buffer[1] = '\0';
    return 0;
  }
  return cut ? size - 2 : static_cast<int>(at);
}

}  // namespace

std::string ProfilePath() {
  const char* named = getenv("FERROW_PROFILE");
  if (named && *named) return named;
  const char* config = getenv("XDG_CONFIG_HOME");
  std::string base = config && *config ? std::string(config) : HomeFolder() + "/.config";
  return base + "/ferrow/profile.ini";
}

const ProfileFile& CurrentProfile() {
  Loaded& s = State();
  std::string path = ProfilePath();
  if (!s.file || path != s.path) Load(path);
  return *s.file;
}

uint64_t ProfileGeneration() {
  // Loads first if the path has changed, so the number returned belongs to the profile a caller
  // would get now; the first call gives 1.
  CurrentProfile();
  return State().generation;
}

void ReloadProfile() {
  Load(ProfilePath());
}

int GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                     int size) {
  const ProfileFile& profile = CurrentProfile();
  if (!section) return CopyList(profile.Sections(), buffer, size);
  if (!key) return CopyList(profile.Keys(section), buffer, size);
  std::optional<std::string_view> value = profile.Value(section, key);
  return CopyCut(value ? *value : std::string_view(defaultValue ? defaultValue : ""), buffer, size);
}

int GetProfileInt(const char* section, const char* key, int defaultValue) {
  if (!section || !key) return defaultValue;
  std::optional<std::string_view> value = CurrentProfile().Value(section, key);
  if (!value) return defaultValue;
  std::string_view v = *value;
  size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  long long n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    n = n * 10 + (v[i] - '0');
    // The cap is one above the largest int so that negation can reach the smallest: "-99999999999"
    // gives -2147483648, while a positive overflow is brought down to 2147483647 below.
    if (n > 0x7FFFFFFFLL) n = 0x80000000LL;  // saturate instead of overflowing
  }
  if (negative) n = -n;
  if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
  return static_cast<int>(n);
}

bool WriteProfileString(const char* section, const char* key, const char* value) {
  if (!section) return false;
  ProfileFile edited = CurrentProfile();
  if (!key) {
    edited.RemoveSection(section);
  } else {
    // An empty string stores an empty value; only a null pointer removes the key.
    edited.Set(section, key, value ? std::optional<std::string_view>(value) : std::nullopt);
  }
  std::string path = ProfilePath();
  if (!edited.Write(path)) return false;
  Load(path);
  return true;
}

}  // namespace dos
