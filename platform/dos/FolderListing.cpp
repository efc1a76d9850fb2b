/*
 * Lists a folder's entries with their DOS short names and keeps recent listings in one cache for
 * the whole process, found by device and inode. Read goes back to the folder unless a settled slot
 * carries the same stamp; Vouched answers from the cache alone. A listing does not change after
 * its constructor has run and is handed out by shared pointer, so one dropped from the cache lives
 * on for its holders. Short names are looked up by binary search over numeric keys that the
 * constructor sorts.
 */
#include "dos/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <unordered_map>

#include "dos/FolderPaths.h"
#include "dos/FolderStamp.h"
#include "dos/ShortNames.h"

namespace dos {
namespace {

// The host names of the folder open at dirFd and their types (DT_REG,
// DT_DIR, ..., DT_UNKNOWN where the file system does not say), in the
// host's order, without "." and "..". False when the folder cannot be read.
// The strings of names are reused, so reading a folder again to compare
// allocates nothing.
bool ReadNames(int dirFd, std::vector<std::string>& names, std::vector<uint8_t>& types) {
  size_t count = 0;
  types.clear();
  // The descriptor may stand at the end of the folder from an earlier read; without the rewind a
  // second read would find no names.
  if (lseek(dirFd, 0, SEEK_SET) != 0) return false;
  alignas(struct dirent64) char buffer[32768];
  for (;;) {
    const ssize_t n = getdents64(dirFd, buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* d = reinterpret_cast<const struct dirent64*>(buffer + at);
      // Records vary in length, so each says where the next begins. The step comes before the
      // "continue" below, which would otherwise meet the same record again.
      at += d->d_reclen;
      const char* name = d->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      if (count == names.size()) names.emplace_back();
      names[count++].assign(name);
      types.push_back(d->d_type);
    }
  }
  names.resize(count);
  return true;
}

// Compares in host order, position by position. The same names in another order count as a change,
// which costs a new listing but gives no wrong one.
bool SameNames(const FolderListing& listing, const std::vector<std::string>& names,
               const std::vector<uint8_t>& types) {
  const std::vector<FolderEntry>& entries = listing.entries();
  if (entries.size() != names.size()) return false;
  for (size_t i = 0; i < names.size(); ++i) {
    if (entries[i].host != names[i] || listing.type(i) != types[i]) return false;
  }
  return true;
}

// Whether the entries of the folder open at dirFd can be looked at (the
// folder grants search to this process).
bool Searchable(int dirFd) {
  // AT_EACCESS asks for the effective user and group, which are the ones that count when entries
  // are opened.
  return faccessat(dirFd, ".", X_OK, AT_EACCESS) == 0;
}

// An inode number is unique only within its device, so it takes both to name a folder.
struct FolderKey {
  dev_t dev;
  ino_t ino;
  bool operator==(const FolderKey&) const = default;
};

struct FolderKeyHash {
  size_t operator()(const FolderKey& k) const {
    return std::hash<unsigned long long>()(static_cast<unsigned long long>(k.ino) *
                                               0x9E3779B97F4A7C15ULL ^
                                           static_cast<unsigned long long>(k.dev));
  }
};

struct CachedListing {
  FolderKey key;
  FolderStamp stamp;
  bool settled = false;     // the stamp alone proves the listing current
  bool searchable = false;  // its entries can be looked at (as of the stamp)
  std::shared_ptr<const FolderListing> listing;
};

// Listings by folder, the one used last at the front.
class ListingCache {
 public:
  std::shared_ptr<const FolderListing> Read(int dirFd, const struct stat& st, bool& searchable);
  std::shared_ptr<const FolderListing> Vouched(const struct stat& st, bool& searchable) const;
  void Clear() {
    byFolder_.clear();
    order_.clear();
    entries_ = 0;
  }

 private:
  void Keep(const FolderKey& key, const FolderStamp& stamp, bool settled, bool searchable,
            std::shared_ptr<const FolderListing> listing);

