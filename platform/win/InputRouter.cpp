// The input router: routing raw events into messages, double-clicks, the
// mouse trackers of DefWindowProc and the keyboard moving and sizing.
#include "win/InputRouter.h"

#include <algorithm>
#include <cctype>

#include "win/Gdi.h"
#include "win/WindowSystemImpl.h"

namespace win {

using display::InputEvent;
using display::MouseButton;

namespace {

// Going through SHORT keeps negative coordinates: -8 is packed as 0xFFF8, which reads back as -8
// when the receiver takes the word as signed.
LPARAM PackPoint(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)),
                    static_cast<WORD>(static_cast<SHORT>(y)));
}

}  // namespace

// ---- Input routing -------------------------------------------------------------------

void InputRouter::Route(const InputEvent& e) {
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
      s_.tree.ScreenResized(e.x, e.y);
      break;
    case InputEvent::Kind::kNone:
      break;
  }
}

void InputRouter::RouteKey(const InputEvent& e) {
  mods_ = e.mods;
  // Keyboard moving or sizing sees the key first. KeyTrack declines it only when its window is
  // gone, and the key then takes the normal way.
  if (keyTracker_.hwnd && KeyTrack(e)) return;
  HWND target = s_.focus.Focused();
  bool alt = (e.mods & display::kModAlt) != 0;
  bool sys = alt || e.vk == VK_F10;
  // Without a living focus window the active window gets the key, and as a system key even when
  // Alt is up.
  if (!target || !s_.tree.Get(target)) {
    target = s_.focus.Active();
    sys = true;
  }
  if (!target || !s_.tree.Get(target) || !s_.tree.TakesInput(target)) return;
  BYTE ch = e.ch;
  // An Alt combination may come without a character; the lower-case key code stands in, so Alt+F
  // carries 'f'.
  if (!ch && alt && std::isalnum(e.vk)) ch = static_cast<BYTE>(std::tolower(e.vk));
  // The low word is the repeat count 1, and the character sits in bits 16 to 23, where Windows
  // itself puts the scan code.
  LPARAM l = 1 | (static_cast<LPARAM>(ch) << 16) | (alt ? KF_ALTDOWN_BIT : 0);
  MSG m;
  m.hwnd = target;
  m.message = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
  m.wParam = e.vk;
  m.lParam = l;
  m.time = e.timeMs;
  m.pt = PointerPx();
  s_.queue.AddRouted(m);
  m.message = sys ? WM_SYSKEYUP : WM_KEYUP;
  // One input event stands for the whole keystroke, so the release is queued right behind the
  // press. Bit 30 says that the key was down before.
  m.lParam = l | (LPARAM{1} << 30) | KF_UP_BIT;
  s_.queue.AddRouted(m);
}

