// The input router: turns the display's raw input events into messages for
// windows when the queue reaches them. It decides where keys go (focus, or
// the active window as system keys), where the mouse goes (capture, hit
// testing, WM_SETCURSOR, activation by a click), double-clicks, the wheel,
// and runs the mouse tracking DefWindowProc starts (scroll bars, moving and
// sizing by the frame) and the keyboard moving and sizing of the system
// menu's Move and Size. It owns the mouse capture, the pointer's cell, the
// modifier and button state, the last click and the trackers;
// WindowSystem::Impl owns the router and gives it the windows and the queue.
#pragma once

#include <cstdint>

#include "display/Display.h"
#include "win/CellPainter.h"
#include "win/User.h"
#include "win/WindowSystem.h"

namespace win {

class InputRouter {
 public:
  explicit InputRouter(WindowSystem::Impl& sys) : s_(sys) {}

  // One raw event: zero or more routed messages in the queue, a screen
  // resize, or a step of a tracker.
  void Route(const display::InputEvent& e);

  // Mouse tracking DefWindowProc starts on a non-client press (scroll bar,
  // caption, sizing edge); keyboard moving or sizing from the system menu.
  void StartTracking(HWND h, LRESULT hit, POINT screenPt);
  void StartKeyTracking(HWND h, bool size);
  // The thumb position a dragged scroll bar shows, when it is dragged.
  bool DraggedThumb(HWND h, int bar, int* pos) const;
  // A window goes: the capture, trackers and the last click forget it
  // (for a tree: a tracker on any of its descendants).
  void Forget(HWND h);
  void ForgetTree(HWND h);

  // ---- Capture: the window that gets every mouse message ----
  HWND Capture() const { return capture_; }
  // The old capture is returned; a handle of no window releases it.
  HWND SetCapture(HWND h);
  void ReleaseCapture() { capture_ = nullptr; }
  // Releases the capture when it is h or a window inside h.
  void ReleaseCaptureWithin(HWND h);

  // ---- The pointer: the cell of the last mouse event or SetCursorPos ----
  POINT Pointer() const { return POINT{pointerX_, pointerY_}; }
  bool PointerKnown() const { return pointerKnown_; }
  void SetPointer(int cellX, int cellY);
  // The pixel at the middle of the pointer's cell.
  POINT PointerPx() const;

  // Modifier and button state of the last input event (GetKeyState).
  bool KeyDown(int vk) const;

  uint32_t DoubleClickTime() const { return dblClickMs_; }
  void SetDoubleClickTime(uint32_t ms) { dblClickMs_ = ms; }

 private:
  void RouteKey(const display::InputEvent& e);
  void RouteMouse(const display::InputEvent& e);
  void RouteWheel(const display::InputEvent& e);
  void TrackMove(int cellX, int cellY);
  void TrackRelease(int cellX, int cellY);
  bool KeyTrack(const display::InputEvent& e);  // true when it took the key

  WindowSystem::Impl& s_;
  HWND capture_ = nullptr;
  int pointerX_ = 0, pointerY_ = 0;
  bool pointerKnown_ = false;
  uint8_t mods_ = 0;
  bool buttons_[4] = {};  // by display::MouseButton
  struct LastClick {
    HWND hwnd = nullptr;
    int x = -1, y = -1;
    uint32_t time = 0;
    display::MouseButton button = display::MouseButton::kNone;
    bool nonClient = false;
  } lastClick_;
  uint32_t dblClickMs_ = 400;

  // Mouse tracking that DefWindowProc starts (scroll bars, moving, sizing).
  struct Tracker {
    enum class Kind { kNone, kScroll, kMove, kSize } kind = Kind::kNone;
    HWND hwnd = nullptr;
    int bar = SB_VERT;
    bool thumb = false;
    int thumbPos = 0;
    int grabX = 0, grabY = 0;  // moving: pointer cell relative to the window's cell origin
    LRESULT hit = 0;           // sizing: which edge
  } tracker_;

  // Moving and sizing from the keyboard (the system menu's Move and Size):
  // the arrows move the window (or the edge the first arrow of an axis
  // chose) by a cell, Enter keeps the place, Esc puts the window back; a
  // mouse press keeps it too.
  struct KeyTracker {
    HWND hwnd = nullptr;
    bool size = false;
    CellRect original;
    int horizontalEdge = 0;  // sizing: -1 left, 1 right, 0 not chosen yet
    int verticalEdge = 0;    // sizing: -1 top, 1 bottom
  } keyTracker_;
};

}  // namespace win
