/*
 * Translates between stored DOS names and host paths, in both directions. Towards the host,
 * HostPath resolves a directory recursively from its drive root down, keeps each folder it meets
 * in folders_, and then looks the file's 8.3 name up in that folder's listing. Towards the
 * catalogue, LocateFile goes by the form of the argument: a DOS path is parsed without looking at
 * the disk, while a host path is matched to the deepest mapped drive and walked part by part, each
 * part being replaced by its short name. This second direction does not use the resolver's cache.
 */
#include "cli/HostPaths.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "cli/CatalogueText.h"
#include "dos/DosPath.h"
#include "dos/DriveMap.h"
#include "dos/ShortNames.h"
#include "dos/UniqueFd.h"

namespace cli {
namespace {

std::string Join(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path += name;
  return path;
}

std::string DosJoin(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != '\\') path.push_back('\\');
  path += name;
  return path;
}

// The separator after the colon is required: "C:/DOCS" counts as a DOS path, but "C:README.TXT"
// does not and is taken as a relative host path.
bool IsDosPath(std::string_view text) {
  return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
         (text[2] == '\\' || text[2] == '/');
}

// The components of an absolute host path with "." and ".." settled.
std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view part = path.substr(start, slash - start);
    if (part == "..") {
      // At the root there is nothing to drop, so "/../a" gives just "a", as on the host.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = slash + 1;
  }
  return parts;
}

// An empty result means that realpath failed, for instance because some part of the path does not
// exist.
std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// The drive whose folder holds path, and the components below that folder.
bool FindDrive(const std::vector<std::string>& path, bool real, char& drive,
               std::vector<std::string>& below) {
  const dos::DriveMap& map = dos::DriveMap::Current();
  size_t best = 0;
  bool found = false;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string root = map.Root(letter);
    if (root.empty()) continue;
    // In this mode the caller passes a resolved path, so the root has to be resolved too before
    // their parts can agree.
    if (real) root = RealPath(root);
    const std::vector<std::string> rootParts = Components(root);
    // The deepest root wins, and on a tie the earlier letter stays. With C: on /data and D: on
    // /data/work, the path /data/work/x.txt matches C: with 1 part and then D: with 2, so D: is
    // taken and below is {x.txt}. Comparing whole parts keeps /data from matching /database.
    if (rootParts.size() > path.size() || (found && rootParts.size() <= best)) continue;
    if (!std::equal(rootParts.begin(), rootParts.end(), path.begin())) continue;
    found = true;
    best = rootParts.size();
    drive = letter;
  }
  if (found) below.assign(path.begin() + static_cast<long>(best), path.end());
  return found;
}

// The 8.3 name of the host entry `host` in the folder open at dirFd; for an
// entry that is not there, its upper-case form when that is a valid 8.3
// name (the name it would have).
std::optional<std::string> ShortNameOf(int dirFd, const std::string& host, std::string& why) {
  if (dirFd >= 0) {
    if (std::shared_ptr<const dos::FolderListing> listing = dos::FolderListing::Read(dirFd)) {
      for (const dos::FolderEntry& entry : listing->entries()) {
        if (entry.host != host) continue;
        if (entry.shortName.empty()) {
          why = host + " is hidden: names that begin with a dot are never catalogued";
          return std::nullopt;
        }
        return entry.shortName;
      }
    }
  }
  // Also reached when the folder could not be opened or listed. A deleted "readme.txt" can still
  // be named as README.TXT, but for a long name the alias cannot be worked out without the
  // listing.
  const std::string upper = dos::UpperAscii(host);
  if (dos::IsValidShortName(upper)) return upper;
  why = host + " is not on disk, so its 8.3 name is unknown: give its DOS path";
  return std::nullopt;
}

std::optional<CatalogueName> FromDosPath(std::string_view argument, std::string& why) {
  std::optional<std::string> stored = ToCatalogueText(argument, true);
  std::optional<dos::DosPath> path;
  if (stored) path = dos::DosPath::Parse(*stored);
  if (!path || path->parts.empty()) {
    why = "not a DOS path of a file: " + std::string(argument);
    return std::nullopt;
  }
  CatalogueName name;
  name.fileName = path->parts.back();
  // With the last part removed, ToString gives the directory alone: C:\DOCS\README.TXT splits into
  // C:\DOCS and README.TXT.
  path->parts.pop_back();
  name.directory = path->ToString();
  return name;
}

