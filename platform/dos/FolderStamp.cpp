#include "dos/FolderStamp.h"

#include <algorithm>

namespace dos {
namespace {

constexpr long long kMinFineWindowNs = 20000000LL;   // 20 ms
constexpr long long kCoarseWindowNs = 2000000000LL;  // FAT's two-second times

// Four ticks of the clock the kernel stamps changes with: a change is
// stamped at most a tick late, and a file system that keeps sub-millisecond
// digits rounds to far less than a tick.
long long FineWindowNs() {
  static const long long window = [] {
    struct timespec res;
    long long tick = 10000000LL;  // the coarsest usual tick, 10 ms
    if (clock_getres(CLOCK_REALTIME_COARSE, &res) == 0)
      tick = res.tv_sec * 1000000000LL + res.tv_nsec;
    return std::max(kMinFineWindowNs, 4 * tick);
  }();
  return window;
}

long long Ns(const struct timespec& t) {
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool FolderStamp::operator==(const FolderStamp& other) const {
  return dev == other.dev && ino == other.ino && SameTime(mtime, other.mtime) &&
         SameTime(ctime, other.ctime);
}

bool Settled(const FolderStamp& stamp, const struct timespec& completedAt) {
  // The change time is always the kernel's own clock (a user can set the
  // modification time, never the change time), so its digits show the file
  // system's resolution.
  const bool fine = stamp.ctime.tv_nsec % 1000000 != 0;
  const long long window = fine ? FineWindowNs() : kCoarseWindowNs;
  const long long latest = std::max(Ns(stamp.mtime), Ns(stamp.ctime));
  return Ns(completedAt) - latest >= window;
}

struct timespec RealTimeNow() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

}  // namespace dos
