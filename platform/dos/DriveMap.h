// Which host folder each DOS drive letter stands for.
//
// The profile section [Drives] maps letters to folders (C=/home/me/docs; a
// leading ~/ means the home folder). Without that section, C is the user's
// home folder. A letter with no mapping is a drive that is not present. The
// map is rebuilt from the profile whenever the profile is reloaded.
#pragma once

#include <array>
#include <string>

namespace dos {

class DriveMap {
 public:
  // The map the current profile gives.
  static const DriveMap& Current();
  static DriveMap FromProfile();

  // Host folder of a drive letter (either case); empty for a drive that is
  // not present.
  const std::string& Root(char letter) const;
  void Set(char letter, std::string hostFolder);

 private:
  std::array<std::string, 26> roots_;
};

}  // namespace dos
