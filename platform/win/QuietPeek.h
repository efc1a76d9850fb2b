// The quiet path of PeekMessage, inline for callers that pump between every
// small step of a long operation (a scan pumps after every word start, a
// purge after every record). On a terminal whose queue held nothing but
// paints and timers when it was last looked at, seven PeekMessage calls in
// eight find nothing without even reading the clock; PeekMessageWouldSkip
// takes one of those calls from the same count without calling into the
// window system. The queue of the current window system owns the count: it
// sets it when it turns quiet and clears it whenever anything is added, a
// look begins, or the queue comes or goes.
#pragma once

namespace win {

namespace quiet_peek {
// PeekMessage calls that may still find nothing without looking; 0 unless
// the current queue is quiet.
extern int skips;
}  // namespace quiet_peek

// True (and one skip used) when a PeekMessage now would return FALSE at
// once, doing nothing else.
inline bool PeekMessageWouldSkip() {
  if (quiet_peek::skips <= 0) return false;
  --quiet_peek::skips;
  return true;
}

// Of the next `most` PeekMessage calls, how many (from the first on) would
// return FALSE at once, as long as nothing is added to the queue in
// between; those skips are used. A loop takes them in one step and makes
// the next call itself, exactly where the calls one by one would look.
inline int TakeQuietPeeks(int most) {
  const int n = quiet_peek::skips < most ? quiet_peek::skips : most;
  if (n <= 0) return 0;
  quiet_peek::skips -= n;
  return n;
}

}  // namespace win
