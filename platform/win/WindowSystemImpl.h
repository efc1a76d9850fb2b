// The inside of the window system: its tables, the window tree, the
// painter's state, focus and the caret, and the two parts with state of
// their own: the MessageQueue (what waits to be taken, timers) and the
// InputRouter (raw events into messages, trackers, key and button state).
// Internal to platform/win; the free functions of User.h, Gdi.h and
// Resources.h reach it through Sys().
//
// Ownership: the Impl owns windows, classes, GDI objects and DCs through
// its tables, and its queue and router. Everything refers to windows by
// handle; any code that sends a message may see windows vanish, so handles
// are looked up again after every SendMessage.
//
// Queue states of an input event: raw (as the display gave it, in the
// queue) -> routed (turned by the router into one or more messages for a
// window when the queue reaches it; this is where capture, focus, hit
// testing, activation and double-clicks are decided) -> taken by
// GetMessage / PeekMessage.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "display/Display.h"
#include "win/CellPainter.h"
#include "win/GdiTable.h"
#include "win/HandleTable.h"
#include "win/InputRouter.h"
#include "win/MessageQueue.h"
#include "win/NonClient.h"
#include "win/WindowData.h"
#include "win/WindowSystem.h"

namespace win {

class WindowSystem::Impl {
 public:
  Impl(display::Display& display);
  ~Impl();

  display::Display& display;
  display::ScreenBuffer screen;

  // ---- Tables ----
  HandleTable<Window> windows{0x57};
  std::vector<std::shared_ptr<WindowClass>> classes;
  HWND desktop = nullptr;
  GdiTable gdi;

  Window* W(HWND h) const { return windows.Get(reinterpret_cast<uintptr_t>(h)); }
  WindowClass* FindClass(LPCSTR name) const;
  std::shared_ptr<WindowClass> FindClassShared(LPCSTR name) const;

  // ---- Geometry ----
  // The window's cells relative to its parent's client area.
  CellRect LocalCells(const Window& w) const;
  CellRect ScreenCells(const Window& w) const;
  NcLayout Layout(const Window& w) const;
  // Screen cell of the client area's top-left, and its pixel form.
  POINT ClientOriginCell(const Window& w) const;
  POINT ClientOriginPx(const Window& w) const;
  CellRect ClientScreenCells(const Window& w) const;
  RECT ParentClientPx(const Window& w) const;  // client rect of the parent (desktop: screen)
  HWND TopLevelOf(HWND h) const;               // a desktop child
  bool IsDescendant(HWND ancestor, HWND h) const;
  bool TakesInput(HWND h) const;                               // it and every ancestor enabled
  bool ShownOnScreen(HWND h) const;                            // it and every ancestor visible
  HWND WindowAt(HWND parent, int screenX, int screenY) const;  // deepest visible window

  // ---- Window changes ----
  // Moves / sizes; sends WM_SIZE and WM_MOVE when told and something changed.
  void SetRect(HWND h, const RECT& r, bool notify);
  // WM_SIZE with the client size of a layout; WM_MOVE with the client
  // origin of a window's cells (relative to its parent) and its layout.
  static WPARAM SizeKind(const Window& w);  // SIZE_MINIMIZED, SIZE_MAXIMIZED or SIZE_RESTORED
  void SendSize(HWND h, WPARAM kind, const NcLayout& l);
  void SendMove(HWND h, const CellRect& local, const NcLayout& l);
  // The client area may have changed (style, scroll bars): re-lay, notify.
  void Relayout(HWND h);
  void Invalidate(Window& w, const RECT* clientPx, bool erase);
  void InvalidateTree(HWND h, bool erase);  // a window and all its descendants
  void Validate(Window& w);
  void MarkNcDirty(Window& w);
  void SetUpdate(Window& w, bool has);
  void RaiseToTop(HWND h);  // within its siblings, owned windows above their owner
  void LowerToBottom(HWND h);
  void PlaceAfter(HWND h, HWND after);
  void DetachFromParent(Window& w);
  HWND NextToActivate(HWND leaving) const;
  void FreeWindow(HWND h);
  void ForgetWindowState(HWND h);  // focus, capture, caret, timers, trackers
  void IconPlace(Window& w);       // moves an iconic window to a free icon slot
  void ScreenResized(int width, int height);

  // ---- Painting ----
  int pendingPaints = 0;  // windows with hasUpdate or ncDirty
  int ncPending = 0;      // windows with ncDirty
  bool screenDirty = true;
  void PaintNonClientNow(HWND h);  // sends WM_NCPAINT if the frame needs it
  void PaintAllNonClient();
  void DrawDefaultNonClient(HWND h);  // what DefWindowProc(WM_NCPAINT) does
  HWND FindWindowToPaint(HWND filter) const;
  void Compose();
  void ComposeWindow(const Window& w, CellRect clip);
  void Refresh();

  // ---- Focus, activation, capture, caret, cursor ----
  HWND focus = nullptr, active = nullptr, capture = nullptr;
  HWND caretOwner = nullptr;
  int caretX = 0, caretY = 0, caretHide = 1;
  HCURSOR cursor = nullptr;
  int cursorCount = 0;
  int pointerX = 0, pointerY = 0;  // cell of the last mouse event
  bool pointerKnown = false;

  // ---- Queue ----
  MessageQueue queue;
  bool signalQuitPosted = false;  // a termination signal became the quit

  // Nothing but timers could make a message.
  bool NothingWaiting() const { return !queue.Waiting() && pendingPaints == 0; }
  bool QueueEmpty() const { return NothingWaiting() && !queue.HasTimers(); }
  // Takes the next message in the queue's order of sources (MessageQueue.h).
  bool Peek(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove);
  // The first termination signal caught (TerminationSignals.h) becomes the
  // quit message with the value 128 + the signal, once, in whatever loop
  // takes messages next: the main loop, a modal one or a long operation's.
  void TakeTerminationSignal();
  void PollDisplay(int timeoutMs);  // the display's events into the queue as raw events

  // ---- Input routing ----
  InputRouter router{*this};

  // ---- Hooks ----
  MenuBarHandler* menuHandler = nullptr;
  ForeignWindowFinder finder;
  MessageFilter filter;
};

// The current window system's inside, or null.
WindowSystem::Impl* Sys();

// The window a handle names, or null (no such window, or no window system).
inline Window* Lookup(HWND h) {
  WindowSystem::Impl* s = Sys();
  return s ? s->W(h) : nullptr;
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