std::optional<CatalogueName> FromHostPath(std::string_view argument, const std::string& startDir,
                                          std::string& why) {
  const std::string absolute =
      argument.starts_with('/') ? std::string(argument) : Join(startDir, argument);
  char drive = 0;
  std::vector<std::string> below;
  // The path is first tried as written, which also works for a file no longer on disk. The second
  // attempt needs the path to exist, and finds a drive when a link hid the match.
  if (!FindDrive(Components(absolute), false, drive, below)) {
    const std::string real = RealPath(absolute);
    if (real.empty() || !FindDrive(Components(real), true, drive, below)) {
      why = std::string(argument) + " lies in no drive of the profile's [Drives]";
      return std::nullopt;
    }
  }
  if (below.empty()) {
    why = std::string(argument) + " is a drive's folder, not a file";
    return std::nullopt;
  }

  // If this open fails, the walk still goes on: ShortNameOf then falls back to the upper-case form
  // of each part.
  dos::UniqueFd folder(
      open(dos::DriveMap::Current().Root(drive).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::string directory = std::string(1, drive) + ":\\";
  CatalogueName name;
  for (size_t i = 0; i < below.size(); ++i) {
    std::optional<std::string> shortName = ShortNameOf(folder.get(), below[i], why);
    if (!shortName) return std::nullopt;
    // The last part becomes the file name and is not opened, so nothing here checks that it is a
    // file.
    if (i + 1 == below.size()) {
      name.fileName = *shortName;
      break;
    }
    directory = DosJoin(directory, *shortName);
    // The argument is evaluated before Reset runs, so the parent is still open while openat uses
    // it. O_NOFOLLOW makes a link fail to open, and the parts below it then get their names
    // without a listing.
    folder.Reset(folder.valid() ? openat(folder.get(), below[i].c_str(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                : -1);
  }
  name.directory = directory;
  return name;
}

}  // namespace

std::string HostPathResolver::HostPath(std::string_view directory, std::string_view name) {
  Folder& folder = Resolve(std::string(directory));
  if (folder.host.empty()) return FromCatalogueText(DosJoin(directory, name));
  if (folder.onDisk) {
    // The folder is listed once for all its files.
    if (const dos::FolderListing* listing = Listing(folder)) {
      if (const dos::FolderEntry* entry = listing->FindShort(name)) {
        return Join(folder.host, entry->host);
      }
    }
  }
  return Join(folder.host, FromCatalogueText(name));
}

HostPathResolver::Folder& HostPathResolver::Resolve(const std::string& directory) {
  if (auto it = folders_.find(directory); it != folders_.end()) return it->second;
  Folder folder;
  const size_t cut = directory.rfind('\\');
  if (cut == std::string::npos || cut + 1 == directory.size()) {
    // A drive root, "C:\" (or something no scan writes: no folder).
    if (directory.size() >= 2 && directory[1] == ':') {
      folder.host = dos::DriveMap::Current().Root(directory[0]);
      folder.onDisk = !folder.host.empty();
    }
  } else {
    // The root keeps its backslash, other parents lose theirs: "C:\DOCS" has cut 2 and gives
    // "C:\", while "C:\DOCS\OLD" has cut 7 and gives "C:\DOCS". Each parent is shorter than its
    // child, so the recursion ends.
    const std::string parentName = directory.substr(0, cut == 2 ? 3 : cut);
    const std::string part = directory.substr(cut + 1);
    Folder& parent = Resolve(parentName);
    if (!parent.host.empty()) {
      // Provisional name, kept when the parent's listing has no such entry; onDisk then stays
      // false, and so it does for everything below.
      folder.host = Join(parent.host, FromCatalogueText(part));
      if (parent.onDisk) {
        const dos::FolderEntry* entry = nullptr;
        if (const dos::FolderListing* listing = Listing(parent)) entry = listing->FindShort(part);
        if (entry != nullptr) {
          folder.host = Join(parent.host, entry->host);
          struct stat st;
          // lstat does not follow links, so a link to a folder counts as not on disk and is not
          // listed.
          folder.onDisk = lstat(folder.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
      }
    }
  }
  // Folders that were not found are stored too, so they are not looked up again for the next file.
  return folders_.emplace(directory, std::move(folder)).first->second;
}

const dos::FolderListing* HostPathResolver::Listing(Folder& folder) {
  if (!folder.listed) {
    // Set before the attempt, so a folder that cannot be opened is tried once and gives null from
    // then on.
    folder.listed = true;
    dos::UniqueFd fd(open(folder.host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.valid()) folder.listing = dos::FolderListing::Read(fd.get());
  }
  return folder.listing.get();
}

std::optional<CatalogueName> LocateFile(std::string_view argument, const std::string& startDir,
                                        std::string& why) {
  if (IsDosPath(argument)) return FromDosPath(argument, why);
  return FromHostPath(argument, startDir, why);
}

}  // namespace cli
