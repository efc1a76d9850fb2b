#include "dos/FolderPaths.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <unordered_map>

#include "dos/DriveMap.h"
#include "dos/FolderStamp.h"

namespace dos {
namespace {

struct DriveFolder {
  std::string hostPath;  // as the drive map gave it
  UniqueFd fd;
  FolderStamp stamp;      // its identity (times as of the last check)
  struct stat stat = {};  // and the whole stat of that check
  uint64_t lookedIn = 0;  // the LookTogether scope that check was made in
};

// One folder below a drive root, reached from the folder before it.
struct Resolved {
  std::string relative;  // host path below the drive's folder
  std::string hostPath;
  FolderStamp parentStamp;  // of the folder before it, when its name was looked up
  dev_t dev;
  ino_t ino;
  UniqueFd fd;  // kept for a folder on the way to others, while handles last
  // The folder's stamp when fd was opened (the open checked its permissions
  // then), and whether it had settled by that moment.
  FolderStamp handleStamp;
  bool handleSettled = false;
  uint64_t lookedIn = 0;  // the LookTogether scope whose stat `looked` is
  struct stat looked = {};
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// Where a walk starts: a folder whose resolution still holds.
struct WalkStart {
  size_t level = 0;            // components resolved
  Resolved* folder = nullptr;  // null for the drive's folder
  struct stat stat = {};       // folder's stat, as its check on the way found it
};

class Memory {
 public:
  std::optional<DosFolder> Open(const DosPath& path, size_t count);
  std::optional<struct stat> Look(const DosPath& path, size_t count);
  void Keep(const DosPath& path, size_t count, DosFolder folder, const struct timespec& openedBy);
  void Clear() {
    folders_.clear();
    handles_ = 0;
    for (DriveFolder& d : drives_) d = DriveFolder{};
  }
  void Hold() { ++holders_; }
  void Unhold() {
    if (--holders_ > 0) return;
    if (handles_ > 0) {
      for (auto& [key, folder] : folders_) folder.fd.Reset();
      handles_ = 0;
    }
    CloseDrives();
  }
  // Outside a KeepFolderHandles scope no handle outlives the call.
  void AfterCall() {
    if (holders_ == 0) CloseDrives();
  }
  void LookFromNow() {
    if (lookers_++ == 0) together_ = ++scopes_;
  }
  void LookDone() {
    if (--lookers_ == 0) together_ = 0;
  }

 private:
  std::optional<DosFolder> Remembered(const DosPath& path, size_t count, DriveFolder& drive,
                                      WalkStart& start);
  std::optional<DosFolder> Walk(const DosPath& path, size_t count, DriveFolder& drive,
                                WalkStart start);
  bool StatOnTheWay(const DriveFolder& drive, Resolved& folder, struct stat& st);
  bool StatLast(const DriveFolder& drive, const Resolved* parent, Resolved& folder,
                struct stat& st);
  // Within a LookTogether scope, the stat folder had there.
  bool LookedBefore(const Resolved& folder, struct stat& st) const {
    if (together_ == 0 || folder.lookedIn != together_) return false;
    st = folder.looked;
    return true;
  }
  void Looked(Resolved& folder, const struct stat& st) const {
    if (together_ == 0) return;
    folder.lookedIn = together_;
    folder.looked = st;
  }
  Resolved& Remember(const std::string& key, Resolved folder);
  // Hands a walk's handle on a folder it just remembered to that folder,
  // while handles are kept and there are handles to spare; opened is the
  // folder's fstat made right after the handle was opened, at openedAt.
  void KeepHandle(Resolved& folder, UniqueFd& fd, const struct stat& opened,
                  const struct timespec& openedAt);
  // Whether a walk may go on through folder's own handle instead of opening
  // the folder again: its stat now is the one the handle was opened under
  // (and that had settled), so nothing about the folder, its permissions
  // included, changed since that open checked them.
  static bool HandleStillHolds(const Resolved& folder, const struct stat& now) {
    return folder.fd.valid() && folder.handleSettled && folder.handleStamp == FolderStamp::Of(now);
  }
  static void HandleOpened(Resolved& folder, const struct stat& opened,
                           const struct timespec& openedAt) {
    folder.handleStamp = FolderStamp::Of(opened);
    folder.handleSettled = Settled(folder.handleStamp, openedAt);
  }
  DriveFolder* Drive(char letter, const std::string& root);
  UniqueFd OpenBelow(int rootFd, const std::string& relative);

  std::array<DriveFolder, 26> drives_;
  std::unordered_map<std::string, Resolved, KeyHash, std::equal_to<>> folders_;
  void CloseDrives() {
    for (DriveFolder& d : drives_) d.fd.Reset();
  }

