// The tests' temporary folders: a fresh folder under the system's temporary
// folder (TMPDIR, else /tmp), removed with everything in it when the object
// goes, also where a test took permissions away inside it. Every test that
// needs files on disk makes them in one of these, so a run leaves nothing
// behind.
//
// The object owns the folder on disk; paths it hands out are only valid
// while it lives.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

class TempFolder {
 public:
  // prefix names the folder ("ferrow-scan" gives /tmp/ferrow-scan-XXXXXX).
  explicit TempFolder(std::string_view prefix = "ferrow") {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder " + pattern);
    path_ = pattern;
  }
  ~TempFolder() { Remove(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string path() const { return path_.string(); }
  std::filesystem::path operator/(const std::filesystem::path& relative) const {
    return path_ / relative;
  }
  // The host path of a name inside the folder.
  std::string Host(const std::string& relative) const { return (path_ / relative).string(); }

  // Writes bytes to a file inside the folder (folders on the way are made);
  // returns its host path.
  std::string Write(const std::string& relative, std::string_view bytes) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }
  std::string Write(const std::string& relative, const char* bytes, size_t size) const {
    return Write(relative, std::string_view(bytes, size));
  }
  std::string MakeFolder(const std::string& relative) const {
    const std::filesystem::path folder = path_ / relative;
    std::filesystem::create_directories(folder);
    return folder.string();
  }

  // Removes a tree, giving back the owner's rights on the folders first.
  static void Remove(const std::filesystem::path& root) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(root, error))) return;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_directory(error) && !it->is_symlink(error)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
      }
    }
    std::filesystem::remove_all(root, error);
  }

 private:
  std::filesystem::path path_;
};

// Makes a folder the working directory while the object lives.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace testsupport
