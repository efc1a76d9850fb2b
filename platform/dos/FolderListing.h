// The entries of one host folder with their 8.3 names, in the order the host
// lists them.
//
// Listings are shared: Read() hands out shared pointers and keeps listings
// in a cache keyed by the folder's identity (device, inode), so that many
// opens and searches in one folder list it once. A cached listing is served
// while the folder's stamp (FolderStamp.h) is the one it was read under and
// the folder had settled when it was read; a listing of a folder that had
// not settled is served only after the folder's names, read again, have
// been found to be the same (which spares working out the 8.3 names again).
// The cache holds at most kMaxCachedEntries names; the folders used longest
// ago go first.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct FolderEntry {
  std::string host;       // the host's name
  std::string shortName;  // its 8.3 name; empty for a hidden entry
};

// An 8.3 name as DOS compares it: 8 name and 3 extension characters,
// padded with blanks.
using FcbName = std::array<char, 11>;

class FolderListing {
 public:
  static constexpr size_t kMaxCachedEntries = 1 << 18;

  // Lists the folder open at dirFd (which stays the caller's; its read
  // position is moved); nullptr when it cannot be read. The second form
  // takes the folder's fstat, just made by the caller.
  static std::shared_ptr<const FolderListing> Read(int dirFd);
  static std::shared_ptr<const FolderListing> Read(int dirFd, const struct stat& st);
  // The same, and whether the folder's entries can be looked at.
  static std::shared_ptr<const FolderListing> Read(int dirFd, const struct stat& st,
                                                   bool& searchable);
  // The cached listing of the folder whose fstat (or stat) st is, when its
  // stamp alone vouches for it (no file call is made); nullptr otherwise.
  // searchable says whether the folder's entries can be looked at.
  static std::shared_ptr<const FolderListing> Vouched(const struct stat& st, bool& searchable);
  // Forgets every listing, and every folder path resolved (FolderPaths.h).
  static void ClearCache();

  // Host order, without the host's own "." and "..".
  const std::vector<FolderEntry>& entries() const { return entries_; }
  // The FCB form of entry i's 8.3 name (blanks for a hidden entry).
  const FcbName& fcb(size_t i) const { return fcbs_[i]; }
  // Entry i's type as the listing gave it (DT_REG, DT_DIR, DT_LNK, ...,
  // DT_UNKNOWN where the file system does not say).
  uint8_t type(size_t i) const { return types_[i]; }
  // The entry whose 8.3 name is upperShort, or nullptr.
  const FolderEntry* FindShort(std::string_view upperShort) const;
  // Its position in entries(), or nothing.
  std::optional<size_t> IndexOfShort(std::string_view upperShort) const;

  // Builds the listing of these host names (distinct, host order) and
  // their types (DT_UNKNOWN where missing).
  explicit FolderListing(std::vector<std::string> hostNames, std::vector<uint8_t> types = {});

 private:
  std::vector<FolderEntry> entries_;
  std::vector<FcbName> fcbs_;
  std::vector<uint8_t> types_;
  std::vector<uint32_t> byShort_;  // positions of the visible entries, by 8.3 name
  // Their 8.3 names in that order, NUL-padded to 12 bytes and read as two
  // big-endian numbers: a search reads one array and compares numbers,
  // which order as the names do.
  struct ShortKey {
    uint64_t high;
    uint32_t low;
    auto operator<=>(const ShortKey&) const = default;
  };
  static ShortKey KeyOf(std::string_view name);
  std::vector<ShortKey> sortedShorts_;
};

// The FCB form of a name or pattern: a '*' fills the rest of its part with
// '?', lower-case letters are raised, characters past 8 (or 3) are ignored.
FcbName ToFcb(std::string_view text);

}  // namespace dos
