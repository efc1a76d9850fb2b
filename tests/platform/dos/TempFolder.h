// Test fixtures for the DOS services: a temporary host folder removed with
// everything in it at the end, and a profile file in it that the process
// uses while the ProfileScope lives.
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

namespace dos::testing {

class TempFolder {
 public:
  TempFolder() {
    char tmpl[] = "/tmp/ferrow-dos-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempFolder() {
    nftw(
        path_.c_str(),
        [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
  const std::string& path() const { return path_; }
  std::string Host(const std::string& rel) const { return path_ + "/" + rel; }

  std::string Write(const std::string& rel, const std::string& content) const {
    std::string p = Host(rel);
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  std::string Write(const std::string& rel, const char* bytes, size_t n) const {
    return Write(rel, std::string(bytes, n));
  }
  std::string MakeFolder(const std::string& rel) const {
    std::string p = Host(rel);
    mkdir(p.c_str(), 0755);
    return p;
  }

 private:
  std::string path_;
};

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