void InputRouter::RouteMouse(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  // The pointer, modifiers and buttons are updated before anything is sent, so handlers that ask
  // for them during this call see the state of this event.
  SetPointer(e.x, e.y);
  mods_ = e.mods;
  int b = static_cast<int>(e.button);
  if (e.kind == Kind::kMousePress && b > 0 && b < 4) buttons_[b] = true;
  if (e.kind == Kind::kMouseRelease && b > 0 && b < 4) buttons_[b] = false;
  // A cursor with a shape follows the pointer on screen.
  if (e.kind == Kind::kMouseMove && !s_.painter.CursorIsArrow()) s_.painter.MarkScreenDirty();
  if (e.kind == Kind::kMousePress) keyTracker_ = KeyTracker{};  // the place is kept
  // A running tracker swallows every mouse event. Only the release of the left button ends it
  // here; other buttons do nothing meanwhile.
  if (tracker_.kind != Tracker::Kind::kNone) {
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
  // With a capture the hit code stays HTCLIENT, so the window gets client messages wherever the
  // pointer is, without hit testing, WM_SETCURSOR or activation.
  if (capture_ && s_.tree.Get(capture_)) {
    target = capture_;
  } else {
    target = WindowFromPoint(spt);
    if (!target) return;
    hit = SendMessage(target, WM_NCHITTEST, 0, PackPoint(spt.x, spt.y));
    // Each SendMessage runs window code that may destroy the target, so the handle is looked up
    // again after it before the target is used.
    if (!s_.tree.Get(target)) return;
    // A window that takes no input drops the event; only a press beeps, since moves would beep
    // without end.
    if (!s_.tree.TakesInput(target)) {
      if (e.kind == Kind::kMousePress) s_.Display().Beep();
      return;
    }
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(base)));
    if (!s_.tree.Get(target)) return;
  }
  // The window itself answers whether the click activates its top-level window. The two "EAT"
  // answers end the routing here, so the press is never queued.
  if (e.kind == Kind::kMousePress && !capture_) {
    HWND top = s_.tree.TopLevelOf(target);
    LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                             MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(base)));
    if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) && top && top != s_.focus.Active())
      SetActiveWindow(top);
    if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT || !s_.tree.Get(target)) return;
  }
  bool client = hit == HTCLIENT;
  // The difference is 0x160: WM_LBUTTONDOWN 0x0201 becomes WM_NCLBUTTONDOWN 0x00A1.
  UINT message = client ? base : base - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
  if (e.kind == Kind::kMousePress) {
    Window* w = s_.tree.Get(target);
    // A double-click needs the same window, button, cell and kind of area within the time limit.
    // With the default of 400 ms, a press at 1000 pairs with one at 1400 but not at 1401. The
    // class must ask for double-clicks with CS_DBLCLKS in the client area only; the frame gets
    // them regardless.
    bool dbl = lastClick_.hwnd == target && lastClick_.button == e.button && lastClick_.x == e.x &&
               lastClick_.y == e.y && e.timeMs - lastClick_.time <= dblClickMs_ &&
               lastClick_.nonClient == !client && (!client || (w->cls->style & CS_DBLCLKS));
    if (dbl) {
      message += 2;  // ...BUTTONDOWN -> ...BUTTONDBLCLK
      // The pair is used up, so a third quick press counts as a first click and not as another
      // double-click.
      lastClick_ = LastClick{};
    } else {
      lastClick_ = LastClick{target, e.x, e.y, e.timeMs, e.button, !client};
    }
  }
  MSG m;
  m.hwnd = target;
  m.message = message;
  m.time = e.timeMs;
  m.pt = spt;
  // Client messages carry the button and modifier flags and a point relative to the client area;
  // non-client ones carry the hit code and the point on the screen.
  if (client) {
    POINT o = s_.tree.ClientOriginPx(*s_.tree.Get(target));
    WPARAM k = 0;
    if (buttons_[static_cast<int>(MouseButton::kLeft)]) k |= MK_LBUTTON;
    if (buttons_[static_cast<int>(MouseButton::kRight)]) k |= MK_RBUTTON;
    if (buttons_[static_cast<int>(MouseButton::kMiddle)]) k |= MK_MBUTTON;
    if (e.mods & display::kModShift) k |= MK_SHIFT;
    if (e.mods & display::kModCtrl) k |= MK_CONTROL;
    m.wParam = k;
    m.lParam = PackPoint(spt.x - o.x, spt.y - o.y);
  } else {
    m.wParam = static_cast<WPARAM>(hit);
    m.lParam = PackPoint(spt.x, spt.y);
  }
  s_.queue.AddRouted(m);
}

