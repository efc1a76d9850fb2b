// The painter: the composited screen, what waits to be painted (update
// regions, dirty frames), the default look of the non-client parts, and the
// mouse cursor's shape. It counts the windows with an update region or a
// dirty frame so that the queue can ask "anything to paint?" without a walk
// of the tree, and knows whether the screen has changed since it was last
// shown.
//
// Painting states of a window: clean -> (Invalidate) update pending and/or
// (MarkNcDirty) frame pending -> (PaintNonClientNow: WM_NCPAINT) frame clean
// -> (BeginPaint / Validate) clean. The counts follow every change of
// Window::hasUpdate and Window::ncDirty, which only the painter makes.
//
// Ownership: WindowSystem::Impl owns the one painter; the painter owns the
// screen buffer and reads windows, the caret, the pointer and the GDI table
// through the Impl it is given.
#pragma once

#include "display/Display.h"
#include "win/CellPainter.h"
#include "win/WindowData.h"
#include "win/WindowSystem.h"

namespace win {

class Painter {
 public:
  Painter(WindowSystem::Impl& sys, display::Display& display);

  // ---- The screen ----
  const display::ScreenBuffer& Screen() const { return screen_; }
  void ResizeScreen(int width, int height) { screen_.Resize(width, height); }
  // Something on screen changed: the next refresh shows it.
  void MarkScreenDirty() { screenDirty_ = true; }
  bool ScreenDirty() const { return screenDirty_; }
  // Paints the dirty frames, composes the windows (and the cursor) into
  // the screen and presents it with the caret.
  void Refresh();

  // ---- Update regions and frames ----
  void Invalidate(Window& w, const RECT* clientPx, bool erase);
  void InvalidateTree(HWND h, bool erase);  // a window and all its descendants
  void Validate(Window& w);
  void MarkNcDirty(Window& w);
  // A window goes: it no longer counts as waiting.
  void Forget(const Window& w);
  // Windows with an update region or a dirty frame wait.
  bool HasPending() const { return pendingPaints_ > 0; }

  // ---- Painting ----
  void PaintNonClientNow(HWND h);  // sends WM_NCPAINT if the frame needs it
  void PaintAllNonClient();
  void DrawDefaultNonClient(HWND h);  // what DefWindowProc(WM_NCPAINT) does
  // The next window (below filter, when given) to send WM_PAINT to.
  HWND FindWindowToPaint(HWND filter) const;

  // ---- The cursor ----
  HCURSOR Cursor() const { return cursor_; }
  // A cursor that is no icon shows the arrow; the old one is returned.
  HCURSOR SetCursor(HCURSOR cursor);
  // ShowCursor's count: the cursor shows while it is 0 or more.
  int ShowCursor(bool show);
  // The cursor goes: the arrow takes its place when it was shown.
  void CursorDestroyed(HCURSOR cursor);
  bool CursorIsArrow() const;

 private:
  void SetUpdate(Window& w, bool has);
  // Invalidate would leave the window's state as it is.
  bool AlreadyPending(const Window& w, const RECT* clientPx, bool erase) const;
  void Compose();
  void ComposeWindow(const Window& w, CellRect clip);

  WindowSystem::Impl& s_;
  display::Display& display_;
  display::ScreenBuffer screen_;
  int pendingPaints_ = 0;  // windows with hasUpdate or ncDirty
  int ncPending_ = 0;      // windows with ncDirty
  bool screenDirty_ = true;
  HCURSOR cursor_ = nullptr;
  int cursorCount_ = 0;
};

}  // namespace win
