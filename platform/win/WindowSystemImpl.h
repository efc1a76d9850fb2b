// The inside of the window system: the parts it is made of, each with its
// own state behind a small interface, and the few steps that join them.
// Internal to platform/win; the free functions of User.h, Gdi.h and
// Resources.h reach it through Sys().
//
// The parts:
//   gdi      GdiTable      GDI objects, DCs, stock objects, system icons
//   classes  ClassTable    registered window classes
//   painter  Painter       the screen, update regions and frames, the cursor
//   tree     WindowTree    the window table and tree: geometry, z-order, sizes
//   focus    FocusState    focus, the active window, the caret
//   queue    MessageQueue  posted, translated, raw and routed messages, timers
//   router   InputRouter   raw input into messages, capture, clicks, pointer
// They are built in that order (the tree's desktop takes the painter's
// screen size and a GDI brush). The painter, the tree and the router are
// given the Impl and reach the other parts through it.
//
// Ownership: the Impl owns its parts; the parts own windows, classes, GDI
// objects and DCs. Everything refers to windows by handle; any code that
// sends a message may see windows vanish, so handles are looked up again
// after every SendMessage.
//
// Queue states of an input event: raw (as the display gave it, in the
// queue) -> routed (turned by the router into one or more messages for a
// window when the queue reaches it; this is where capture, focus, hit
// testing, activation and double-clicks are decided) -> taken by
// GetMessage / PeekMessage.
#pragma once

#include "display/Display.h"
#include "win/ClassTable.h"
#include "win/FocusState.h"
#include "win/GdiTable.h"
#include "win/InputRouter.h"
#include "win/MessageQueue.h"
#include "win/Painter.h"
#include "win/WindowSystem.h"
#include "win/WindowTree.h"

namespace win {

class WindowSystem::Impl {
 public:
  explicit Impl(display::Display& display);
  ~Impl();

 private:
  display::Display& display_;  // first: the painter is built with it

 public:
  display::Display& Display() const { return display_; }

  // ---- The parts (in the order they are built) ----
  GdiTable gdi;
  ClassTable classes;
  Painter painter{*this, display_};
  WindowTree tree{*this};
  FocusState focus;
  MessageQueue queue;
  InputRouter router{*this};

  // A window goes: the focus, capture, caret, timers and trackers forget it.
  void ForgetWindowState(HWND h);

  // ---- Taking messages ----
  // Nothing but timers could make a message.
  bool NothingWaiting() const { return !queue.Waiting() && !painter.HasPending(); }
  bool QueueEmpty() const { return NothingWaiting() && !queue.HasTimers(); }
  // Takes the next message in the queue's order of sources (MessageQueue.h).
  bool Peek(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove);
  // The first termination signal caught (TerminationSignals.h) becomes the
  // quit message with the value 128 + the signal, once, in whatever loop
  // takes messages next: the main loop, a modal one or a long operation's.
  void TakeTerminationSignal();
  void PollDisplay(int timeoutMs);  // the display's events into the queue as raw events

  // ---- Hooks (WindowSystem.h) ----
  MenuBarHandler* MenuHandler() const { return menuHandler_; }
  void SetMenuHandler(MenuBarHandler* h) { menuHandler_ = h; }
  void SetForeignWindowFinder(ForeignWindowFinder f) { finder_ = std::move(f); }
  // Another program's window for FindWindow, or null.
  HWND FindForeignWindow(LPCSTR className, LPCSTR windowName) const {
    return finder_ ? finder_(className, windowName) : nullptr;
  }
  void SetMessageFilter(MessageFilter f) { filter_ = std::move(f); }

 private:
  bool signalQuitPosted_ = false;  // a termination signal became the quit
  MenuBarHandler* menuHandler_ = nullptr;
  ForeignWindowFinder finder_;
  MessageFilter filter_;
};

// The current window system's inside, or null: read by every call of the
// window system, so inline; WindowSystem keeps it with its current one.
namespace current_system {
extern WindowSystem::Impl* impl;
}  // namespace current_system
inline WindowSystem::Impl* Sys() {
  return current_system::impl;
}

// The window a handle names, or null (no such window, or no window system).
inline Window* Lookup(HWND h) {
  WindowSystem::Impl* s = Sys();
  return s ? s->tree.Get(h) : nullptr;
}

// Pixel helpers.
int FloorDiv(int a, int b);
// The pixel at the middle of a screen cell (where messages say the pointer is).
POINT CellCentre(int x, int y);
inline HWND ToHwnd(uintptr_t v) {
  return reinterpret_cast<HWND>(v);
}
inline uintptr_t FromHwnd(HWND h) {
  return reinterpret_cast<uintptr_t>(h);
}
// The cells a rectangle in device pixels covers.
CellRect CellsOfRect(const RECT& r);
// Pixels of a cell rectangle.
RECT PixelsOfCells(const CellRect& c);

}  // namespace win
