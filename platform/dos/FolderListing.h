// The entries of one host folder with their 8.3 names, in the order the host
// lists them.
//
// Listings are shared: Read() hands out shared pointers, and keeps the last
// few in a small cache keyed by the folder's identity and change times, so
// that opening many files of one folder lists it once. A folder changed less
// than two seconds ago is never served from the cache, because its change
// time may not yet tell one listing from the next.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

struct FolderEntry {
  std::string host;       // the host's name
  std::string shortName;  // its 8.3 name; empty for a hidden entry
};

class FolderListing {
 public:
  // Lists the folder open at dirFd (which stays the caller's); nullptr when
  // it cannot be read.
  static std::shared_ptr<const FolderListing> Read(int dirFd);
  static void ClearCache();

  // Host order, without the host's own "." and "..".
  const std::vector<FolderEntry>& entries() const { return entries_; }
  // The entry whose 8.3 name is upperShort, or nullptr.
  const FolderEntry* FindShort(std::string_view upperShort) const;

 private:
  std::vector<FolderEntry> entries_;
  std::unordered_map<std::string_view, size_t> byShort_;  // views into entries_
};

}  // namespace dos
