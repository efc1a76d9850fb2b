// Relations and geometry through the API: parents, owners, siblings, the
// dialog item ids, enumeration, finding windows, rectangles and point
// mapping, moving and z-order (SetWindowPos), hit testing, icon arranging.
#include <algorithm>

#include "win/Gdi.h"
#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;

// ---- Relations --------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || hwnd == s->desktop) return nullptr;
  if (w->Child()) return w->parent;
  return w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
  Impl* s = Sys();
  Window* w = Lookup(child);
  if (!w || child == s->desktop) return nullptr;
  HWND target = newParent ? newParent : s->desktop;
  if (!s->W(target) || s->IsDescendant(child, target)) return nullptr;
  HWND old = w->parent == s->desktop ? nullptr : w->parent;
  s->DetachFromParent(*w);
  w->parent = target;
  s->W(target)->children.insert(s->W(target)->children.begin(), child);
  s->screenDirty = true;
  return old;
}

HWND GetWindow(HWND hwnd, UINT rel) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return nullptr;
  if (rel == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (rel == GW_OWNER) return w->owner;
  Window* p = s->W(w->parent);
  if (!p) return nullptr;
  const auto& v = p->children;
  auto it = std::find(v.begin(), v.end(), hwnd);
  if (it == v.end()) return nullptr;
  switch (rel) {
    case GW_HWNDFIRST:
      return v.front();
    case GW_HWNDLAST:
      return v.back();
    case GW_HWNDNEXT:
      return it + 1 == v.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == v.begin() ? nullptr : *(it - 1);
  }
  return nullptr;
}

HWND GetTopWindow(HWND parent) {
  Impl* s = Sys();
  if (!s) return nullptr;
  return GetWindow(parent ? parent : s->desktop, GW_CHILD);
}

HWND GetDesktopWindow() {
  Impl* s = Sys();
  return s ? s->desktop : nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Impl* s = Sys();
  if (!s || parent == hwnd || !s->W(parent)) return FALSE;
  Window* w = s->W(hwnd);
  while (w && w->Child()) {
    if (w->parent == parent) return TRUE;
    w = s->W(w->parent);
  }
  return FALSE;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w && w->Child() ? w->id : 0;
}

HWND GetDlgItem(HWND parent, int id) {
  Impl* s = Sys();
  Window* p = Lookup(parent);
  if (!p) return nullptr;
  for (HWND c : p->children)
    if (Window* w = s->W(c); w && w->id == id && w->Child()) return c;
  return nullptr;
}

