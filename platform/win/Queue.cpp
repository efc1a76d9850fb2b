// Sending and taking messages over the MessageQueue (the InputRouter turns
// raw events into messages), timers, and the small state calls (key state,
// cursor position, beep, metrics).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "display/TerminationSignals.h"
#include "win/Gdi.h"
#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;
using display::InputEvent;
using display::MouseButton;

// ---- Sending and posting ------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !w->proc) return 0;
  // The procedure is read before the call, and w is not used after it, because the handler may
  // destroy the window.
  WNDPROC proc = w->proc;
  // The enter and leave calls bracket the handler, and handlers may send further messages, so
  // these pairs nest.
  s->queue.EnterSend();
  LRESULT r = proc(hwnd, msg, wParam, lParam);
  s->queue.LeaveSend();
  return r;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Impl* s = Sys();
  // A null window is accepted and posts a message that belongs to no window; a handle that is not
  // in the tree is refused.
  if (!s || (hwnd && !s->tree.Get(hwnd))) return FALSE;
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  // Time and pointer position are taken at posting, so they tell when the message arose and not
  // when it was taken.
  m.time = s->Display().NowMs();
  m.pt = s->router.PointerPx();
  s->queue.Post(m);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  Impl* s = Sys();
  if (!s) return;
  s->queue.PostQuit(exitCode);
}

BOOL InSendMessage() {
  // SendMessage is a plain call into the window procedure, so no handler runs on behalf of another
  // task.
  return FALSE;
}

// ---- Taking messages ----------------------------------------------------------------

void Impl::PollDisplay(int timeoutMs) {
  // Only the first poll may wait; the rest use 0 to drain what has already arrived. Events are
  // stored raw here and are routed later, in Peek.
  auto e = display_.Poll(timeoutMs);
  while (e) {
    queue.AddRaw(*e);
    e = display_.Poll(0);
  }
}

void Impl::TakeTerminationSignal() {
  // The latch turns a caught signal into one quit message, although this runs on every Peek.
  if (signalQuitPosted_ || display::CaughtTerminationSignal() == 0) return;
  signalQuitPosted_ = true;
  queue.PostQuit(display::TerminationStatus());
}

bool Impl::Peek(MSG* msg, HWND filterHwnd, UINT minMsg, UINT maxMsg, bool remove) {
  TakeTerminationSignal();
  // Tries the sources in a fixed order and returns the first match. The loop repeats only when
  // filter_ consumes a removed message.
  for (;;) {
    auto matches = [&](const MSG& m) {
      // A window filter also lets through messages for the window's descendants.
      if (filterHwnd && m.hwnd != filterHwnd && !tree.IsDescendant(filterHwnd, m.hwnd))
        return false;
      // A range of 0 to 0 means no limit on the message number.
      if (minMsg == 0 && maxMsg == 0) return true;
      return m.message >= minMsg && m.message <= maxMsg;
    };
    auto alive = [&](HWND h) { return tree.Get(h) != nullptr; };
    // 1, 2: translated, posted.
    bool got = queue.TakePosted(alive, matches, remove, msg);
    // 3: quit.
    if (!got && !filterHwnd &&
        ((minMsg == 0 && maxMsg == 0) || (WM_QUIT >= minMsg && WM_QUIT <= maxMsg)) &&
        queue.TakeQuit(remove, msg)) {
      msg->time = display_.NowMs();
      got = true;
    }
    // 4: routed, routing raw events while none waits.
    if (!got) {
      InputEvent e;
      while (queue.NextRaw(&e)) router.Route(e);
      got = queue.TakeRouted(alive, matches, remove, msg);
    }
    // 5: paints.
    if (!got && painter.HasPending()) {
      // Dirty frames are painted whatever range was asked for, since WM_NCPAINT is sent directly
      // and never handed to the caller.
      painter.PaintAllNonClient();
      if ((minMsg == 0 && maxMsg == 0) || (WM_PAINT >= minMsg && WM_PAINT <= maxMsg)) {
        // The update region is left in place even when remove is set. Until the window is
        // validated, the same WM_PAINT is found again.
        if (HWND h = painter.FindWindowToPaint(filterHwnd)) {
          *msg = MSG{};
          msg->hwnd = h;
          msg->message = WM_PAINT;
          msg->time = display_.NowMs();
          got = true;
        }
      }
    }
    // 6: timers.
    if (!got && queue.HasTimers()) got = queue.TakeTimer(display_.NowMs(), matches, remove, msg);
    if (!got) return false;
    // Messages made without a position, such as the paint above, get the current pointer position
    // here.
    if (msg->pt == POINT{} && router.PointerKnown()) msg->pt = router.PointerPx();
    if (remove) {
      queue.SetLast(*msg);
      // Paints bypass the filter: a consumed WM_PAINT would leave its update region pending, and
      // this loop would find it again without end.
      if (filter_ && msg->message != WM_PAINT && filter_(*msg)) continue;
    }
    return true;
  }
}

