// A walk's search of a folder it met, begun through the handle of the
// search that delivered it (DirSearch::StartBelow).
#include <fcntl.h>
#include <sys/stat.h>

#include "dos/DirSearch.h"

namespace dos {

bool DirSearch::StartBelow(const DirSearch& parent, uint8_t attribMask) {
  Stop();
  if (!parent.listing_ || parent.current_ == kNoEntry ||
      (parent.entry_.attrib & kAttrDirectory) == 0) {
    return false;
  }
  const std::string& host = parent.listing_->entries()[parent.current_].host;
  DosFolder folder;
  // O_NOFOLLOW: a link put in the folder's place is not entered; what is
  // opened is an entry of the parent itself, so it lies inside the drive.
  folder.fd = UniqueFd(
      openat(parent.folder_.get(), host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.fd.valid() || fstat(folder.fd.get(), &folder.stat) != 0) return false;
  folder.hostPath = parent.folderPath_;
  if (folder.hostPath.empty() || folder.hostPath.back() != '/') folder.hostPath += '/';
  folder.hostPath += host;
  if (Begin(std::move(folder), parent.drive_, "*.*", attribMask, false)) return true;
  Stop();
  return false;
}

}  // namespace dos
