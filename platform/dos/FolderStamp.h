// What tells one state of a host folder from the next: its identity and its
// change times to the nanosecond, and the rule for when those times can be
// trusted to move at the folder's next change.
//
// A file system stamps a change with a clock that ticks coarsely (a few
// milliseconds on a file system with nanosecond times, up to two seconds on
// FAT or a second on old ext formats), so a change made in the same tick as
// an earlier one may leave the times as they were. A stamp read before a
// listing therefore proves the listing current only when the folder had
// settled, its last change a full window older than the moment the listing
// was complete; until then the listing must be checked against the folder.
// Plain values, no ownership.
#pragma once

#include <sys/stat.h>

#include <ctime>

namespace dos {

struct FolderStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime = {}, ctime = {};

  static FolderStamp Of(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
  }
  bool SameFolder(const struct stat& st) const { return dev == st.st_dev && ino == st.st_ino; }
  bool operator==(const FolderStamp& other) const;
};

// Whether a change after `completedAt` (CLOCK_REALTIME, read once the
// listing or lookup that the stamp vouches for was done) is certain to give
// the folder other times than `stamp`. The window is four ticks of the
// kernel's coarse clock (at least 20 milliseconds) where the change time
// shows sub-millisecond digits (the file system keeps fine times, so only
// the kernel's tick coarsens them), else two seconds.
bool Settled(const FolderStamp& stamp, const struct timespec& completedAt);

// CLOCK_REALTIME now.
struct timespec RealTimeNow();

}  // namespace dos
