// Sending and taking messages over the MessageQueue, input routing, mouse
// tracking, timers, the caret and the small state calls (key state, beep,
// metrics).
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

namespace {

POINT CellCentre(int x, int y) {
  return POINT{x * kCellWidth + 4, y * kCellHeight + 8};
}

LPARAM PackPoint(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)),
                    static_cast<WORD>(static_cast<SHORT>(y)));
}

}  // namespace

// ---- Sending and posting ------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !w->proc) return 0;
  WNDPROC proc = w->proc;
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
  if (!s || (hwnd && !s->W(hwnd))) return FALSE;
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = s->display.NowMs();
  m.pt = CellCentre(s->pointerX, s->pointerY);
  s->queue.Post(m);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  Impl* s = Sys();
  if (!s) return;
  s->queue.PostQuit(exitCode);
}

BOOL InSendMessage() {
  return FALSE;
}

// ---- Taking messages ----------------------------------------------------------------

void Impl::PollDisplay(int timeoutMs) {
  auto e = display.Poll(timeoutMs);
  while (e) {
    queue.AddRaw(*e);
    e = display.Poll(0);
  }
}

void Impl::TakeTerminationSignal() {
  if (signalQuitPosted || display::CaughtTerminationSignal() == 0) return;
  signalQuitPosted = true;
  queue.PostQuit(display::TerminationStatus());
}