namespace {

// PeekMessage past its fast path; apart, so that the fast path saves and
// restores nothing.
[[gnu::noinline]] BOOL PeekSources(Impl* s, MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg,
                                   UINT flags) {
  MessageQueue& q = s->queue;
  const bool remove = (flags & PM_REMOVE) != 0;
  if (q.EagerPoll()) {
    // A headless display is asked on every call, and paints and timers are
    // handed out at once, so a test sees each step as it happens.
    s->TakeTerminationSignal();
    // The display is polled only once earlier input is used up, so events already waiting are
    // handed out first.
    if (s->NothingWaiting()) {
      s->PollDisplay(0);
      if (q.PollDue() && s->painter.ScreenDirty()) s->painter.Refresh();
      if (s->NothingWaiting() && !q.HasTimers()) return FALSE;
    }
    return s->Peek(msg, hwnd, minMsg, maxMsg, remove) ? TRUE : FALSE;
  }

  // A terminal: long operations call this between every small step, so a
  // call that finds nothing added since the queue was last empty returns at
  // once until a look is due. A look polls the display and hands out what
  // waits, the paints and due timers included (a live timer or a field
  // changed on every step must not keep the calls off the fast path, nor
  // paint more often than the screen is shown), then refreshes the screen.
  if (!q.Looking()) {
    const bool due = q.PollDue();
    // Between looks, a quiet queue ends the call before any source is searched.
    if (!due && q.Quiet()) return FALSE;
    if (due) {
      // The look spans several calls. It stays on while messages are being returned and ends
      // below, when Peek finds nothing more.
      q.SetLooking(true);
      s->PollDisplay(0);
    }
  }
  if (s->Peek(msg, hwnd, minMsg, maxMsg, remove)) return TRUE;
  // Peek may have failed only because of the caller's filter. Calling the queue quiet while
  // messages wait would hide them from a later call with a wider filter.
  if (!q.Waiting()) q.SetQuiet();
  if (q.Looking()) {
    q.SetLooking(false);
    // Refreshing at the end of the look shows the result of all the messages it handed out in one
    // go.
    if (s->painter.ScreenDirty()) s->painter.Refresh();
  }
  return FALSE;
}

}  // namespace

