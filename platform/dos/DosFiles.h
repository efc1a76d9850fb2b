// DOS paths of catalogued files, turned into host files.
//
// A DOS path (C:\DOCS\README.TXT) is walked from its drive's host folder one
// component at a time, each component found by its 8.3 name (an upper-cased
// host name or an alias, see ShortNames.h) among the entries of the folder
// opened before it. Folders are opened relative to their parent's handle and
// never through a link, and ".." is settled in the text before any folder is
// opened, so no path leads outside its drive's folder. The last component may
// be a link to a file, followed only when the file it leads to lies inside
// the same drive's folder; a link that leads out of it is passed over like a
// hidden entry (not found, not opened), so a folder of downloaded files
// cannot pull a private file of the user into the catalogue or a launch.
//
// Everything returned is owned by the caller; a DosFile closes on destruction.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dos/DosPath.h"
#include "dos/UniqueFd.h"

namespace dos {

struct DosFolder {
  UniqueFd fd;
  std::string hostPath;
  struct stat stat = {};  // fstat of fd, made when it was opened
};

// Opens the drive root of path and the first count components below it as
// folders. Nothing for a drive that is not present or a component that is
// missing, not a folder, or a link. Folders resolved before are found again
// through FolderPaths.h.
std::optional<DosFolder> OpenDosFolder(const DosPath& path, size_t count);

// Host name of the visible entry whose 8.3 name is upperShort in the folder
// open at dirFd, or nothing. The second form takes the folder's fstat, made
// by the caller before the lookup: a cached listing its stamp vouches for
// answers without a file call.
std::optional<std::string> FindHostName(int dirFd, std::string_view upperShort);
std::optional<std::string> FindHostName(int dirFd, const struct stat& st,
                                        std::string_view upperShort);

// Whether hostPath, with every link in it resolved, lies inside the folder
// of the drive (the folder itself included). False for a path that does not
// resolve (a dangling link) and for a drive that is not present.
bool InsideDrive(const std::string& hostPath, char drive);

// Whether the entry name in the folder open at dirFd, whose host path is
// hostPath, may be taken as what it names: anything but a link, or a link
// that leads to a place inside the drive.
bool LinkStaysInDrive(int dirFd, const std::string& name, const std::string& hostPath, char drive);

// Host path of an existing file or folder named by a DOS path.
std::optional<std::string> DosToHostPath(std::string_view dosPath);

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) fclose(f);
  }
};
using DosFile = std::unique_ptr<FILE, FileCloser>;

// Opens a regular file (or a link to one) for buffered reading of raw bytes,
// as "rb" does. Null when it is missing or not a regular file; devices and
// pipes are never opened, so a scan cannot hang on one.
DosFile OpenDosFileForRead(std::string_view dosPath);

// Whether a DOS path names a regular file (or a link to one).
bool DosFileExists(std::string_view dosPath);

}  // namespace dos