bool Impl::Peek(MSG* msg, HWND filterHwnd, UINT minMsg, UINT maxMsg, bool remove) {
  TakeTerminationSignal();
  for (;;) {
    auto matches = [&](const MSG& m) {
      if (filterHwnd && m.hwnd != filterHwnd && !IsDescendant(filterHwnd, m.hwnd)) return false;
      if (minMsg == 0 && maxMsg == 0) return true;
      return m.message >= minMsg && m.message <= maxMsg;
    };
    auto alive = [&](HWND h) { return W(h) != nullptr; };
    // 1, 2: translated, posted.
    bool got = queue.TakePosted(alive, matches, remove, msg);
    // 3: quit.
    if (!got && !filterHwnd &&
        ((minMsg == 0 && maxMsg == 0) || (WM_QUIT >= minMsg && WM_QUIT <= maxMsg)) &&
        queue.TakeQuit(remove, msg)) {
      msg->time = display.NowMs();
      got = true;
    }
    // 4: routed, routing raw events while none waits.
    if (!got) {
      InputEvent e;
      while (queue.NextRaw(&e)) Route(e);
      got = queue.TakeRouted(alive, matches, remove, msg);
    }
    // 5: paints.
    if (!got && pendingPaints > 0) {
      PaintAllNonClient();
      if ((minMsg == 0 && maxMsg == 0) || (WM_PAINT >= minMsg && WM_PAINT <= maxMsg)) {
        if (HWND h = FindWindowToPaint(filterHwnd)) {
          *msg = MSG{};
          msg->hwnd = h;
          msg->message = WM_PAINT;
          msg->time = display.NowMs();
          got = true;
        }
      }
    }
    // 6: timers.
    if (!got && queue.HasTimers()) got = queue.TakeTimer(display.NowMs(), matches, remove, msg);
    if (!got) return false;
    if (msg->pt == POINT{} && pointerKnown) msg->pt = CellCentre(pointerX, pointerY);
    if (remove) {
      queue.SetLast(*msg);
      if (filter && msg->message != WM_PAINT && filter(*msg)) continue;
    }
    return true;
  }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT flags) {
  Impl* s = Sys();
  if (!s || !msg) return FALSE;
  s->TakeTerminationSignal();
  if (s->NothingWaiting()) {
    // The fast path: long operations call this between every small step.
    // A live timer must not keep them off it, or the screen would never be
    // refreshed nor the terminal read while they run; timers are looked at
    // when the terminal is (they count in milliseconds anyway), and on every
    // call with a headless display, whose clock only moves when told.
    bool due = false;
    const bool eager = s->queue.EagerPoll();
    if (eager) s->PollDisplay(0);
    if (s->queue.PollDue()) {
      due = true;
      if (!eager) s->PollDisplay(0);
      if (s->screenDirty) s->Refresh();
    }
    if (s->NothingWaiting() && (!s->queue.HasTimers() || (!eager && !due))) return FALSE;
  }
  return s->Peek(msg, hwnd, minMsg, maxMsg, (flags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg) {
  Impl* s = Sys();
  if (!s || !msg) return FALSE;
  for (;;) {
    if (s->Peek(msg, hwnd, minMsg, maxMsg, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    s->PollDisplay(0);
    if (s->queue.HasRaw()) continue;
    s->Refresh();
    s->PollDisplay(s->queue.UntilNextTimer(s->display.NowMs(), 100));
  }
}

BOOL WaitMessage() {
  Impl* s = Sys();
  if (!s) return FALSE;
  while (s->QueueEmpty()) {
    s->Refresh();
    s->PollDisplay(100);
    if (s->queue.HasTimers()) break;
  }
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  Impl* s = Sys();
  if (!s || !msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  BYTE ch = KeyCharFromLParam(msg->lParam);
  if (!ch) return FALSE;
  MSG m = *msg;
  m.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  m.wParam = ch;
  s->queue.PostTranslated(m);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() {
  Impl* s = Sys();
  return s ? s->queue.Last().time : 0;
}

DWORD GetMessagePos() {
  Impl* s = Sys();
  if (!s) return 0;
  const MSG& last = s->queue.Last();
  return MAKELONG(static_cast<WORD>(last.pt.x), static_cast<WORD>(last.pt.y));
}

// ---- Input routing -------------------------------------------------------------------

void Impl::Route(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::kKey:
      RouteKey(e);
      break;
    case InputEvent::Kind::kMousePress:
    case InputEvent::Kind::kMouseRelease:
    case InputEvent::Kind::kMouseMove:
      RouteMouse(e);
      break;
    case InputEvent::Kind::kWheel:
      RouteWheel(e);
      break;
    case InputEvent::Kind::kResize:
      ScreenResized(e.x, e.y);
      break;
    case InputEvent::Kind::kNone:
      break;
  }
}

void Impl::RouteKey(const InputEvent& e) {
  mods = e.mods;
  if (keyTracker.hwnd && KeyTrack(e)) return;
  HWND target = focus;
  bool alt = (e.mods & display::kModAlt) != 0;
  bool sys = alt || e.vk == VK_F10;
  if (!target || !W(target)) {
    target = active;
    sys = true;
  }
  if (!target || !W(target) || !TakesInput(target)) return;
  BYTE ch = e.ch;
  if (!ch && alt && std::isalnum(e.vk)) ch = static_cast<BYTE>(std::tolower(e.vk));
  LPARAM l = 1 | (static_cast<LPARAM>(ch) << 16) | (alt ? KF_ALTDOWN_BIT : 0);
  MSG m;
  m.hwnd = target;
  m.message = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
  m.wParam = e.vk;
  m.lParam = l;
  m.time = e.timeMs;
  m.pt = CellCentre(pointerX, pointerY);
  queue.AddRouted(m);
  m.message = sys ? WM_SYSKEYUP : WM_KEYUP;
  m.lParam = l | (LPARAM{1} << 30) | KF_UP_BIT;
  queue.AddRouted(m);
}

void Impl::RouteMouse(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  pointerX = e.x;
  pointerY = e.y;
  pointerKnown = true;
  mods = e.mods;
  int b = static_cast<int>(e.button);
  if (e.kind == Kind::kMousePress && b > 0 && b < 4) buttons[b] = true;
  if (e.kind == Kind::kMouseRelease && b > 0 && b < 4) buttons[b] = false;
  if (e.kind == Kind::kMouseMove) screenDirty = screenDirty || cursor != arrowCursor;
  if (e.kind == Kind::kMousePress) keyTracker = KeyTracker{};  // the place is kept
  if (tracker.kind != Tracker::Kind::kNone) {
    if (e.kind == Kind::kMouseMove) TrackMove(e.x, e.y);
    if (e.kind == Kind::kMouseRelease && e.button == MouseButton::kLeft) TrackRelease(e.x, e.y);
    return;
  }
  POINT spt = CellCentre(e.x, e.y);
  UINT base;  // the client message; non-client ones are base - 0x160 (WM_NC* = WM_* - 0x160)
  switch (e.kind) {
    case Kind::kMouseMove:
      base = WM_MOUSEMOVE;
      break;
    case Kind::kMousePress:
      base = e.button == MouseButton::kRight    ? WM_RBUTTONDOWN
             : e.button == MouseButton::kMiddle ? WM_MBUTTONDOWN
                                                : WM_LBUTTONDOWN;
      break;
    default:
      base = e.button == MouseButton::kRight    ? WM_RBUTTONUP
             : e.button == MouseButton::kMiddle ? WM_MBUTTONUP
                                                : WM_LBUTTONUP;
      break;
  }
  HWND target = nullptr;
  LRESULT hit = HTCLIENT;
  if (capture && W(capture)) {
    target = capture;
  } else {
    target = WindowFromPoint(spt);
    if (!target) return;
    hit = SendMessage(target, WM_NCHITTEST, 0, PackPoint(spt.x, spt.y));
    if (!W(target)) return;
    if (!TakesInput(target)) {
      if (e.kind == Kind::kMousePress) display.Beep();
      return;
    }
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(base)));
    if (!W(target)) return;
  }
  if (e.kind == Kind::kMousePress && !capture) {
    HWND top = TopLevelOf(target);
    LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                             MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(base)));
    if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) && top && top != active)
      SetActiveWindow(top);
    if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT || !W(target)) return;
  }
  bool client = hit == HTCLIENT;
  UINT message = client ? base : base - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
  if (e.kind == Kind::kMousePress) {
    Window* w = W(target);
    bool dbl = lastClick.hwnd == target && lastClick.button == e.button && lastClick.x == e.x &&
               lastClick.y == e.y && e.timeMs - lastClick.time <= dblClickMs &&
               lastClick.nonClient == !client && (!client || (w->cls->style & CS_DBLCLKS));
    if (dbl) {
      message += 2;  // ...BUTTONDOWN -> ...BUTTONDBLCLK
      lastClick = LastClick{};
    } else {
      lastClick = LastClick{target, e.x, e.y, e.timeMs, e.button, !client};
    }
  }
  MSG m;
  m.hwnd = target;
  m.message = message;
  m.time = e.timeMs;
  m.pt = spt;
  if (client) {
    POINT o = ClientOriginPx(*W(target));
    WPARAM k = 0;
    if (buttons[static_cast<int>(MouseButton::kLeft)]) k |= MK_LBUTTON;
    if (buttons[static_cast<int>(MouseButton::kRight)]) k |= MK_RBUTTON;
    if (buttons[static_cast<int>(MouseButton::kMiddle)]) k |= MK_MBUTTON;
    if (e.mods & display::kModShift) k |= MK_SHIFT;
    if (e.mods & display::kModCtrl) k |= MK_CONTROL;
    m.wParam = k;
    m.lParam = PackPoint(spt.x - o.x, spt.y - o.y);
  } else {
    m.wParam = static_cast<WPARAM>(hit);
    m.lParam = PackPoint(spt.x, spt.y);
  }
  queue.AddRouted(m);
}

