#include "dos/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "dos/ShortNames.h"

namespace dos {
namespace {

struct CacheSlot {
  dev_t dev;
  ino_t ino;
  struct timespec mtime, ctime;
  std::shared_ptr<const FolderListing> listing;
};

constexpr size_t kCacheSlots = 32;  // more than the deepest walk, so a walk never thrashes it
constexpr long long kSettleNanoseconds = 2000000000LL;

std::vector<CacheSlot>& Cache() {
  static std::vector<CacheSlot> cache;
  return cache;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SettledLongAgo(const struct stat& st) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  auto ns = [](const struct timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; };
  long long latest = std::max(ns(st.st_mtim), ns(st.st_ctim));
  return ns(now) - latest >= kSettleNanoseconds;
}

}  // namespace

std::shared_ptr<const FolderListing> FolderListing::Read(int dirFd) {
  struct stat st;
  if (fstat(dirFd, &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  std::vector<CacheSlot>& cache = Cache();
  for (size_t i = 0; i < cache.size(); ++i) {
    CacheSlot& slot = cache[i];
    if (slot.dev == st.st_dev && slot.ino == st.st_ino && SameTime(slot.mtime, st.st_mtim) &&
        SameTime(slot.ctime, st.st_ctim)) {
      auto hit = slot.listing;
      cache.erase(cache.begin() + static_cast<long>(i));
      cache.insert(cache.begin(), CacheSlot{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, hit});
      return hit;
    }
  }

  // fdopendir takes over the descriptor it is given, so it gets its own.
  int own = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return nullptr;
  DIR* dir = fdopendir(own);
  if (!dir) {
    close(own);
    return nullptr;
  }
  auto listing = std::make_shared<FolderListing>();
  std::vector<std::string> names;
  while (struct dirent* d = readdir(dir)) {
    std::string_view name(d->d_name);
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  closedir(dir);
  std::vector<std::string> shorts = AssignShortNames(names);
  listing->entries_.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    listing->entries_.push_back(FolderEntry{std::move(names[i]), std::move(shorts[i])});
  }
  for (size_t i = 0; i < listing->entries_.size(); ++i) {
    const std::string& s = listing->entries_[i].shortName;
    if (!s.empty()) listing->byShort_.emplace(s, i);
  }

  if (SettledLongAgo(st)) {
    cache.insert(cache.begin(), CacheSlot{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, listing});
    if (cache.size() > kCacheSlots) cache.pop_back();
  }
  return listing;
}

void FolderListing::ClearCache() {
  Cache().clear();
}

const FolderEntry* FolderListing::FindShort(std::string_view upperShort) const {
  auto it = byShort_.find(upperShort);
  return it == byShort_.end() ? nullptr : &entries_[it->second];
}

}  // namespace dos