void InputRouter::RouteWheel(const InputEvent& e) {
  HWND h = WindowFromPoint(CellCentre(e.x, e.y));
  // Climbs from the window under the pointer to the nearest one with a vertical scroll bar. The
  // climb ends at the first window that is not a child, so the wheel never scrolls the owner of a
  // popup.
  while (h && s_.tree.Get(h) && !s_.tree.Layout(*s_.tree.Get(h)).vbar)
    h = s_.tree.Get(h)->Child() ? s_.tree.Get(h)->parent : nullptr;
  if (!h || !s_.tree.Get(h) || !s_.tree.TakesInput(h)) return;
  // One wheel event becomes three line scrolls and a closing SB_ENDSCROLL, so a window needs no
  // wheel code of its own.
  for (int i = 0; i < 3; ++i) {
    MSG m;
    m.hwnd = h;
    m.message = WM_VSCROLL;
    m.wParam = MAKEWPARAM(e.wheel > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    m.time = e.timeMs;
    s_.queue.AddRouted(m);
  }
  MSG end;
  end.hwnd = h;
  end.message = WM_VSCROLL;
  end.wParam = MAKEWPARAM(SB_ENDSCROLL, 0);
  end.time = e.timeMs;
  s_.queue.AddRouted(end);
}

// ---- Tracking (scroll bars, moving, sizing) --------------------------------------------

void InputRouter::StartTracking(HWND h, LRESULT hit, POINT spt) {
  Window* w = s_.tree.Get(h);
  if (!w) return;
  NcLayout l = s_.tree.Layout(*w);
  CellRect sc = s_.tree.ScreenCells(*w);
  int cx = FloorDiv(spt.x, kCellWidth) - sc.left, cy = FloorDiv(spt.y, kCellHeight) - sc.top;
  if (hit == HTVSCROLL || hit == HTHSCROLL) {
    bool vert = hit == HTVSCROLL;
    int bar = vert ? SB_VERT : SB_HORZ;
    const CellRect& r = vert ? l.vbarRect : l.hbarRect;
    int length = vert ? r.Height() : r.Width();
    int idx = vert ? cy - r.top : cx - r.left;
    ScrollGeometry g = ComputeScrollGeometry(w->scroll[bar], length);
    // The tracker is set before the scroll message goes out, so that Forget can clear it if the
    // handler destroys the window. It is set for arrows and page areas too, because their release
    // must send SB_ENDSCROLL.
    tracker_ = Tracker{};
    tracker_.kind = Tracker::Kind::kScroll;
    tracker_.hwnd = h;
    tracker_.bar = bar;
    WORD code;
    // The first and last cells are the arrows, and thumb counts from the cell after the first.
    // With length 10 and thumb 3, cell 4 is the thumb, cells 1 to 3 page up and cells 5 to 8 page
    // down.
    if (idx <= 0) {
      code = SB_LINEUP;
    } else if (idx >= length - 1) {
      code = SB_LINEDOWN;
    } else if (idx - 1 < g.thumb) {
      code = SB_PAGEUP;
    } else if (idx - 1 > g.thumb) {
      code = SB_PAGEDOWN;
    } else {
      // Pressing the thumb sends nothing yet; messages start when a move changes the position.
      tracker_.thumb = true;
      tracker_.thumbPos = w->scroll[bar].pos;
      return;
    }
    SendMessage(h, vert ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0), 0);
    return;
  }
  if (hit == HTCAPTION && !w->Zoomed()) {
    tracker_ = Tracker{};
    tracker_.kind = Tracker::Kind::kMove;
    tracker_.hwnd = h;
    // The gripped cell is remembered so that the window keeps its place under the pointer instead
    // of jumping its corner there.
    tracker_.grabX = cx;
    tracker_.grabY = cy;
    return;
  }
  // The range test works because the eight edge and corner codes are consecutive, from HTLEFT to
  // HTBOTTOMRIGHT.
  if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w->style & WS_THICKFRAME) && !w->Zoomed() &&
      !w->Iconic()) {
    tracker_ = Tracker{};
    tracker_.kind = Tracker::Kind::kSize;
    tracker_.hwnd = h;
    tracker_.hit = hit;
  }
}