void Impl::RouteWheel(const InputEvent& e) {
  HWND h = WindowFromPoint(CellCentre(e.x, e.y));
  while (h && W(h) && !Layout(*W(h)).vbar) h = W(h)->Child() ? W(h)->parent : nullptr;
  if (!h || !W(h) || !TakesInput(h)) return;
  for (int i = 0; i < 3; ++i) {
    MSG m;
    m.hwnd = h;
    m.message = WM_VSCROLL;
    m.wParam = MAKEWPARAM(e.wheel > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    m.time = e.timeMs;
    queue.AddRouted(m);
  }
  MSG end;
  end.hwnd = h;
  end.message = WM_VSCROLL;
  end.wParam = MAKEWPARAM(SB_ENDSCROLL, 0);
  end.time = e.timeMs;
  queue.AddRouted(end);
}

// ---- Tracking (scroll bars, moving, sizing) --------------------------------------------

void Impl::StartTracking(HWND h, LRESULT hit, POINT spt) {
  Window* w = W(h);
  if (!w) return;
  NcLayout l = Layout(*w);
  CellRect sc = ScreenCells(*w);
  int cx = FloorDiv(spt.x, kCellWidth) - sc.left, cy = FloorDiv(spt.y, kCellHeight) - sc.top;
  if (hit == HTVSCROLL || hit == HTHSCROLL) {
    bool vert = hit == HTVSCROLL;
    int bar = vert ? SB_VERT : SB_HORZ;
    const CellRect& r = vert ? l.vbarRect : l.hbarRect;
    int length = vert ? r.Height() : r.Width();
    int idx = vert ? cy - r.top : cx - r.left;
    ScrollGeometry g = ComputeScrollGeometry(w->scroll[bar], length);
    tracker = Tracker{};
    tracker.kind = Tracker::Kind::kScroll;
    tracker.hwnd = h;
    tracker.bar = bar;
    WORD code;
    if (idx <= 0) {
      code = SB_LINEUP;
    } else if (idx >= length - 1) {
      code = SB_LINEDOWN;
    } else if (idx - 1 < g.thumb) {
      code = SB_PAGEUP;
    } else if (idx - 1 > g.thumb) {
      code = SB_PAGEDOWN;
    } else {
      tracker.thumb = true;
      tracker.thumbPos = w->scroll[bar].pos;
      return;
    }
    SendMessage(h, vert ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0), 0);
    return;
  }
  if (hit == HTCAPTION && !w->Zoomed()) {
    tracker = Tracker{};
    tracker.kind = Tracker::Kind::kMove;
    tracker.hwnd = h;
    tracker.grabX = cx;
    tracker.grabY = cy;
    return;
  }
  if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w->style & WS_THICKFRAME) && !w->Zoomed() &&
      !w->Iconic()) {
    tracker = Tracker{};
    tracker.kind = Tracker::Kind::kSize;
    tracker.hwnd = h;
    tracker.hit = hit;
  }
}

