// The quiet path of PeekMessage, inline for callers that pump between every
// small step of a long operation (a scan pumps after every word start, a
// purge after every record). On a terminal whose queue held nothing but
// paints and timers when it was last looked at, seven PeekMessage calls in
// eight find nothing without even reading the clock, and the eighth only
// reads it until a look is due; PeekMessageWouldSkip makes those calls
// without going through PeekMessage. The queue of the current window system
// owns the count: it sets it when it turns quiet and clears it whenever
// anything is added, a look begins, or the queue comes or goes.
#pragma once

namespace win {

namespace quiet_peek {
// PeekMessage calls that may still find nothing without looking; 0 unless
// the current queue is quiet.
extern int skips;
}  // namespace quiet_peek

// The PeekMessage call after the skips, when it would find nothing on the
// quiet queue because no look is due: made without going through
// PeekMessage, it only reads the clock and turns the next calls into skips
// again. False, with nothing changed, when that call must be made itself
// (the queue is not quiet, or a look is due).
bool QuietPeekFindsNothing();

// True (and the call counted as made) when a PeekMessage now would return
// FALSE at once, doing nothing else.
inline bool PeekMessageWouldSkip() {
  if (quiet_peek::skips > 0) {
    --quiet_peek::skips;
    return true;
  }
  return QuietPeekFindsNothing();
}

// Of the next `most` PeekMessage calls, how many (from the first on) would
// return FALSE at once, as long as nothing is added to the queue in
// between; those calls are counted as made. A loop takes them in one step
// and makes the next call itself, exactly where the calls one by one would
// look.
inline int TakeQuietPeeks(int most) {
  int taken = 0;
  while (taken < most) {
    const int left = most - taken;
    const int n = quiet_peek::skips < left ? quiet_peek::skips : left;
    if (n > 0) {
      quiet_peek::skips -= n;
      taken += n;
    } else if (QuietPeekFindsNothing()) {
      ++taken;
    } else {
      break;
    }
  }
  return taken;
}

}  // namespace win