  // The list owns the slots and byFolder_ holds an iterator to each. List iterators survive a
  // splice and the removal of other slots, so reordering leaves the map alone. entries_ is the sum
  // of the entry counts of the listings in the list; whoever adds or removes a slot must update
  // all three.
  std::list<CachedListing> order_;
  std::unordered_map<FolderKey, std::list<CachedListing>::iterator, FolderKeyHash> byFolder_;
  size_t entries_ = 0;
  std::vector<std::string> names_;  // reused between reads
  std::vector<uint8_t> types_;
};

ListingCache& Cache() {
  static ListingCache cache;
  return cache;
}

std::shared_ptr<const FolderListing> ListingCache::Read(int dirFd, const struct stat& st,
                                                        bool& searchable) {
  const FolderKey key{st.st_dev, st.st_ino};
  const FolderStamp stamp = FolderStamp::Of(st);
  auto found = byFolder_.find(key);
  if (found != byFolder_.end()) {
    order_.splice(order_.begin(), order_, found->second);
    CachedListing& slot = *found->second;
    // An equal stamp is enough only for a settled slot. For an unsettled one the names are read
    // again and compared.
    if (slot.stamp == stamp && slot.settled) {
      searchable = slot.searchable;
      return slot.listing;
    }
  }
  // The stamp was read before the names, so a change that the names miss
  // gives the folder a later stamp.
  if (!ReadNames(dirFd, names_, types_)) return nullptr;
  searchable = Searchable(dirFd);
  const bool settled = Settled(stamp, RealTimeNow());
  // With unchanged names the old listing object stays, which saves assigning short names again;
  // only the stamp and the two flags are renewed.
  if (found != byFolder_.end() && SameNames(*found->second->listing, names_, types_)) {
    CachedListing& slot = *found->second;
    slot.stamp = stamp;
    slot.settled = settled;
    slot.searchable = searchable;
    return slot.listing;
  }
  auto listing = std::make_shared<const FolderListing>(std::move(names_), std::move(types_));
  // The vectors were moved from, so they are put back into a known empty state for the next read.
  names_ = {};
  types_ = {};
  Keep(key, stamp, settled, searchable, listing);
  return listing;
}

// Unlike Read, a hit here does not move the slot to the front, so it does not protect the listing
// from being dropped.
std::shared_ptr<const FolderListing> ListingCache::Vouched(const struct stat& st,
                                                           bool& searchable) const {
  auto found = byFolder_.find(FolderKey{st.st_dev, st.st_ino});
  if (found == byFolder_.end()) return nullptr;
  const CachedListing& slot = *found->second;
  if (!slot.settled || !(slot.stamp == FolderStamp::Of(st))) return nullptr;
  searchable = slot.searchable;
  return slot.listing;
}

void ListingCache::Keep(const FolderKey& key, const FolderStamp& stamp, bool settled,
                        bool searchable, std::shared_ptr<const FolderListing> listing) {
  const size_t size = listing->entries().size();
  auto found = byFolder_.find(key);
  // The folder's old slot goes first, so that its entries are not counted twice and the emplace
  // below finds the key free.
  if (found != byFolder_.end()) {
    entries_ -= found->second->listing->entries().size();
    order_.erase(found->second);
    byFolder_.erase(found);
  }
  // A listing too large for the whole cache is not kept, but Read still returns it to its caller.
  if (size > FolderListing::kMaxCachedEntries) return;
  // Drops the slots unused longest until the new one fits: if the limit were 100, with 90 held and
  // 30 coming, slots would go until at most 70 entries remain.
  while (entries_ + size > FolderListing::kMaxCachedEntries && !order_.empty()) {
    entries_ -= order_.back().listing->entries().size();
    // The key is read from the slot itself, so the map entry must go before pop_back.
    byFolder_.erase(order_.back().key);
    order_.pop_back();
  }
  order_.push_front(CachedListing{key, stamp, settled, searchable, std::move(listing)});
  byFolder_.emplace(key, order_.begin());
  entries_ += size;
}

}  // namespace

FcbName ToFcb(std::string_view text) {
  FcbName out;
  out.fill(' ');
  const size_t dot = text.find('.');
  const std::string_view parts[2] = {text.substr(0, dot), dot == std::string_view::npos
                                                              ? std::string_view()
                                                              : text.substr(dot + 1)};
  const size_t widths[2] = {8, 3};
  char* field = out.data();
  for (int p = 0; p < 2; ++p) {
    for (size_t i = 0; i < widths[p] && i < parts[p].size(); ++i) {
      const char c = parts[p][i];
      if (c == '*') {
        memset(field + i, '?', widths[p] - i);
        break;
      }
      field[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    field += widths[p];
  }
  return out;
}

FolderListing::FolderListing(std::vector<std::string> hostNames, std::vector<uint8_t> types)
    : types_(std::move(types)) {
  // Brings types_ to one element per name, so that an index into entries_ is good for it too.
  types_.resize(hostNames.size(), DT_UNKNOWN);
  std::vector<std::string> shorts = AssignShortNames(hostNames);
  entries_.reserve(hostNames.size());
  fcbs_.reserve(hostNames.size());
  for (size_t i = 0; i < hostNames.size(); ++i) {
    FcbName fcb;
    fcb.fill(' ');
    // An entry without a short name keeps an all-blank FCB name. It stays in entries_ but is left
    // out of the sorted index below, so a short-name search cannot find it.
    if (!shorts[i].empty()) fcb = ToFcb(shorts[i]);
    fcbs_.push_back(fcb);
    entries_.push_back(FolderEntry{std::move(hostNames[i]), std::move(shorts[i])});
  }
  // Sorted by their keys, which order as the names do (and, the names
  // being distinct, never tie): two numbers compared instead of strings.
  std::vector<std::pair<ShortKey, uint32_t>> keyed;
  keyed.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].shortName.empty()) {
      keyed.emplace_back(KeyOf(entries_[i].shortName), static_cast<uint32_t>(i));
    }
  }
  std::sort(keyed.begin(), keyed.end());
  byShort_.reserve(keyed.size());
  sortedShorts_.reserve(keyed.size());
  // The two arrays run in parallel: sortedShorts_[k] is the key of entries_[byShort_[k]].
  for (const auto& [key, i] : keyed) {
    sortedShorts_.push_back(key);
    byShort_.push_back(i);
  }
}