void Impl::TrackMove(int x, int y) {
  Window* w = W(tracker.hwnd);
  if (!w) {
    tracker = Tracker{};
    return;
  }
  HWND h = tracker.hwnd;
  CellRect sc = ScreenCells(*w);
  if (tracker.kind == Tracker::Kind::kScroll) {
    if (!tracker.thumb) return;
    NcLayout l = Layout(*w);
    bool vert = tracker.bar == SB_VERT;
    const CellRect& r = vert ? l.vbarRect : l.hbarRect;
    int length = vert ? r.Height() : r.Width();
    int cell = vert ? y - sc.top - r.top - 1 : x - sc.left - r.left - 1;
    int pos = ScrollPosForTrackCell(w->scroll[tracker.bar], std::max(0, length - 2), cell);
    if (pos != tracker.thumbPos) {
      tracker.thumbPos = pos;
      MarkNcDirty(*w);
      SendMessage(h, vert ? WM_VSCROLL : WM_HSCROLL,
                  MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos)), 0);
    }
    return;
  }
  Window* p = W(w->parent);
  POINT org = p->handle == desktop ? POINT{0, 0} : ClientOriginCell(*p);
  NcLayout pl = Layout(*p);
  int pw = p->handle == desktop ? screen.Width() : pl.client.Width();
  int ph = p->handle == desktop ? screen.Height() : pl.client.Height();
  if (tracker.kind == Tracker::Kind::kMove) {
    int nx = std::clamp(x - tracker.grabX - org.x, -(sc.Width() - 3), std::max(0, pw - 3));
    int ny = std::clamp(y - tracker.grabY - org.y, 0, std::max(0, ph - 1));
    MoveWindow(h, nx * kCellWidth, ny * kCellHeight, w->rect.right - w->rect.left,
               w->rect.bottom - w->rect.top, TRUE);
    return;
  }
  CellRect r = sc.Offset(-org.x, -org.y);
  int lx = x - org.x, ly = y - org.y;
  LRESULT hit = tracker.hit;
  if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
    r.right = std::max(r.left + 8, lx + 1);
  if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left = std::min(r.right - 8, lx);
  if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
    r.bottom = std::max(r.top + 3, ly + 1);
  if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top = std::min(r.bottom - 3, ly);
  RECT px = PixelsOfCells(r);
  MoveWindow(h, px.left, px.top, px.right - px.left, px.bottom - px.top, TRUE);
}

