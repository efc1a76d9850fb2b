// Creating and destroying windows: CreateWindowEx with its WM_NCCREATE,
// WM_CREATE, WM_SIZE and WM_MOVE, and DestroyWindow with its owned windows
// and children.
#include <algorithm>
#include <cstring>

#include "win/Gdi.h"
#include "win/MenuBarHandler.h"
#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;

// ---- Creation and destruction ------------------------------------------------------

namespace {

// What WM_NCCREATE and WM_CREATE carry: CreateWindowEx's arguments.
CREATESTRUCT CreateStructOf(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, void* param) {
  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  return cs;
}

}  // namespace

// The window enters the tree before its first message, so handlers can already use the handle. Any
// handler may destroy the window, so the handle is looked up again after each send, and null is
// returned if it has gone.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param) {
  Impl* s = Sys();
  if (!s) return nullptr;
  auto cls = s->classes.Find(className);
  if (!cls) return nullptr;
  bool child = (style & WS_CHILD) != 0;
  if (child && !s->tree.Get(parent)) return nullptr;
  auto w = std::make_unique<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  // The three show-state bits are held back and applied at the end through ShowWindow. WM_CREATE
  // therefore runs on a hidden window in its normal place, and ShowWindow can save that place as
  // the restore rectangle.
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->exStyle = exStyle;
  w->instance = instance;
  if (windowName) w->text = windowName;
  if (child) {
    w->parent = parent;
    // For a child the menu argument carries the control id that GetDlgItem looks for, not a menu.
    w->id = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
  } else {
    w->parent = s->tree.Desktop();
    HWND owner = parent ? s->tree.TopLevelOf(parent) : nullptr;
    w->owner = owner;
    w->menu = menu;
  }
  NcLayout pl = s->tree.Layout(*s->tree.Get(w->parent));
  RECT pc{0, 0, pl.client.Width() * kCellWidth, pl.client.Height() * kCellHeight};
  // A default x also discards the caller's y, and a default width discards the height. A top-level
  // window then reaches the desktop's far edges: on a desktop 640 pixels wide, x = 40 gives a
  // width of 600. A child gets an empty size instead.
  if (x == CW_USEDEFAULT) {
    x = 0;
    y = 0;
  }
  if (width == CW_USEDEFAULT) {
    width = child ? 0 : pc.right - x;
    height = child ? 0 : pc.bottom - y;
  }
  w->rect = RECT{x, y, x + width, y + height};
  CellRect cells = CellsOfRect(w->rect);
  w->surface.Resize(cells.Width(), cells.Height());
  HWND h = s->tree.Add(std::move(w));
  // Ownership has moved into the tree and w is empty now, so the window is reached through its
  // handle from here on.
  Window* nw = s->tree.Get(h);
  Window* p = s->tree.Get(nw->parent);
  // The front of the list is the top of the z-order. A new child goes below its siblings, a new
  // top-level window above all others.
  if (child)
    p->children.push_back(h);
  else
    p->children.insert(p->children.begin(), h);
  NcLayout l = s->tree.Layout(*nw);
  nw->clientCols = l.client.Width();
  nw->clientRows = l.client.Height();
  s->painter.MarkNcDirty(*nw);
  s->painter.Invalidate(*nw, nullptr, true);

  // The handlers see the position and size with the defaults already resolved, and the caller's
  // full style, including the show-state bits missing from the window itself.
  CREATESTRUCT cs = CreateStructOf(exStyle, className, windowName, style, x, y, width, height,
                                   parent, menu, instance, param);
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!IsWindow(h)) return nullptr;
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  // The layout is worked out afresh because the handlers may have changed the window's size or
  // frame.
  if (!(nw = s->tree.Get(h))) return nullptr;
  l = s->tree.Layout(*nw);
  nw->clientCols = l.client.Width();
  nw->clientRows = l.client.Height();
  s->tree.SendSize(h, SIZE_RESTORED, l);
  if (!(nw = s->tree.Get(h))) return nullptr;
  s->tree.SendMove(h, s->tree.LocalCells(*nw), l);
  if (!IsWindow(h)) return nullptr;
  // WS_MAXIMIZE is tested first, so it wins when both it and WS_MINIMIZE are given.
  if (style & WS_MAXIMIZE)
    ShowWindow(h, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
  else if (style & WS_MINIMIZE)
    ShowWindow(h, SW_SHOWMINNOACTIVE);
  else if (style & WS_VISIBLE)
    ShowWindow(h, SW_SHOW);
  return IsWindow(h) ? h : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                        instance, param);
}