void InputRouter::TrackMove(int x, int y) {
  Window* w = s_.tree.Get(tracker_.hwnd);
  if (!w) {
    tracker_ = Tracker{};
    return;
  }
  HWND h = tracker_.hwnd;
  CellRect sc = s_.tree.ScreenCells(*w);
  if (tracker_.kind == Tracker::Kind::kScroll) {
    // Arrows and page areas act once, on the press; moving the pointer does not repeat them.
    if (!tracker_.thumb) return;
    NcLayout l = s_.tree.Layout(*w);
    bool vert = tracker_.bar == SB_VERT;
    const CellRect& r = vert ? l.vbarRect : l.hbarRect;
    int length = vert ? r.Height() : r.Width();
    // Counts from the first cell after the arrow: with the window at row 5, the bar 2 rows below
    // and the pointer on row 10, the cell is 10 - 5 - 2 - 1 = 2.
    int cell = vert ? y - sc.top - r.top - 1 : x - sc.left - r.left - 1;
    int pos = ScrollPosForTrackCell(w->scroll[tracker_.bar], std::max(0, length - 2), cell);
    // Moves that leave the position unchanged send nothing. The bar is marked dirty before the
    // message, because the handler may destroy the window and w with it.
    if (pos != tracker_.thumbPos) {
      tracker_.thumbPos = pos;
      s_.painter.MarkNcDirty(*w);
      SendMessage(h, vert ? WM_VSCROLL : WM_HSCROLL,
                  MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos)), 0);
    }
    return;
  }
  Window* p = s_.tree.Get(w->parent);
  // MoveWindow takes places relative to the parent, so the pointer's screen cell is reduced by the
  // parent's client origin, which is zero for the desktop.
  POINT org = p->handle == s_.tree.Desktop() ? POINT{0, 0} : s_.tree.ClientOriginCell(*p);
  NcLayout pl = s_.tree.Layout(*p);
  int pw = p->handle == s_.tree.Desktop() ? s_.painter.Screen().Width() : pl.client.Width();
  int ph = p->handle == s_.tree.Desktop() ? s_.painter.Screen().Height() : pl.client.Height();
  if (tracker_.kind == Tracker::Kind::kMove) {
    // Three columns of the window stay within the parent's width and its top row within the
    // height, so it can be gripped again. A window 20 wide in a parent 80 wide may go from column
    // -17 to 77.
    int nx = std::clamp(x - tracker_.grabX - org.x, -(sc.Width() - 3), std::max(0, pw - 3));
    int ny = std::clamp(y - tracker_.grabY - org.y, 0, std::max(0, ph - 1));
    MoveWindow(h, nx * kCellWidth, ny * kCellHeight, w->rect.right - w->rect.left,
               w->rect.bottom - w->rect.top, TRUE);
    return;
  }
  CellRect r = sc.Offset(-org.x, -org.y);
  int lx = x - org.x, ly = y - org.y;
  LRESULT hit = tracker_.hit;
  // The right and bottom edges are exclusive, hence the + 1: dragging to column 20 makes right 21.
  // The opposite edge stays put, and the limits keep at least 8 columns and 3 rows. A corner
  // passes two of these tests.
  if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
    r.right = std::max(r.left + 8, lx + 1);
  if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left = std::min(r.right - 8, lx);
  if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
    r.bottom = std::max(r.top + 3, ly + 1);
  if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top = std::min(r.bottom - 3, ly);
  RECT px = PixelsOfCells(r);
  MoveWindow(h, px.left, px.top, px.right - px.left, px.bottom - px.top, TRUE);
}

