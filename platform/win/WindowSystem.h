// The window system object: it owns every window, class, GDI object and the
// message queue, composites the windows into a ScreenBuffer and shows it on
// a Display, and turns the display's input into window messages.
//
// One WindowSystem is current at a time (the last constructed one that is
// still alive); the free functions of User.h and Gdi.h act on it. The
// Display is not owned and must outlive the WindowSystem. Destroying the
// WindowSystem frees all remaining windows without sending them messages
// (the objects behind them may already be gone) and all GDI objects; the
// window system made current before it becomes current again.
//
// Drawing model: each window has its own surface of cells, non-client parts
// included; painting (BeginPaint, GetDC) draws there. Refresh composites the
// surfaces of visible windows in z-order (children clipped to their
// parent's client area) into the screen, adds the cursor marks and the
// caret, and presents the result; the display writes only changed cells.
// Only windows with an update region get WM_PAINT, so a window covered and
// uncovered again is not repainted.
//
// Input: display events are queued raw and become messages when they are
// taken (so capture and focus decide at that moment): keys go to the focus
// window (WM_KEYDOWN, or WM_SYSKEYDOWN with Alt or when no window has the
// focus, then the active window gets them), followed by WM_KEYUP; mouse
// events go to the capture window or else the window under the pointer
// (WM_NCHITTEST decides client or non-client). Two left presses on the same
// cell within 400 ms make WM_LBUTTONDBLCLK for classes with CS_DBLCLKS. A
// disabled window, or a window in a disabled top-level window, gets no
// input; a click there beeps. The wheel scrolls the nearest window with a
// vertical scroll bar (WM_VSCROLL SB_LINEUP / SB_LINEDOWN, three times).
// A resize of the display resizes the screen and every maximised top-level
// window, and every top-level window that covered the whole screen.
#pragma once

#include <functional>
#include <memory>

#include "display/Display.h"
#include "win/Types.h"

namespace win {

class MenuBarHandler;

class WindowSystem {
 public:
  explicit WindowSystem(display::Display& display);
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // The current window system, or null.
  static WindowSystem* Current();

  display::Display& GetDisplay() const;
  // The screen as last composited.
  const display::ScreenBuffer& Screen() const;

  // Composites what changed and presents it (the message loop does this
  // whenever it is about to wait, and PeekMessage every few milliseconds).
  void Refresh();
  // Sends WM_PAINT now to every window that has an update region.
  void PaintAll();
  bool HasPendingPaint() const;
  // Posted messages or queued input are waiting.
  bool HasPendingMessages() const;
  // Moves every event the display has waiting into the input queue.
  void PollInput();

  // The menu module's hook (not owned; null removes it).
  void SetMenuBarHandler(MenuBarHandler* handler);
  MenuBarHandler* GetMenuBarHandler() const;

  // Finds windows of other programs for FindWindow when no local window
  // matches (a stand-in for a desktop shared with other programs). Empty
  // function: none.
  using ForeignWindowFinder = std::function<HWND(LPCSTR className, LPCSTR windowName)>;
  void SetForeignWindowFinder(ForeignWindowFinder finder);

  // Called for every message GetMessage / PeekMessage(PM_REMOVE) is about to
  // return, before the caller sees it; returning true swallows it. A
  // stand-in for a message hook, used sparingly (tests record traffic).
  using MessageFilter = std::function<bool(MSG&)>;
  void SetMessageFilter(MessageFilter filter);

  // Hands the terminal to another program and takes it back; the screen is
  // shown anew afterwards.
  void SuspendScreen();
  void ResumeScreen();

  // Double-click interval (default 400 ms).
  void SetDoubleClickTime(uint32_t ms);
  uint32_t GetDoubleClickTime() const;

  // Eager polling asks the display for input on every PeekMessage with an
  // empty queue, instead of every few milliseconds. On by default for the
  // headless display (its queue is a cheap in-memory check, and tests expect
  // injected input to be seen at once), off for a terminal.
  void SetEagerPolling(bool eager);

  class Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  WindowSystem* previous_ = nullptr;
};

}  // namespace win
