// The message queue's sources, its timers and its poll clock.
#include "win/MessageQueue.h"

#include <time.h>

#include <algorithm>

namespace win {

namespace quiet_peek {
// One counter for the whole process, not one per queue, so the counting holds only while a single
// MessageQueue lives. The queue zeroes it whenever something is added, a look starts or eager
// polling is switched on.
int skips = 0;
}  // namespace quiet_peek

bool MessageQueue::Take(std::deque<MSG>& q, const Alive& alive, const Match& matches, bool remove,
                        MSG* msg) {
  for (auto it = q.begin(); it != q.end();) {
    // Messages for dead windows are erased even when remove is false, so a mere peek can shorten
    // the queue. A message with a null hwnd belongs to no window and is kept.
    if (it->hwnd && !alive(it->hwnd)) {
      it = q.erase(it);
      continue;
    }
    if (matches(*it)) {
      *msg = *it;
      if (remove) q.erase(it);
      return true;
    }
    ++it;
  }
  return false;
}

bool MessageQueue::TakePosted(const Alive& alive, const Match& matches, bool remove, MSG* msg) {
  return Take(translated_, alive, matches, remove, msg) ||
         Take(posted_, alive, matches, remove, msg);
}

bool MessageQueue::TakeQuit(bool remove, MSG* msg) {
  if (!quitPending_) return false;
  *msg = MSG{};
  msg->message = WM_QUIT;
  msg->wParam = static_cast<WPARAM>(quitCode_);
  if (remove) quitPending_ = false;
  return true;
}

bool MessageQueue::NextRaw(display::InputEvent* e) {
  if (!routed_.empty() || raw_.empty()) return false;
  *e = raw_.front();
  raw_.pop_front();
  return true;
}

bool MessageQueue::TakeRouted(const Alive& alive, const Match& matches, bool remove, MSG* msg) {
  return Take(routed_, alive, matches, remove, msg);
}

bool MessageQueue::TakeTimer(uint32_t now, const Match& matches, bool remove, MSG* msg) {
  for (Timer& t : timers_) {
    // The unsigned difference read as signed survives the wrap of the 32-bit clock: now 5 and due
    // 0xFFFFFFFB give 10, so the timer is due. This holds while the two lie less than 2^31 ms
    // apart.
    if (static_cast<int32_t>(now - t.due) < 0) continue;
    MSG m;
    m.hwnd = t.hwnd;
    m.message = WM_TIMER;
    m.wParam = t.id;
    m.lParam = reinterpret_cast<LPARAM>(t.proc);
    m.time = now;
    if (!matches(m)) continue;
    *msg = m;
    // The next period starts at now, not at the old due time, so a late timer does not fire
    // repeatedly to catch up: due 100, interval 50, taken at 230, is next due at 280.
    if (remove) t.due = now + t.interval;
    return true;
  }
  return false;
}

int MessageQueue::UntilNextTimer(uint32_t now, int most) const {
  int timeout = most;
  // The running timeout is also the upper bound, so it can only shrink, and an overdue timer
  // brings it to 0. std::clamp needs low <= high, so most must not be negative.
  for (const Timer& t : timers_)
    timeout = std::clamp(static_cast<int>(static_cast<int32_t>(t.due - now)), 0, timeout);
  return timeout;
}

UINT_PTR MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, uint32_t now, TIMERPROC proc) {
  if (!hwnd) id = nextTimerId_++;
  // Setting an existing window and id pair replaces that timer and moves it to the end of the
  // order TakeTimer scans.
  KillTimer(hwnd, id);
  // Only the interval is raised to 1; with elapse 0 the timer is due at once and then every
  // millisecond.
  timers_.push_back(Timer{hwnd, id, std::max(1u, elapse), now + elapse, proc});
  return id ? id : 1;
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  auto before = timers_.size();
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }),
                timers_.end());
  return timers_.size() != before;
}

void MessageQueue::KillTimersOf(HWND hwnd) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                timers_.end());
}

namespace {

// The coarse clock costs a few nanoseconds (less than the time stamp
// counter) and ticks every few milliseconds, which is exactly how often
// the terminal is worth a look: so the check is by time, however rarely a
// long operation pumps.
uint64_t CoarseNowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

constexpr uint64_t kPollMs = 4;

}  // namespace

bool MessageQueue::LookDue() const {
  return CoarseNowMs() - lastPollMs_ >= kPollMs;
}

bool MessageQueue::PollDue() {
  const uint64_t nowMs = CoarseNowMs();
  // With the last poll at 1000, a call at 1003 returns false and leaves the mark alone, while one
  // at 1004 stores 1004.
  if (nowMs - lastPollMs_ < kPollMs) return false;
  lastPollMs_ = nowMs;
  return true;
}

}  // namespace win