namespace {

// For a window A with a child B the order is WM_DESTROY to A, WM_DESTROY and WM_NCDESTROY to B,
// then WM_NCDESTROY to A. A parent can thus still reach its children in WM_DESTROY.
void SendDestroy(Impl* s, HWND h) {
  SendMessage(h, WM_DESTROY, 0, 0);
  Window* w = s->tree.Get(h);
  if (!w) return;
  // Handlers may change the child list during the loop, so it runs over a copy and checks each
  // handle again.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    Window* cw = s->tree.Get(c);
    if (!cw || cw->destroying) continue;
    // The recursion bypasses DestroyWindow, so the mark is set here; a handler that calls
    // DestroyWindow on this child then gets FALSE.
    cw->destroying = true;
    SendDestroy(s, c);
  }
  if (s->tree.Get(h) && s->MenuHandler() && s->tree.Get(h)->menu)
    s->MenuHandler()->OnWindowDestroyed(h, s->tree.Get(h)->menu);
  SendMessage(h, WM_NCDESTROY, 0, 0);
  // Children a handler created meanwhile go with their parent.
  if ((w = s->tree.Get(h))) {
    kids = w->children;
    for (HWND c : kids) s->tree.FreeWindow(c);
  }
  s->tree.FreeWindow(h);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || hwnd == s->tree.Desktop() || w->destroying) return FALSE;
  // Set before any message goes out, so a nested call for the same window stops at the check
  // above.
  w->destroying = true;
  // Windows it owns go first.
  for (HWND c : std::vector<HWND>(s->tree.Get(s->tree.Desktop())->children))
    if (s->tree.Get(c) && s->tree.Get(c)->owner == hwnd) DestroyWindow(c);
  if (!(w = s->tree.Get(hwnd))) return TRUE;
  bool wasVisible = w->Visible();
  w->style &= ~WS_VISIBLE;
  if (wasVisible) s->painter.MarkScreenDirty();
  s->router.ReleaseCaptureWithin(hwnd);
  s->router.ForgetTree(hwnd);
  if (s->focus.Active() == hwnd) {
    HWND next = s->tree.NextToActivate(hwnd);
    if (next)
      SetActiveWindow(next);
    else {
      // With no successor, SetActiveWindow is not used: the window is told directly that it is
      // inactive, and then the active window is cleared.
      SendMessage(hwnd, WM_NCACTIVATE, FALSE, 0);
      SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
      s->focus.SetActive(nullptr);
    }
  }
  if (s->focus.Focused() && s->tree.IsDescendant(hwnd, s->focus.Focused())) {
    HWND old = s->focus.Focused();
    // The focus is cleared before the message, so a handler that asks for it no longer finds the
    // old window.
    s->focus.SetFocused(nullptr);
    SendMessage(old, WM_KILLFOCUS, 0, 0);
  }
  if (!s->tree.Get(hwnd)) return TRUE;
  SendDestroy(s, hwnd);
  return TRUE;
}

// The desktop does not count as a window here. A window being destroyed still does until it is
// freed.
BOOL IsWindow(HWND hwnd) {
  Impl* s = Sys();
  return s && hwnd && hwnd != s->tree.Desktop() && s->tree.Get(hwnd) ? TRUE : FALSE;
}

}  // namespace win
