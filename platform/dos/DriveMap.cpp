/*
 * Builds the table of drive roots from the profile and keeps one shared copy of it. Current
 * compares the profile's generation with the one the copy was built for and calls FromProfile only
 * when they differ.
 */
#include "dos/DriveMap.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "dos/Profile.h"

namespace dos {
namespace {

int Slot(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

// An unset or empty HOME falls back to the password database; if that has no folder either, the
// result is empty and C counts as not present.
std::string Home() {
  const char* home = getenv("HOME");
  if (home && *home) return home;
  struct passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? pw->pw_dir : std::string();
}

std::string Expand(std::string_view folder) {
  if (folder == "~") return Home();
  // With home /home/me, "~/docs" becomes "/home/me" + "/docs". Other uses of "~", such as
  // "~ann/x", stay as written.
  if (folder.substr(0, 2) == "~/") return Home() + std::string(folder.substr(1));
  return std::string(folder);
}

}  // namespace

const std::string& DriveMap::Root(char letter) const {
  static const std::string kNone;
  int slot = Slot(letter);
  return slot < 0 ? kNone : roots_[slot];
}

void DriveMap::Set(char letter, std::string hostFolder) {
  int slot = Slot(letter);
  if (slot >= 0) roots_[slot] = std::move(hostFolder);
}

DriveMap DriveMap::FromProfile() {
  const ProfileFile& profile = CurrentProfile();
  DriveMap map;
  if (!profile.HasSection("Drives")) {
    map.Set('C', Home());
    return map;
  }
  for (std::string_view key : profile.Keys("Drives")) {
    if (key.size() != 1 || Slot(key[0]) < 0) continue;
    std::optional<std::string_view> folder = profile.Value("Drives", key);
    if (folder && !folder->empty()) map.Set(key[0], Expand(*folder));
  }
  return map;
}

const DriveMap& DriveMap::Current() {
  static DriveMap map;
  static uint64_t builtFor = 0;
  uint64_t generation = ProfileGeneration();
  if (generation != builtFor) {
    map = FromProfile();
    builtFor = generation;
  }
  return map;
}

}  // namespace dos