  size_t handles_ = 0;     // folders_ entries holding a handle
  int holders_ = 0;        // KeepFolderHandles scopes alive
  int lookers_ = 0;        // LookTogether scopes alive
  uint64_t scopes_ = 0;    // LookTogether scopes begun
  uint64_t together_ = 0;  // the outermost one alive, 0 for none
  std::string key_;        // reused
  bool openat2Works_ = true;
};

// Folders on the way keep a handle up to a quarter of the open files the
// process may have (256 of the usual 1024), and at most 4096.
size_t MaxHandles() {
  static const size_t most = [] {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
      return size_t{256};
    return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur / 4), 16, 4096);
  }();
  return most;
}

Memory& TheMemory() {
  static Memory memory;
  return memory;
}

std::string Join(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path += name;
  return path;
}

// "C" then "\PART" per component: the key of the folder reached.
void AppendKey(std::string& key, std::string_view part) {
  key.push_back('\\');
  key.append(part);
}

UniqueFd Memory::OpenBelow(int rootFd, const std::string& relative) {
  if (relative.empty()) return UniqueFd(openat(rootFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!openat2Works_) return UniqueFd();
  struct open_how how = {};
  how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
  const long fd = syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how);
  if (fd < 0 && (errno == ENOSYS || errno == EPERM || errno == E2BIG)) openat2Works_ = false;
  return UniqueFd(fd < 0 ? -1 : static_cast<int>(fd));
}

// The drive's folder, opened again when the map names another folder or
// the path now leads to another one.
DriveFolder* Memory::Drive(char letter, const std::string& root) {
  if (letter < 'A' || letter > 'Z') return nullptr;
  DriveFolder& drive = drives_[static_cast<size_t>(letter - 'A')];
  if (together_ != 0 && drive.lookedIn == together_ && drive.fd.valid() && drive.hostPath == root) {
    return &drive;
  }
  struct stat st;
  if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  if (!drive.fd.valid() || drive.hostPath != root || !drive.stamp.SameFolder(st)) {
    drive = DriveFolder{};
    UniqueFd fd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat opened;
    if (!fd.valid() || fstat(fd.get(), &opened) != 0) return nullptr;
    if (!FolderStamp::Of(opened).SameFolder(st)) return nullptr;  // replaced just now
    drive.hostPath = root;
    drive.fd = std::move(fd);
  }
  drive.stamp = FolderStamp::Of(st);
  drive.stat = st;
  drive.lookedIn = together_;
  return &drive;
}

// The stat of a folder on the way, through its own handle where it has one
// (its parent's stamp, checked before, vouches that its name still leads to
// it), else by its path; a handle is taken while there are handles to spare.
bool Memory::StatOnTheWay(const DriveFolder& drive, Resolved& folder, struct stat& st) {
  if (LookedBefore(folder, st)) return true;
  bool opened = false;
  if (!folder.fd.valid() && holders_ > 0 && handles_ < MaxHandles()) {
    folder.fd = OpenBelow(drive.fd.get(), folder.relative);
    if (folder.fd.valid()) ++handles_;
    opened = folder.fd.valid();
  }
  const int got = folder.fd.valid()
                      ? fstat(folder.fd.get(), &st)
                      : fstatat(drive.fd.get(), folder.relative.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  if (got != 0 || !S_ISDIR(st.st_mode) || st.st_dev != folder.dev || st.st_ino != folder.ino) {
    return false;
  }
  if (opened) HandleOpened(folder, st, RealTimeNow());
  Looked(folder, st);
  return true;
}

// The stat of the folder a Look is for, from the nearest handle above it.
bool Memory::StatLast(const DriveFolder& drive, const Resolved* parent, Resolved& folder,
                      struct stat& st) {
  if (LookedBefore(folder, st)) return true;
  int got;
  if (folder.fd.valid()) {
    got = fstat(folder.fd.get(), &st);
  } else if (parent && parent->fd.valid()) {
    const std::string name = folder.relative.substr(folder.relative.rfind('/') + 1);
    got = fstatat(parent->fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  } else {
    got = fstatat(drive.fd.get(), folder.relative.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  }
  if (got != 0 || !S_ISDIR(st.st_mode) || st.st_dev != folder.dev || st.st_ino != folder.ino) {
    return false;
  }
  Looked(folder, st);
  return true;
}

Resolved& Memory::Remember(const std::string& key, Resolved folder) {
  auto found = folders_.find(std::string_view(key));
  if (found != folders_.end()) {
    if (found->second.fd.valid()) --handles_;
    found->second = std::move(folder);
    if (found->second.fd.valid()) ++handles_;
    return found->second;
  }
  if (folders_.size() >= FolderPaths::kMaxFolders) {
    folders_.clear();
    handles_ = 0;
  }
  Resolved& kept = folders_.emplace(key, std::move(folder)).first->second;
  if (kept.fd.valid()) ++handles_;
  return kept;
}

void Memory::KeepHandle(Resolved& folder, UniqueFd& fd, const struct stat& opened,
                        const struct timespec& openedAt) {
  if (folder.fd.valid() || !fd.valid() || holders_ == 0 || handles_ >= MaxHandles()) return;
  folder.fd = std::move(fd);
  HandleOpened(folder, opened, openedAt);
  ++handles_;
}

// The folder from memory when every resolution on its way still holds;
// else nothing, with start set to the deepest folder that still holds.
std::optional<DosFolder> Memory::Remembered(const DosPath& path, size_t count, DriveFolder& drive,
                                            WalkStart& start) {
  FolderStamp before = drive.stamp;
  key_.assign(1, path.drive);
  for (size_t i = 0; i < count; ++i) {
    AppendKey(key_, path.parts[i]);
    auto found = folders_.find(std::string_view(key_));
    if (found == folders_.end() || !(found->second.parentStamp == before)) return std::nullopt;
    Resolved& folder = found->second;
    if (i + 1 == count) {
      DosFolder result;
      result.fd = OpenBelow(drive.fd.get(), folder.relative);
      if (!result.fd.valid() || fstat(result.fd.get(), &result.stat) != 0 ||
          result.stat.st_dev != folder.dev || result.stat.st_ino != folder.ino) {
        return std::nullopt;
      }
      result.hostPath = folder.hostPath;
      return result;
    }
    struct stat st;
    if (!StatOnTheWay(drive, folder, st)) return std::nullopt;
    before = FolderStamp::Of(st);
    start = WalkStart{i + 1, &folder, st};
  }
  DosFolder result;  // the drive's folder itself
  result.fd = OpenBelow(drive.fd.get(), std::string());
  if (!result.fd.valid() || fstat(result.fd.get(), &result.stat) != 0 ||
      !drive.stamp.SameFolder(result.stat)) {
    return std::nullopt;
  }
  result.hostPath = drive.hostPath;
  return result;
}

std::optional<DosFolder> Memory::Walk(const DosPath& path, size_t count, DriveFolder& drive,
                                      WalkStart start) {
  DosFolder folder;  // folder.fd: the walk's own handle on the folder it is in, if any
  int at = -1;       // the folder it is in: folder.fd, or the start folder's kept handle
  struct timespec openedAt = {};  // when folder.fd was opened
  std::string relative;
  // A remembered folder without a handle whose handle the walk holds.
  Resolved* remembered = nullptr;
  if (start.folder && start.level < count && HandleStillHolds(*start.folder, start.stat)) {
    // The walk goes on through the start folder's own handle, which stays
    // the folder's.
    at = start.folder->fd.get();
    folder.stat = start.stat;
    folder.hostPath = start.folder->hostPath;
    relative = start.folder->relative;
  } else if (start.folder) {
    folder.fd =
        start.folder->fd.valid()
            ? UniqueFd(openat(start.folder->fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
            : OpenBelow(drive.fd.get(), start.folder->relative);
    if (!folder.fd.valid() || fstat(folder.fd.get(), &folder.stat) != 0 ||
        folder.stat.st_dev != start.folder->dev || folder.stat.st_ino != start.folder->ino) {
      start = WalkStart{};
    } else {
      openedAt = RealTimeNow();
      at = folder.fd.get();
      folder.hostPath = start.folder->hostPath;
      relative = start.folder->relative;
      if (!start.folder->fd.valid()) remembered = start.folder;
    }
  }
  if (!start.folder) {
    folder.fd = OpenBelow(drive.fd.get(), std::string());
    if (!folder.fd.valid() || fstat(folder.fd.get(), &folder.stat) != 0) return std::nullopt;
    at = folder.fd.get();
    folder.hostPath = drive.hostPath;
  }
  std::string key(1, path.drive);
  for (size_t i = 0; i < start.level; ++i) AppendKey(key, path.parts[i]);
  for (size_t i = start.level; i < count; ++i) {
    // The stamp is taken before the lookup (the fstat made when the folder
    // was opened): a change the lookup misses moves it on.
    const FolderStamp before = FolderStamp::Of(folder.stat);
    std::optional<std::string> host = FindHostName(at, folder.stat, path.parts[i]);
    if (!host) return std::nullopt;
    const bool settled = Settled(before, RealTimeNow());
    // O_NOFOLLOW: a link to a folder is not entered, wherever it points.
    UniqueFd next(openat(at, host->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const struct stat opened = folder.stat;
    if (!next.valid() || fstat(next.get(), &folder.stat) != 0) return std::nullopt;
    // The handle it was opened through is the one a later check of that
    // folder on the way would open.
    if (remembered) KeepHandle(*remembered, folder.fd, opened, openedAt);
    openedAt = RealTimeNow();
    remembered = nullptr;
    folder.fd = std::move(next);
    at = folder.fd.get();
    folder.hostPath = Join(folder.hostPath, *host);
    relative = relative.empty() ? *host : relative + "/" + *host;
    AppendKey(key, path.parts[i]);
    if (settled) {
      remembered = &Remember(key, Resolved{relative, folder.hostPath, before, folder.stat.st_dev,
                                           folder.stat.st_ino, UniqueFd(), FolderStamp{}, false});
    } else if (auto found = folders_.find(std::string_view(key)); found != folders_.end()) {
      if (found->second.fd.valid()) --handles_;
      folders_.erase(found);
    }
  }
  return folder;
}

std::optional<struct stat> Memory::Look(const DosPath& path, size_t count) {
  if (count > path.parts.size()) return std::nullopt;
  const std::string& root = DriveMap::Current().Root(path.drive);
  if (root.empty()) return std::nullopt;
  DriveFolder* drive = Drive(path.drive, root);
  if (!drive) return std::nullopt;
  if (count == 0) return drive->stat;
  FolderStamp before = drive->stamp;
  const Resolved* parent = nullptr;
  key_.assign(1, path.drive);
  for (size_t i = 0; i < count; ++i) {
    AppendKey(key_, path.parts[i]);
    auto found = folders_.find(std::string_view(key_));
    if (found == folders_.end() || !(found->second.parentStamp == before)) return std::nullopt;
    Resolved& folder = found->second;
    struct stat st;
    if (i + 1 < count) {
      if (!StatOnTheWay(*drive, folder, st)) return std::nullopt;
      before = FolderStamp::Of(st);
      parent = &folder;
      continue;
    }
    if (!StatLast(*drive, parent, folder, st)) return std::nullopt;
    return st;
  }
  return std::nullopt;
}

void Memory::Keep(const DosPath& path, size_t count, DosFolder folder,
                  const struct timespec& openedBy) {
  if (holders_ == 0 || handles_ >= MaxHandles() || count == 0 || count > path.parts.size() ||
      !folder.fd.valid()) {
    return;
  }
  key_.assign(1, path.drive);
  for (size_t i = 0; i < count; ++i) AppendKey(key_, path.parts[i]);
  auto found = folders_.find(std::string_view(key_));
  if (found == folders_.end()) return;
  Resolved& kept = found->second;
  if (kept.fd.valid() || folder.stat.st_dev != kept.dev || folder.stat.st_ino != kept.ino) return;
  kept.fd = std::move(folder.fd);
  HandleOpened(kept, folder.stat, openedBy);
  Looked(kept, folder.stat);
  ++handles_;
}

std::optional<DosFolder> Memory::Open(const DosPath& path, size_t count) {
  if (count > path.parts.size()) return std::nullopt;
  const std::string& root = DriveMap::Current().Root(path.drive);
  if (root.empty()) return std::nullopt;
  DriveFolder* drive = Drive(path.drive, root);
  if (!drive) return std::nullopt;
  WalkStart start;
  if (std::optional<DosFolder> folder = Remembered(path, count, *drive, start)) return folder;
  return Walk(path, count, *drive, start);
}

}  // namespace

std::optional<DosFolder> FolderPaths::Open(const DosPath& path, size_t count) {
  std::optional<DosFolder> folder = TheMemory().Open(path, count);
  TheMemory().AfterCall();
  return folder;
}

void FolderPaths::Keep(const DosPath& path, size_t count, DosFolder folder,
                       const struct timespec& openedBy) {
  TheMemory().Keep(path, count, std::move(folder), openedBy);
  TheMemory().AfterCall();
}

std::optional<struct stat> FolderPaths::Look(const DosPath& path, size_t count) {
  std::optional<struct stat> st = TheMemory().Look(path, count);
  TheMemory().AfterCall();
  return st;
}

KeepFolderHandles::KeepFolderHandles() {
  TheMemory().Hold();
}

KeepFolderHandles::~KeepFolderHandles() {
  TheMemory().Unhold();
}

LookTogether::LookTogether() {
  TheMemory().LookFromNow();
}

LookTogether::~LookTogether() {
  TheMemory().LookDone();
}

void FolderPaths::Clear() {
  TheMemory().Clear();
}

}  // namespace dos
