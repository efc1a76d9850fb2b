#include "dos/DosFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>

#include "dos/DriveMap.h"
#include "dos/FolderListing.h"
#include "dos/FolderPaths.h"
#include "dos/ShortNames.h"

namespace dos {
namespace {

std::string Join(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path += name;
  return path;
}

// The leaf of a DOS path in its opened parent folder.
struct Leaf {
  DosFolder parent;
  std::string host;
  char drive;
};

std::optional<Leaf> FindLeaf(std::string_view dosPath) {
  std::optional<DosPath> path = DosPath::Parse(dosPath);
  if (!path || path->parts.empty()) return std::nullopt;
  std::optional<DosFolder> parent = OpenDosFolder(*path, path->parts.size() - 1);
  if (!parent) return std::nullopt;
  std::optional<std::string> host = FindHostName(parent->fd.get(), path->parts.back());
  if (!host) return std::nullopt;
  if (!LinkStaysInDrive(parent->fd.get(), *host, Join(parent->hostPath, *host), path->drive)) {
    return std::nullopt;
  }
  return Leaf{std::move(*parent), std::move(*host), path->drive};
}

// Whether canonical lies in (or is) the canonical folder root.
bool Within(const std::string& canonical, const std::string& root) {
  if (root.empty()) return false;
  if (root == "/") return true;
  return canonical == root ||
         (canonical.size() > root.size() && canonical.compare(0, root.size(), root) == 0 &&
          canonical[root.size()] == '/');
}

std::string Canonical(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return std::string();
  std::string result(resolved);
  free(resolved);
  return result;
}

}  // namespace

bool InsideDrive(const std::string& hostPath, char drive) {
  const std::string& root = DriveMap::Current().Root(drive);
  if (root.empty()) return false;
  const std::string canonical = Canonical(hostPath);
  return !canonical.empty() && Within(canonical, Canonical(root));
}

bool LinkStaysInDrive(int dirFd, const std::string& name, const std::string& hostPath, char drive) {
  struct stat st;
  if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return !S_ISLNK(st.st_mode) || InsideDrive(hostPath, drive);
}

std::optional<std::string> FindHostName(int dirFd, std::string_view upperShort) {
  struct stat st;
  if (fstat(dirFd, &st) != 0) return std::nullopt;
  return FindHostName(dirFd, st, upperShort);
}

std::optional<std::string> FindHostName(int dirFd, const struct stat& st,
                                        std::string_view upperShort) {
  // A listing the folder's stamp still vouches for is the folder as it is:
  // it holds the host name spelled exactly as the 8.3 name, when there is
  // one, under that name.
  bool searchable = false;
  std::shared_ptr<const FolderListing> listing = FolderListing::Vouched(st, searchable);
  if (!listing) {
    // A host name spelled exactly as the 8.3 name always holds that name,
    // so the common case costs one stat instead of a folder listing.
    if (IsValidShortName(upperShort)) {
      std::string name(upperShort);
      struct stat entry;
      if (fstatat(dirFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) return name;
    }
    listing = FolderListing::Read(dirFd, st);
  }
  if (!listing) return std::nullopt;
  const FolderEntry* entry = listing->FindShort(upperShort);
  if (!entry) return std::nullopt;
  return entry->host;
}

std::optional<DosFolder> OpenDosFolder(const DosPath& path, size_t count) {
  return FolderPaths::Open(path, count);
}

std::optional<std::string> DosToHostPath(std::string_view dosPath) {
  std::optional<DosPath> path = DosPath::Parse(dosPath);
  if (!path) return std::nullopt;
  if (path->parts.empty()) {
    std::optional<DosFolder> root = OpenDosFolder(*path, 0);
    if (!root) return std::nullopt;
    return root->hostPath;
  }
  std::optional<Leaf> leaf = FindLeaf(dosPath);
  if (!leaf) return std::nullopt;
  struct stat st;
  if (fstatat(leaf->parent.fd.get(), leaf->host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return std::nullopt;
  if (S_ISLNK(st.st_mode)) {
    // Only links to files count; a link to a folder is as good as absent.
    if (fstatat(leaf->parent.fd.get(), leaf->host.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode))
      return std::nullopt;
  } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    return std::nullopt;
  }
  return Join(leaf->parent.hostPath, leaf->host);
}

namespace {

// The stream of a file opened read-only with O_NONBLOCK (so that the open
// could not hang) and no other flag that F_SETFL changes, reading as "rb"
// does, blocking again.
DosFile StreamOf(UniqueFd fd) {
  fcntl(fd.get(), F_SETFL, 0);
  FILE* f = fdopen(fd.get(), "rb");
  if (!f) return nullptr;
  fd.Release();
  return DosFile(f);
}

}  // namespace

DosFile OpenDosFileForRead(std::string_view dosPath) {
  std::optional<Leaf> leaf = FindLeaf(dosPath);
  if (!leaf) return nullptr;
  int dirFd = leaf->parent.fd.get();
  struct stat st;
  // Check the type before opening: opening a device can have effects of its
  // own, and a pipe would block.
  if (fstatat(dirFd, leaf->host.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  UniqueFd fd(openat(dirFd, leaf->host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return nullptr;
  // The entry may have been replaced between the two calls (by a link that
  // leads elsewhere, too): what was opened is what counts.
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  struct stat entry;
  const bool plainFile = fstatat(dirFd, leaf->host.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISREG(entry.st_mode) && entry.st_dev == st.st_dev &&
                         entry.st_ino == st.st_ino;
  if (!plainFile && !InsideDrive("/proc/self/fd/" + std::to_string(fd.get()), leaf->drive)) {
    return nullptr;
  }
  return StreamOf(std::move(fd));
}

bool DosFileExists(std::string_view dosPath) {
  std::optional<Leaf> leaf = FindLeaf(dosPath);
  if (!leaf) return false;
  struct stat st;
  return fstatat(leaf->parent.fd.get(), leaf->host.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

}  // namespace dos