// Packs the name with its first byte highest, 8 bytes into high and 4 into low, so that numeric
// order is byte order. Zero padding puts a prefix first: "AB" gives high 0x4142000000000000, below
// 0x4142430000000000 for "ABC". Bytes after the twelfth are ignored, so callers must rule out
// longer names.
FolderListing::ShortKey FolderListing::KeyOf(std::string_view name) {
  unsigned char padded[12] = {};
  std::memcpy(padded, name.data(), std::min(name.size(), sizeof padded));
  ShortKey key{0, 0};
  for (int i = 0; i < 8; ++i) key.high = key.high << 8 | padded[i];
  for (int i = 8; i < 12; ++i) key.low = key.low << 8 | padded[i];
  return key;
}

std::shared_ptr<const FolderListing> FolderListing::Read(int dirFd) {
  struct stat st;
  if (fstat(dirFd, &st) != 0) return nullptr;
  return Read(dirFd, st);
}

// st must describe the folder open at dirFd: the cache key and stamp come from st, the names from
// dirFd.
std::shared_ptr<const FolderListing> FolderListing::Read(int dirFd, const struct stat& st) {
  bool searchable = false;
  return Read(dirFd, st, searchable);
}

std::shared_ptr<const FolderListing> FolderListing::Read(int dirFd, const struct stat& st,
                                                         bool& searchable) {
  searchable = false;
  if (!S_ISDIR(st.st_mode)) return nullptr;
  return Cache().Read(dirFd, st, searchable);
}

// Writes searchable only when it returns a listing; on nullptr the caller's value is left as it
// was.
std::shared_ptr<const FolderListing> FolderListing::Vouched(const struct stat& st,
                                                            bool& searchable) {
  if (!S_ISDIR(st.st_mode)) return nullptr;
  return Cache().Vouched(st, searchable);
}

// Listings that callers still hold stay valid, as the cache gives up only its own shared pointers.
void FolderListing::ClearCache() {
  Cache().Clear();
  FolderPaths::Clear();
}

std::optional<size_t> FolderListing::IndexOfShort(std::string_view upperShort) const {
  // 8.3 names are at most 12 characters and hold no NUL.
  if (upperShort.empty() || upperShort.size() > 12 ||
      upperShort.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  const ShortKey key = KeyOf(upperShort);
  auto it = std::lower_bound(sortedShorts_.begin(), sortedShorts_.end(), key);
  if (it == sortedShorts_.end() || *it != key) return std::nullopt;
  // Equal padded keys are equal names (neither holds a NUL): the entry's
  // own string is not read again.
  return byShort_[static_cast<size_t>(it - sortedShorts_.begin())];
}

// The pointer leads into this listing's entries, so the caller must keep the listing for as long
// as it uses the entry.
const FolderEntry* FolderListing::FindShort(std::string_view upperShort) const {
  std::optional<size_t> i = IndexOfShort(upperShort);
  return i ? &entries_[*i] : nullptr;
}

}  // namespace dos
