// Pages of FILEINFO held while a walk meets file after file that has not
// changed, so that their records (stored one after the other in the order
// the walk meets them) are read a page at a time instead of one system call
// each: an unchanged re-log then reads little more than the folders.
//
// The pages are taken only after a run of unchanged files and let go at the
// first file that is not (before anything of it is written), so every write
// of the walk goes exactly as without them (held pages would make a write
// batch's writes go to the files at once). Owned by the walk (ScanWalk);
// the walk lets go of the pages when it ends.
#pragma once

#include <optional>

#include "store/ReadCache.h"

namespace logging {

class UnchangedRun {
 public:
  // A file the walk found unchanged (nothing to write).
  void Unchanged() {
    if (++run_ == kFilesBeforePages) pages_.emplace();
  }
  // Whether pages are held now (nothing may be written while they are).
  bool Holding() const { return pages_.has_value(); }
  // A file to record, or the walk's end: the pages go before any write.
  void Ended() {
    run_ = 0;
    pages_.reset();
  }

 private:
  // Short runs between changed files would pay for a page and the cache's
  // table without reading much from them.
  static constexpr int kFilesBeforePages = 8;
  int run_ = 0;
  std::optional<store::ReadCacheScope> pages_;
};

}  // namespace logging