namespace {
bool EnumTree(Impl* s, HWND parent, WNDENUMPROC proc, LPARAM l) {
  Window* p = s->W(parent);
  if (!p) return true;
  std::vector<HWND> kids = p->children;
  for (HWND c : kids) {
    if (!s->W(c)) continue;
    if (!proc(c, l)) return false;
    if (!EnumTree(s, c, proc, l)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM l) {
  Impl* s = Sys();
  if (!s || !proc) return FALSE;
  return EnumTree(s, parent ? parent : s->desktop, proc, l) ? TRUE : FALSE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM l) {
  Impl* s = Sys();
  if (!s || !proc) return FALSE;
  std::vector<HWND> tops = s->W(s->desktop)->children;
  for (HWND c : tops)
    if (s->W(c) && !proc(c, l)) return FALSE;
  return TRUE;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  Impl* s = Sys();
  if (!s) return nullptr;
  auto cls = className ? s->FindClassShared(className) : nullptr;
  if (!className || cls) {
    for (HWND c : s->W(s->desktop)->children) {
      Window* w = s->W(c);
      if (!w || w->destroying) continue;
      if (cls && w->cls != cls) continue;
      if (windowName && w->text != windowName) continue;
      return c;
    }
  }
  if (s->finder) return s->finder(className, windowName);
  return nullptr;
}

// ---- Geometry ----------------------------------------------------------------------

BOOL GetClientRect(HWND hwnd, RECT* r) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !r) return FALSE;
  NcLayout l = s->Layout(*w);
  *r = RECT{0, 0, l.client.Width() * kCellWidth, l.client.Height() * kCellHeight};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* r) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !r) return FALSE;
  if (hwnd == s->desktop || w->parent == s->desktop) {
    *r = w->rect;
    return TRUE;
  }
  POINT o = s->ClientOriginPx(*s->W(w->parent));
  *r = w->rect;
  OffsetRect(r, o.x, o.y);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = s->ClientOriginPx(*w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = s->ClientOriginPx(*w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
  Impl* s = Sys();
  if (!s) return 0;
  POINT a{0, 0}, b{0, 0};
  if (from) ClientToScreen(from, &a);
  if (to) ClientToScreen(to, &b);
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || hwnd == s->desktop) return FALSE;
  s->SetRect(hwnd, RECT{x, y, x + width, y + height}, true);
  if (repaint && (w = s->W(hwnd))) {
    s->Invalidate(*w, nullptr, true);
    s->MarkNcDirty(*w);
  }
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || hwnd == s->desktop) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    if (after == HWND_TOP)
      s->RaiseToTop(hwnd);
    else if (after == HWND_BOTTOM)
      s->LowerToBottom(hwnd);
    else
      s->PlaceAfter(hwnd, after);
  }
  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + cx;
    r.bottom = r.top + cy;
  }
  if (flags & SWP_FRAMECHANGED) s->Relayout(hwnd);
  if (!s->W(hwnd)) return FALSE;
  if (!(flags & (SWP_NOMOVE)) || !(flags & SWP_NOSIZE)) s->SetRect(hwnd, r, true);
  if (!(w = s->W(hwnd))) return FALSE;
  if (flags & SWP_FRAMECHANGED) s->InvalidateTree(hwnd, true);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_NOZORDER) && (w = s->W(hwnd)) && !w->Child() &&
      w->Visible() && after == HWND_TOP)
    SetActiveWindow(hwnd);
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || hwnd == s->desktop) return FALSE;
  s->RaiseToTop(hwnd);
  if (!w->Child() && w->Visible()) SetActiveWindow(hwnd);
  return TRUE;
}

HWND WindowFromPoint(POINT pt) {
  Impl* s = Sys();
  if (!s) return nullptr;
  HWND h = s->WindowAt(s->desktop, pt.x, pt.y);
  // A disabled child answers for nothing: its parent takes the point.
  while (h) {
    Window* w = s->W(h);
    if (!w->Child() || !(w->style & WS_DISABLED)) break;
    h = w->parent;
  }
  return h;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Impl* s = Sys();
  Window* p = Lookup(parent);
  if (!p) return nullptr;
  NcLayout l = s->Layout(*p);
  int cx = FloorDiv(pt.x, kCellWidth), cy = FloorDiv(pt.y, kCellHeight);
  if (!CellRect{0, 0, l.client.Width(), l.client.Height()}.Contains(cx, cy)) return nullptr;
  for (HWND c : p->children) {
    Window* w = s->W(c);
    if (w && s->LocalCells(*w).Contains(cx, cy)) return c;
  }
  return parent;
}

UINT ArrangeIconicWindows(HWND parent) {
  Impl* s = Sys();
  Window* p = Lookup(parent);
  if (!p) return 0;
  std::vector<HWND> icons;
  for (auto it = p->children.rbegin(); it != p->children.rend(); ++it)
    if (Window* w = s->W(*it); w && w->Iconic()) icons.push_back(*it);
  for (HWND h : icons) s->W(h)->rect = RECT{-100000, -100000, -100000, -100000};
  for (HWND h : icons) {
    Window* w = s->W(h);
    RECT keep = w->rect;
    s->IconPlace(*w);
    RECT r = w->rect;
    w->rect = keep;
    s->SetRect(h, r, true);
  }
  s->screenDirty = true;
  return kIconCellsHigh * kCellHeight;
}

BOOL GetRestoredRect(HWND hwnd, RECT* r) {
  Window* w = Lookup(hwnd);
  if (!w || !r) return FALSE;
  *r = (w->Iconic() || w->Zoomed()) ? w->restoreRect : w->rect;
  return TRUE;
}

}  // namespace win
