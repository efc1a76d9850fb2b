// Test fixtures for the DOS services: the tests' temporary folder, and a
// profile file in it that the process uses while the ProfileScope lives.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "dos/FolderListing.h"
#include "dos/Profile.h"
#include "support/TempFolder.h"

namespace dos::testing {

using TempFolder = testsupport::TempFolder;

// Points the profile at a file with the given text for the scope's lifetime.
class ProfileScope {
 public:
  ProfileScope(const TempFolder& folder, const std::string& text)
      : path_(folder.Write("profile.ini", text)) {
    const char* old = getenv("FERROW_PROFILE");
    if (old) old_ = old, hadOld_ = true;
    setenv("FERROW_PROFILE", path_.c_str(), 1);
    ReloadProfile();
    FolderListing::ClearCache();
  }
  ~ProfileScope() {
    if (hadOld_) {
      setenv("FERROW_PROFILE", old_.c_str(), 1);
    } else {
      unsetenv("FERROW_PROFILE");
    }
    ReloadProfile();
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string old_;
  bool hadOld_ = false;
};

}  // namespace dos::testing
