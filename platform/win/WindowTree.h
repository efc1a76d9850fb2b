// The window table and tree: every window by handle, the desktop at the
// root, and what the rest of the system asks of the tree (where a window
// is: its cells, its client area, the window under a point) and does to it
// (moving and sizing with WM_SIZE / WM_MOVE, z-order, detaching, freeing,
// icon places, a resized screen). The API calls over it are in WindowLife,
// WindowState, WindowAttributes, WindowRelations and WindowFocus.
//
// Ownership: the tree owns every Window through its table; windows refer to
// one another by handle. A Window* lives until its handle is freed, so any
// code that sends a message looks the handle up again afterwards.
// WindowSystem::Impl owns the one tree; the tree tells the painter what it
// changes and the Impl what a freed window leaves behind.
#pragma once

#include <memory>

#include "win/CellPainter.h"
#include "win/HandleTable.h"
#include "win/NonClient.h"
#include "win/WindowData.h"
#include "win/WindowSystem.h"

namespace win {

class WindowTree {
 public:
  // Makes the desktop, as large as the painter's screen.
  explicit WindowTree(WindowSystem::Impl& sys);

  // ---- The table ----
  // The window a handle names, or null.
  Window* Get(HWND h) const { return windows_.Get(reinterpret_cast<uintptr_t>(h)); }
  // Takes a new window in and gives it its handle (linking it to its parent
  // is the caller's).
  HWND Add(std::unique_ptr<Window> w);
  // True when a window of the class lives.
  bool AnyOfClass(const WindowClass* c) const;
  HWND Desktop() const { return desktop_; }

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

  // ---- Changes ----
  // Moves / sizes; sends WM_SIZE and WM_MOVE when told and something changed.
  void SetRect(HWND h, const RECT& r, bool notify);
  // WM_SIZE with the client size of a layout; WM_MOVE with the client
  // origin of a window's cells (relative to its parent) and its layout.
  static WPARAM SizeKind(const Window& w);  // SIZE_MINIMIZED, SIZE_MAXIMIZED or SIZE_RESTORED
  void SendSize(HWND h, WPARAM kind, const NcLayout& l);
  void SendMove(HWND h, const CellRect& local, const NcLayout& l);
  // The client area may have changed (style, scroll bars): re-lay, notify.
  void Relayout(HWND h);
  void RaiseToTop(HWND h);  // within its siblings, owned windows above their owner
  void LowerToBottom(HWND h);
  void PlaceAfter(HWND h, HWND after);
  void DetachFromParent(Window& w);
  HWND NextToActivate(HWND leaving) const;
  // Takes the window out of the tree and the table, without messages; the
  // painter and the Impl forget what they kept of it.
  void FreeWindow(HWND h);
  void IconPlace(Window& w);  // moves an iconic window to a free icon slot
  void ScreenResized(int width, int height);

 private:
  WindowSystem::Impl& s_;
  HandleTable<Window> windows_{0x57};
  HWND desktop_ = nullptr;
};

}  // namespace win