void Impl::TrackRelease(int, int) {
  Tracker t = tracker;
  tracker = Tracker{};
  if (t.kind != Tracker::Kind::kScroll || !W(t.hwnd)) return;
  // The thumb goes back to the bar's position unless the window takes the new one.
  if (t.thumb) MarkNcDirty(*W(t.hwnd));
  UINT msg = t.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  if (t.thumb)
    SendMessage(t.hwnd, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(t.thumbPos)), 0);
  SendMessage(t.hwnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

void Impl::StartKeyTracking(HWND h, bool size) {
  Window* w = W(h);
  if (!w || w->Zoomed() || (size && (w->Iconic() || !(w->style & WS_THICKFRAME)))) return;
  tracker = Tracker{};
  keyTracker = KeyTracker{};
  keyTracker.hwnd = h;
  keyTracker.size = size;
  keyTracker.original = LocalCells(*w);
}

bool Impl::KeyTrack(const InputEvent& e) {
  Window* w = W(keyTracker.hwnd);
  if (!w) {
    keyTracker = KeyTracker{};
    return false;
  }
  HWND h = keyTracker.hwnd;
  auto place = [&](const CellRect& r) {
    RECT px = PixelsOfCells(r);
    MoveWindow(h, px.left, px.top, px.right - px.left, px.bottom - px.top, TRUE);
  };
  int dx = 0, dy = 0;
  switch (e.vk) {
    case VK_RETURN:
      keyTracker = KeyTracker{};
      return true;
    case VK_ESCAPE:
      place(keyTracker.original);
      keyTracker = KeyTracker{};
      return true;
    case VK_LEFT:
      dx = -1;
      break;
    case VK_RIGHT:
      dx = 1;
      break;
    case VK_UP:
      dy = -1;
      break;
    case VK_DOWN:
      dy = 1;
      break;
    default:
      return true;  // no other key means anything now
  }
  CellRect r = LocalCells(*w);
  if (!keyTracker.size) {
    Window* p = W(w->parent);
    const bool top = p->handle == desktop;
    const int pw = top ? screen.Width() : Layout(*p).client.Width();
    const int ph = top ? screen.Height() : Layout(*p).client.Height();
    const int nx = std::clamp(r.left + dx, -(r.Width() - 3), std::max(0, pw - 3));
    const int ny = std::clamp(r.top + dy, 0, std::max(0, ph - 1));
    place(r.Offset(nx - r.left, ny - r.top));
    return true;
  }
  // The first arrow of an axis picks the edge, the next ones move it.
  if (dx != 0) {
    if (keyTracker.horizontalEdge == 0) {
      keyTracker.horizontalEdge = dx;
    } else if (keyTracker.horizontalEdge < 0) {
      r.left = std::min(r.right - 8, r.left + dx);
    } else {
      r.right = std::max(r.left + 8, r.right + dx);
    }
  } else if (keyTracker.verticalEdge == 0) {
    keyTracker.verticalEdge = dy;
  } else if (keyTracker.verticalEdge < 0) {
    r.top = std::min(r.bottom - 3, r.top + dy);
  } else {
    r.bottom = std::max(r.top + 3, r.bottom + dy);
  }
  place(r);
  return true;
}

// ---- Timers ------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  Impl* s = Sys();
  if (!s || (hwnd && !s->W(hwnd))) return 0;
  return s->queue.SetTimer(hwnd, id, elapse, s->display.NowMs(), proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  Impl* s = Sys();
  if (!s) return FALSE;
  return s->queue.KillTimer(hwnd, id) ? TRUE : FALSE;
}

// ---- Caret -------------------------------------------------------------------------

BOOL CreateCaret(HWND hwnd, HBITMAP, int, int) {
  Impl* s = Sys();
  if (!s || !s->W(hwnd)) return FALSE;
  s->caretOwner = hwnd;
  s->caretX = s->caretY = 0;
  s->caretHide = 1;
  return TRUE;
}

BOOL DestroyCaret() {
  Impl* s = Sys();
  if (!s || !s->caretOwner) return FALSE;
  s->caretOwner = nullptr;
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  Impl* s = Sys();
  if (!s || !s->caretOwner) return FALSE;
  s->caretX = x;
  s->caretY = y;
  return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
  Impl* s = Sys();
  if (!s || !pt || !s->caretOwner) return FALSE;
  *pt = POINT{s->caretX, s->caretY};
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  Impl* s = Sys();
  if (!s || !s->caretOwner || (hwnd && hwnd != s->caretOwner)) return FALSE;
  if (s->caretHide > 0) --s->caretHide;
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  Impl* s = Sys();
  if (!s || !s->caretOwner || (hwnd && hwnd != s->caretOwner)) return FALSE;
  ++s->caretHide;
  return TRUE;
}

// ---- Small state calls -----------------------------------------------------------------

SHORT GetKeyState(int vk) {
  Impl* s = Sys();
  if (!s) return 0;
  bool down = false;
  switch (vk) {
    case VK_SHIFT:
      down = s->mods & display::kModShift;
      break;
    case VK_CONTROL:
      down = s->mods & display::kModCtrl;
      break;
    case VK_MENU:
      down = s->mods & display::kModAlt;
      break;
    case VK_LBUTTON:
      down = s->buttons[static_cast<int>(MouseButton::kLeft)];
      break;
    case VK_RBUTTON:
      down = s->buttons[static_cast<int>(MouseButton::kRight)];
      break;
    case VK_MBUTTON:
      down = s->buttons[static_cast<int>(MouseButton::kMiddle)];
      break;
  }
  return down ? static_cast<SHORT>(-32768) : 0;
}

SHORT GetAsyncKeyState(int vk) {
  return GetKeyState(vk);
}

BOOL GetCursorPos(POINT* pt) {
  Impl* s = Sys();
  if (!s || !pt) return FALSE;
  *pt = CellCentre(s->pointerX, s->pointerY);
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Impl* s = Sys();
  if (!s) return FALSE;
  s->pointerX = FloorDiv(x, kCellWidth);
  s->pointerY = FloorDiv(y, kCellHeight);
  s->pointerKnown = true;
  return TRUE;
}

BOOL MessageBeep(UINT) {
  Impl* s = Sys();
  if (!s) return FALSE;
  s->display.Beep();
  return TRUE;
}

UINT GetDoubleClickTime() {
  Impl* s = Sys();
  return s ? s->dblClickMs : 400;
}

DWORD GetTickCount() {
  Impl* s = Sys();
  return s ? s->display.NowMs() : 0;
}

int GetSystemMetrics(int index) {
  Impl* s = Sys();
  int w = s ? s->screen.Width() * kCellWidth : 0, h = s ? s->screen.Height() * kCellHeight : 0;
  switch (index) {
    case SM_CXSCREEN:
      return w;
    case SM_CYSCREEN:
      return h;
    case SM_CXFULLSCREEN:
      return w;
    case SM_CYFULLSCREEN:
      return h - kCellHeight;
    case SM_CXVSCROLL:
    case SM_CXHSCROLL:
    case SM_CXHTHUMB:
    case SM_CXBORDER:
    case SM_CXDLGFRAME:
    case SM_CXFRAME:
    case SM_CXCURSOR:
    case SM_CXDOUBLECLK:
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
      return kIconCellsWide * kCellWidth;
    case SM_CYICONSPACING:
    case SM_CYMIN:
      return kIconCellsHigh * kCellHeight;
  }
  return 0;
}

}  // namespace win
