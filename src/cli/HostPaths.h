// Between the catalogue's DOS names and the host's paths.
//
// HostPathResolver turns a file's Directory and FileName (C:\DOCS and
// README.TXT) into the host path it stands for, through the drive map of
// the profile and the 8.3 names of each folder (aliases such as REPORT~1.TXT
// included). Folders are looked up once per resolver and kept, so a long
// result list lists each folder once. A file or folder that is no longer on
// disk keeps its DOS name in the path (the best that can be said of it); a
// drive with no folder mapped gives the DOS path itself. Folders are entered
// as the program enters them: never through a link.
//
// LocateFile turns a PATH argument, a DOS path or a host path, into the
// Directory and FileName under which the catalogue would hold it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dos/FolderListing.h"

namespace cli {

class HostPathResolver {
 public:
  // directory and name as stored (code page 1252).
  std::string HostPath(std::string_view directory, std::string_view name);

 private:
  struct Folder {
    bool onDisk = false;
    std::string host;  // empty: the drive is not mapped
    std::shared_ptr<const dos::FolderListing> listing;
    bool listed = false;
  };
  Folder& Resolve(const std::string& directory);
  const dos::FolderListing* Listing(Folder& folder);

  std::unordered_map<std::string, Folder> folders_;
};

struct CatalogueName {
  std::string directory;  // "C:\DOCS", or "C:\" for a root
  std::string fileName;   // "README.TXT"
};

// The catalogue's name of the file a PATH argument names: a DOS path
// (C:\DOCS\README.TXT, any case) as it stands, a host path (relative ones
// from startDir) by the drive whose folder holds it and the 8.3 name of
// each of its parts. Nothing, with why set to one line, when it names no
// file a drive can hold.
std::optional<CatalogueName> LocateFile(std::string_view argument, const std::string& startDir,
                                        std::string& why);

}  // namespace cli
