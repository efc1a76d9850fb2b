/*
 * Checks the two questions asked of a FolderStamp: whether its times lie far enough before a
 * listing's completion for Settled to accept it, and whether two stamps compare equal. The first
 * test builds its moments as nanosecond offsets from one change time; the second alters one field
 * at a time.
 */
#include <gtest/gtest.h>

#include "dos/FolderStamp.h"

namespace dos {
namespace {

// When a folder's times vouch for a listing completed at a given moment.
TEST(FolderStampTest, SettledOnlyAWindowAfterTheLastChange) {
  constexpr long kMs = 1000000;
  struct Case {
    const char* name;
    long ctimeNs;          // sub-second digits of the change time (second 1000)
    long long mtimeAfter;  // modification time past the change time, ns
    long long readAfter;   // moment the listing was complete, past the change time, ns
    bool settled;
  };
  // The later of the two times counts: modified 2000 ms after the change and read at 2010 ms, the
  // folder has been quiet for only 10 ms. Change times in whole milliseconds or seconds need the
  // longer wait, with 1.9 s too short and 2 s enough.
  const Case cases[] = {
      {"fine times, just changed", 123456789, 0, 1 * kMs, false},
      {"fine times, a moment ago", 123456789, 0, 10 * kMs, false},
      {"fine times, long ago", 123456789, 0, 3000LL * kMs, true},
      {"fine times, modified later than changed", 123456789, 2000LL * kMs, 2010LL * kMs, false},
      {"fine times, modified in the future", 123456789, 3600LL * 1000 * kMs, 3000LL * kMs, false},
      {"whole milliseconds: coarse rules", 123 * kMs, 0, 500LL * kMs, false},
      {"whole seconds, 1.9 s ago", 0, 0, 1900LL * kMs, false},
      {"whole seconds, 2 s ago", 0, 0, 2000LL * kMs, true},
  };
  for (const Case& c : cases) {
    FolderStamp stamp;
    stamp.ctime = {1000, c.ctimeNs};
    const long long change = 1000LL * 1000000000LL + c.ctimeNs;
    const long long mtime = change + c.mtimeAfter;
    // Splits the sum so that nanoseconds stay below one second: 2000 ms past 1000 s and 123456789
    // ns gives {1002, 123456789}.
    stamp.mtime = {static_cast<time_t>(mtime / 1000000000LL), mtime % 1000000000LL};
    const long long read = change + c.readAfter;
    const struct timespec at = {static_cast<time_t>(read / 1000000000LL), read % 1000000000LL};
    EXPECT_EQ(Settled(stamp, at), c.settled) << c.name;
  }
}

TEST(FolderStampTest, AnyTimeOrIdentityMovedIsAnotherState) {
  FolderStamp a;
  a.dev = 1;
  a.ino = 2;
  a.mtime = {10, 5};
  a.ctime = {11, 6};
  FolderStamp b = a;
  EXPECT_TRUE(a == b);
  for (int field = 0; field < 6; ++field) {
    // Starting again from a leaves one field different per round; otherwise the first change would
    // hide a field the comparison ignores.
    b = a;
    switch (field) {
      case 0:
        b.dev = 9;
        break;
      case 1:
        b.ino = 9;
        break;
      case 2:
        b.mtime.tv_sec = 9;
        break;
      case 3:
        b.mtime.tv_nsec = 9;
        break;
      case 4:
        b.ctime.tv_sec = 9;
        break;
      case 5:
        b.ctime.tv_nsec = 9;
        break;
    }
    EXPECT_FALSE(a == b) << "field " << field;
  }
}

}  // namespace
}  // namespace dos