void InputRouter::TrackRelease(int, int) {
  // The tracker is cleared before the messages go out, so during them DraggedThumb already reports
  // no drag and a handler may start new tracking.
  Tracker t = tracker_;
  tracker_ = Tracker{};
  if (t.kind != Tracker::Kind::kScroll || !s_.tree.Get(t.hwnd)) return;
  // The thumb goes back to the bar's position unless the window takes the new one.
  if (t.thumb) s_.painter.MarkNcDirty(*s_.tree.Get(t.hwnd));
  UINT msg = t.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  if (t.thumb)
    SendMessage(t.hwnd, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(t.thumbPos)), 0);
  // Ends the series for arrows and page areas as well, and comes after SB_THUMBPOSITION.
  SendMessage(t.hwnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

void InputRouter::StartKeyTracking(HWND h, bool size) {
  Window* w = s_.tree.Get(h);
  // A maximized window can be neither moved nor sized; sizing also needs a thick frame and a
  // window that is not minimized.
  if (!w || w->Zoomed() || (size && (w->Iconic() || !(w->style & WS_THICKFRAME)))) return;
  // Mouse tracking ends here, so the two kinds never run together from this point.
  tracker_ = Tracker{};
  keyTracker_ = KeyTracker{};
  keyTracker_.hwnd = h;
  keyTracker_.size = size;
  // Kept in the parent's cells, the same measure that place passes on, so Esc can restore it
  // directly.
  keyTracker_.original = s_.tree.LocalCells(*w);
}

bool InputRouter::KeyTrack(const InputEvent& e) {
  Window* w = s_.tree.Get(keyTracker_.hwnd);
  if (!w) {
    keyTracker_ = KeyTracker{};
    return false;
  }
  HWND h = keyTracker_.hwnd;
  auto place = [&](const CellRect& r) {
    RECT px = PixelsOfCells(r);
    MoveWindow(h, px.left, px.top, px.right - px.left, px.bottom - px.top, TRUE);
  };
  int dx = 0, dy = 0;
  switch (e.vk) {
    case VK_RETURN:
      keyTracker_ = KeyTracker{};
      return true;
    case VK_ESCAPE:
      place(keyTracker_.original);
      keyTracker_ = KeyTracker{};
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
      // The key still counts as taken, so nothing typed during moving or sizing reaches a window.
      return true;  // no other key means anything now
  }
  CellRect r = s_.tree.LocalCells(*w);
  if (!keyTracker_.size) {
    Window* p = s_.tree.Get(w->parent);
    const bool top = p->handle == s_.tree.Desktop();
    const int pw = top ? s_.painter.Screen().Width() : s_.tree.Layout(*p).client.Width();
    const int ph = top ? s_.painter.Screen().Height() : s_.tree.Layout(*p).client.Height();
    // The same limits as when dragging with the mouse.
    const int nx = std::clamp(r.left + dx, -(r.Width() - 3), std::max(0, pw - 3));
    const int ny = std::clamp(r.top + dy, 0, std::max(0, ph - 1));
    place(r.Offset(nx - r.left, ny - r.top));
    return true;
  }
  // The first arrow of an axis picks the edge, the next ones move it.
  if (dx != 0) {
    // The first Left only chooses the left edge and the second moves it; from then on Right moves
    // that edge back. With left 10 and right 18 the width is at its minimum of 8, so Right leaves
    // the edge at 10.
    if (keyTracker_.horizontalEdge == 0) {
      keyTracker_.horizontalEdge = dx;
    } else if (keyTracker_.horizontalEdge < 0) {
      r.left = std::min(r.right - 8, r.left + dx);
    } else {
      r.right = std::max(r.left + 8, r.right + dx);
    }
  } else if (keyTracker_.verticalEdge == 0) {
    keyTracker_.verticalEdge = dy;
  } else if (keyTracker_.verticalEdge < 0) {
    r.top = std::min(r.bottom - 3, r.top + dy);
  } else {
    r.bottom = std::max(r.top + 3, r.bottom + dy);
  }
  place(r);
  return true;
}

// ---- State for the rest of the system -------------------------------------------------

bool InputRouter::DraggedThumb(HWND h, int bar, int* pos) const {
  // The caller's pos is written only on success, so it can hold a fallback beforehand.
  if (tracker_.kind != Tracker::Kind::kScroll || !tracker_.thumb || tracker_.hwnd != h ||
      tracker_.bar != bar)
    return false;
  *pos = tracker_.thumbPos;
  return true;
}

// keyTracker_ is not touched here; KeyTrack drops it at the next key when its window can no longer
// be found.
void InputRouter::Forget(HWND h) {
  if (capture_ == h) capture_ = nullptr;
  if (tracker_.hwnd == h) tracker_ = Tracker{};
  if (lastClick_.hwnd == h) lastClick_ = LastClick{};
}

void InputRouter::ForgetTree(HWND h) {
  if (tracker_.hwnd && s_.tree.IsDescendant(h, tracker_.hwnd)) tracker_ = Tracker{};
}

HWND InputRouter::SetCapture(HWND h) {
  HWND old = capture_;
  // A handle of no living window is stored as null, so a dead handle never becomes the capture.
  capture_ = s_.tree.Get(h) ? h : nullptr;
  return old;
}

void InputRouter::ReleaseCaptureWithin(HWND h) {
  if (capture_ && s_.tree.IsDescendant(h, capture_)) capture_ = nullptr;
}

void InputRouter::SetPointer(int cellX, int cellY) {
  pointerX_ = cellX;
  pointerY_ = cellY;
  pointerKnown_ = true;
}

POINT InputRouter::PointerPx() const {
  return CellCentre(pointerX_, pointerY_);
}

// Answers from the last key or mouse event routed, not from the device; wheel events leave this
// state alone. Keys other than these six read as up.
bool InputRouter::KeyDown(int vk) const {
  switch (vk) {
    case VK_SHIFT:
      return mods_ & display::kModShift;
    case VK_CONTROL:
      return mods_ & display::kModCtrl;
    case VK_MENU:
      return mods_ & display::kModAlt;
    case VK_LBUTTON:
      return buttons_[static_cast<int>(MouseButton::kLeft)];
    case VK_RBUTTON:
      return buttons_[static_cast<int>(MouseButton::kRight)];
    case VK_MBUTTON:
      return buttons_[static_cast<int>(MouseButton::kMiddle)];
  }
  return false;
}

}  // namespace win