bool QuietPeekFindsNothing() {
  Impl* s = Sys();
  return s != nullptr && s->queue.QuietCallFindsNothing();
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT flags) {
  Impl* s = Sys();
  if (!s || !msg || s->queue.SkipsThisCall()) return FALSE;
  return PeekSources(s, msg, hwnd, minMsg, maxMsg, flags);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg) {
  Impl* s = Sys();
  if (!s || !msg) return FALSE;
  for (;;) {
    // The quit message is still stored in msg, but FALSE is returned so that the usual message
    // loop ends.
    if (s->Peek(msg, hwnd, minMsg, maxMsg, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    s->PollDisplay(0);
    // New raw events are routed by Peek before the screen is refreshed, so a burst of input does
    // not cost one refresh per event.
    if (s->queue.HasRaw()) continue;
    // The screen is brought up to date before the only poll here that may block, so the user is
    // not left looking at an old state.
    s->painter.Refresh();
    s->PollDisplay(s->queue.UntilNextTimer(s->Display().NowMs(), 100));
  }
}

BOOL WaitMessage() {
  Impl* s = Sys();
  if (!s) return FALSE;
  while (s->QueueEmpty()) {
    s->painter.Refresh();
    s->PollDisplay(100);
    // Timers do not end the loop by themselves, so with any timer set this returns after one poll
    // of up to 100 ms. The caller may then find no message and must be ready to wait again.
    if (s->queue.HasTimers()) break;
  }
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  Impl* s = Sys();
  if (!s || !msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  // The character travels inside the key message's lParam; keys without one, which give 0, produce
  // no character message.
  BYTE ch = KeyCharFromLParam(msg->lParam);
  if (!ch) return FALSE;
  // Copying the key message keeps its window, time, position and lParam in the character message.
  MSG m = *msg;
  m.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  m.wParam = ch;
  // Translated messages are taken ahead of posted ones, so the character follows its key before
  // other queued work.
  s->queue.PostTranslated(m);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A timer procedure is carried in lParam and is called directly, bypassing the window procedure.
  // This also serves timers that have no window.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() {
  Impl* s = Sys();
  // Refers to the message last removed by Peek; one merely looked at without removal does not
  // change it.
  return s ? s->queue.Last().time : 0;
}

DWORD GetMessagePos() {
  Impl* s = Sys();
  if (!s) return 0;
  const MSG& last = s->queue.Last();
  // Each coordinate is cut to 16 bits, so a negative one has to be read back as a signed value: -1
  // is packed as 0xFFFF.
  return MAKELONG(static_cast<WORD>(last.pt.x), static_cast<WORD>(last.pt.y));
}

// ---- Timers ------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  Impl* s = Sys();
  // Returns 0, meaning no timer, for a window that is not in the tree; a null window is allowed.
  if (!s || (hwnd && !s->tree.Get(hwnd))) return 0;
  return s->queue.SetTimer(hwnd, id, elapse, s->Display().NowMs(), proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  Impl* s = Sys();
  if (!s) return FALSE;
  return s->queue.KillTimer(hwnd, id) ? TRUE : FALSE;
}

// ---- Small state calls -----------------------------------------------------------------

SHORT GetKeyState(int vk) {
  Impl* s = Sys();
  if (!s) return 0;
  // -32768 sets just the top bit, which makes the result negative while the key is down. The low
  // toggle bit is never reported.
  return s->router.KeyDown(vk) ? static_cast<SHORT>(-32768) : 0;
}

SHORT GetAsyncKeyState(int vk) {
  return GetKeyState(vk);
}

BOOL GetCursorPos(POINT* pt) {
  Impl* s = Sys();
  if (!s || !pt) return FALSE;
  *pt = s->router.PointerPx();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Impl* s = Sys();
  if (!s) return FALSE;
  // The pointer is kept in cells, so the offset within a cell is lost. Rounding down puts pixel -1
  // in cell -1, not in cell 0.
  s->router.SetPointer(FloorDiv(x, kCellWidth), FloorDiv(y, kCellHeight));
  return TRUE;
}

BOOL MessageBeep(UINT) {
  Impl* s = Sys();
  if (!s) return FALSE;
  s->Display().Beep();
  return TRUE;
}

UINT GetDoubleClickTime() {
  Impl* s = Sys();
  return s ? s->router.DoubleClickTime() : 400;
}

DWORD GetTickCount() {
  Impl* s = Sys();
  return s ? s->Display().NowMs() : 0;
}

int GetSystemMetrics(int index) {
  Impl* s = Sys();
  // Without a window system both sizes are 0, while the metrics built from cell constants still
  // answer.
  int w = s ? s->painter.Screen().Width() * kCellWidth : 0,
      h = s ? s->painter.Screen().Height() * kCellHeight : 0;
  switch (index) {
    case SM_CXSCREEN:
      return w;
    case SM_CYSCREEN:
      return h;
    case SM_CXFULLSCREEN:
      return w;
    case SM_CYFULLSCREEN:
      // One cell row is taken off for the caption, which matches SM_CYCAPTION below.
      return h - kCellHeight;
    case SM_CXVSCROLL:
    case SM_CXHSCROLL:
    case SM_CXHTHUMB:
    case SM_CXBORDER:
    case SM_CXDLGFRAME:
    case SM_CXFRAME:
    case SM_CXCURSOR:
    case SM_CXDOUBLECLK:
      // The cell is the smallest unit that can be drawn, so borders, frames and vertical scroll
      // bars are all one cell wide.
      return kCellWidth;
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CYVTHUMB:
    case SM_CYCAPTION:
    case SM_CYBORDER:
    case SM_CYDLGFRAME:
    case SM_CYFRAME:
    case SM_CYMENU:
    case SM_CYCURSOR:
    case SM_CYSIZE:
    case SM_CYDOUBLECLK:
      return kCellHeight;
    case SM_CXSIZE:
      return 3 * kCellWidth;
    case SM_CXICON:
      return 4 * kCellWidth;
    case SM_CYICON:
      return 2 * kCellHeight;
    case SM_CXICONSPACING:
    case SM_CXMIN:
      // The minimum window width equals the icon spacing, so a window is not narrower than its own
      // icon slot.
      return kIconCellsWide * kCellWidth;
    case SM_CYICONSPACING:
    case SM_CYMIN:
      return kIconCellsHigh * kCellHeight;
  }
  return 0;
}

}  // namespace win
