// The message queue of the window system: the messages that wait to be
// taken by GetMessage / PeekMessage, the raw input events not yet routed,
// the timers, the message taken last, the depth of SendMessage calls and
// the clock that says when the display is worth polling. WindowSystem::Impl
// owns the one queue; it routes the raw events (input routing decides what
// they become) and paints, and the queue knows nothing of windows beyond
// their handles.
//
// PeekMessage takes its sources in this order (Impl::Peek goes down it):
//   1. translated: WM_CHAR / WM_SYSCHAR made by TranslateMessage;
//   2. posted: PostMessage's messages, in the order they were posted;
//   3. quit: the WM_QUIT of PostQuitMessage, when no window filter is set
//      (a termination signal caught becomes such a quit as PeekMessage and
//      Peek begin, before any source is looked at);
//   4. routed: messages made from the raw input events; a raw event is
//      routed only when no routed message waits, one event at a time;
//   5. paints: every pending WM_NCPAINT is done, then one WM_PAINT;
//   6. timers: the first due timer that matches, in the order they were set.
// Posted, translated and routed messages for windows that are gone are
// dropped as the queue passes them.
//
// Looks (a terminal; the eager headless display looks on every call):
//   quiet    nothing was added since the queue was last found holding
//            nothing but paints and timers; PeekMessage returns at once
//            until a look is due (PollDue, every few milliseconds);
//   looking  a look is under way: the display was polled and every source,
//            paints and timers included, is handed out until none is left,
//            then the screen is refreshed and the queue is quiet again.
// Anything added (posted, translated, quit, raw or routed) ends quiet, so
// it is handed out on the next call, look or not.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "display/Display.h"
#include "win/QuietPeek.h"
#include "win/User.h"

namespace win {

class MessageQueue {
 public:
  using Match = std::function<bool(const MSG&)>;
  using Alive = std::function<bool(HWND)>;

  // ---- Adding ----
  MessageQueue() { quiet_peek::skips = 0; }
  ~MessageQueue() { quiet_peek::skips = 0; }
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  void Post(const MSG& m) {
    posted_.push_back(m);
    EndQuiet();
  }
  void PostTranslated(const MSG& m) {
    translated_.push_back(m);
    EndQuiet();
  }
  void PostQuit(int code) {
    quitPending_ = true;
    quitCode_ = code;
    EndQuiet();
  }
  void AddRaw(const display::InputEvent& e) {
    raw_.push_back(e);
    EndQuiet();
  }
  void AddRouted(const MSG& m) {
    routed_.push_back(m);
    EndQuiet();
  }

  // ---- Taking: each is true when it put a message in *msg ----
  // A translated or else a posted message that matches.
  bool TakePosted(const Alive& alive, const Match& matches, bool remove, MSG* msg);
  // WM_QUIT with its exit code (the caller checks the filter, sets the time).
  bool TakeQuit(bool remove, MSG* msg);
  // The next raw event to route, while no routed message waits.
  bool NextRaw(display::InputEvent* e);
  bool TakeRouted(const Alive& alive, const Match& matches, bool remove, MSG* msg);
  // WM_TIMER of the first due timer that matches; taking it sets it again.
  bool TakeTimer(uint32_t now, const Match& matches, bool remove, MSG* msg);

  // Something but timers waits.
  bool Waiting() const {
    return !translated_.empty() || !posted_.empty() || quitPending_ || !raw_.empty() ||
           !routed_.empty();
  }
  bool HasRaw() const { return !raw_.empty(); }
  bool HasTimers() const { return !timers_.empty(); }
  // Milliseconds until the next timer is due, at most `most`, at least 0.
  int UntilNextTimer(uint32_t now, int most) const;

  // ---- Timers ----
  // A timer without a window gets an id of its own; the id is returned.
  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, uint32_t now, TIMERPROC proc);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  void KillTimersOf(HWND hwnd);

  // ---- The message taken last (GetMessageTime, GetMessagePos) ----
  void SetLast(const MSG& m) { last_ = m; }
  const MSG& Last() const { return last_; }

  // ---- SendMessage depth ----
  void EnterSend() { ++sendDepth_; }
  void LeaveSend() { --sendDepth_; }
  int SendDepth() const { return sendDepth_; }

  // ---- Polling ----
  // True every few milliseconds of the coarse monotonic clock (the look is
  // then taken as made); LookDue answers the same without taking it.
  bool PollDue();
  bool LookDue() const;
  // True for a PeekMessage on the quiet queue of a terminal that need not
  // even read the clock: only every kCallsPerClockRead-th such call does, as
  // long operations make them between steps of a fraction of a microsecond.
  // The calls in between are counted in quiet_peek::skips, which
  // PeekMessageWouldSkip (win/QuietPeek.h) also takes from.
  bool SkipsThisCall() {
    if (!CountsQuietCalls()) return false;
    if (quiet_peek::skips > 0) {
      --quiet_peek::skips;
      return true;
    }
    quiet_peek::skips = kCallsPerClockRead - 1;
    return false;
  }
  // The call after the skips on the quiet queue of a terminal, made without
  // PeekMessage when no look is due: all it does is turn the next
  // kCallsPerClockRead - 1 calls into skips, as SkipsThisCall and
  // PeekSources would, and it finds nothing. False, with nothing changed,
  // when the call must go the whole way (not quiet, skips left, a look due).
  bool QuietCallFindsNothing() {
    if (!CountsQuietCalls() || quiet_peek::skips > 0 || LookDue()) return false;
    quiet_peek::skips = kCallsPerClockRead - 1;
    return true;
  }
  // Whether PeekMessage calls are counted against the clock at all: a quiet
  // queue, no look under way, a display that is not polled eagerly.
  bool CountsQuietCalls() const { return quiet_ && !looking_ && !eagerPoll_; }
  bool Quiet() const { return quiet_; }
  // REQUIRES: !Waiting().
  void SetQuiet() { quiet_ = true; }
  bool Looking() const { return looking_; }
  void SetLooking(bool looking) {
    looking_ = looking;
    if (looking) quiet_peek::skips = 0;
  }
  // An eager queue polls the display on every PeekMessage (a headless
  // display, whose clock moves only when told).
  bool EagerPoll() const { return eagerPoll_; }
  void SetEagerPoll(bool eager) {
    eagerPoll_ = eager;
    if (eager) quiet_peek::skips = 0;
  }

 private:
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    uint32_t due;
    TIMERPROC proc;
  };
  static constexpr int kCallsPerClockRead = 8;
  static bool Take(std::deque<MSG>& q, const Alive& alive, const Match& matches, bool remove,
                   MSG* msg);

  void EndQuiet() {
    quiet_ = false;
    quiet_peek::skips = 0;
  }

  // What the quiet path reads comes first, on one cache line.
  bool quiet_ = false;
  bool looking_ = false;
  bool eagerPoll_ = false;
  uint64_t lastPollMs_ = 0;

  std::deque<MSG> translated_;  // taken first
  std::deque<MSG> posted_;
  bool quitPending_ = false;
  int quitCode_ = 0;
  std::deque<display::InputEvent> raw_;
  std::deque<MSG> routed_;
  std::vector<Timer> timers_;
  UINT_PTR nextTimerId_ = 1;
  MSG last_;
  int sendDepth_ = 0;
};

}  // namespace win
