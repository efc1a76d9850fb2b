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
  if (!w || hwnd == s->tree.Desktop()) return nullptr;
  // A top-level window has the desktop in its parent field; callers get its owner instead, which
  // may be null.
  if (w->Child()) return w->parent;
  return w->owner;
}

// A null newParent means the desktop. Null is returned on failure but also when the old parent was
// the desktop, so the result alone does not tell the two apart.
HWND SetParent(HWND child, HWND newParent) {
  Impl* s = Sys();
  Window* w = Lookup(child);
  if (!w || child == s->tree.Desktop()) return nullptr;
  HWND target = newParent ? newParent : s->tree.Desktop();
  // Hanging a window below its own descendant would close a loop in the tree, and walks up the
  // parents, such as the one in IsChild, would not end.
  if (!s->tree.Get(target) || s->tree.IsDescendant(child, target)) return nullptr;
  HWND old = w->parent == s->tree.Desktop() ? nullptr : w->parent;
  s->tree.DetachFromParent(*w);
  w->parent = target;
  // The window arrives on top of its new siblings.
  s->tree.Get(target)->children.insert(s->tree.Get(target)->children.begin(), child);
  s->painter.MarkScreenDirty();
  return old;
}

HWND GetWindow(HWND hwnd, UINT rel) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return nullptr;
  if (rel == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (rel == GW_OWNER) return w->owner;
  // Siblings are found through the parent's child list; for top-level windows that is the
  // desktop's list.
  Window* p = s->tree.Get(w->parent);
  if (!p) return nullptr;
  const auto& v = p->children;
  auto it = std::find(v.begin(), v.end(), hwnd);
  if (it == v.end()) return nullptr;
  // The list runs from top to bottom. With children A, B, C, the next of A is B, the previous of A
  // is null and the last is C.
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
  return GetWindow(parent ? parent : s->tree.Desktop(), GW_CHILD);
}

HWND GetDesktopWindow() {
  Impl* s = Sys();
  return s ? s->tree.Desktop() : nullptr;
}

// Climbs from hwnd through its parents for as long as each is a child window. A top-level window
// ends the climb, so it is no child of the desktop or of its owner, and a window is not its own
// child.
BOOL IsChild(HWND parent, HWND hwnd) {
  Impl* s = Sys();
  if (!s || parent == hwnd || !s->tree.Get(parent)) return FALSE;
  Window* w = s->tree.Get(hwnd);
  while (w && w->Child()) {
    if (w->parent == parent) return TRUE;
    w = s->tree.Get(w->parent);
  }
  return FALSE;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Lookup(hwnd);
  // 0 also stands for an invalid handle or a top-level window, so it cannot be told from a real id
  // of 0.
  return w && w->Child() ? w->id : 0;
}

// Looks at direct children only. If several share the id, the topmost one is returned.
HWND GetDlgItem(HWND parent, int id) {
  Impl* s = Sys();
  Window* p = Lookup(parent);
  if (!p) return nullptr;
  for (HWND c : p->children)
    if (Window* w = s->tree.Get(c); w && w->id == id && w->Child()) return c;
  return nullptr;
}

namespace {
// Visits each window before its children. False means that the callback asked to stop and is
// passed straight up; a window that no longer exists counts as true, so the walk goes on with its
// siblings.
bool EnumTree(Impl* s, HWND parent, WNDENUMPROC proc, LPARAM l) {
  Window* p = s->tree.Get(parent);
  if (!p) return true;
  // The callback may create, destroy or reorder windows, so the loop uses a copy and skips handles
  // that have died.
  std::vector<HWND> kids = p->children;
  for (HWND c : kids) {
    if (!s->tree.Get(c)) continue;
    if (!proc(c, l)) return false;
    // If the callback has just destroyed c, this call finds no window and returns true at once.
    if (!EnumTree(s, c, proc, l)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM l) {
  Impl* s = Sys();
  if (!s || !proc) return FALSE;
  // A null parent starts at the desktop and so reaches the top-level windows and everything below
  // them.
  return EnumTree(s, parent ? parent : s->tree.Desktop(), proc, l) ? TRUE : FALSE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM l) {
  Impl* s = Sys();
  if (!s || !proc) return FALSE;
  // Copied for the same reason as in EnumTree. Unlike there, children are not entered.
  std::vector<HWND> tops = s->tree.Get(s->tree.Desktop())->children;
  for (HWND c : tops)
    if (s->tree.Get(c) && !proc(c, l)) return FALSE;
  return TRUE;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  Impl* s = Sys();
  if (!s) return nullptr;
  auto cls = className ? s->classes.Find(className) : nullptr;
  // A null class name matches any class, while an unknown one matches no local window and goes
  // straight to the foreign finder. The search runs from the top of the z-order, and the title
  // must match exactly.
  if (!className || cls) {
    for (HWND c : s->tree.Get(s->tree.Desktop())->children) {
      Window* w = s->tree.Get(c);
      if (!w || w->destroying) continue;
      if (cls && w->cls != cls) continue;
      if (windowName && w->text != windowName) continue;
      return c;
    }
  }
  return s->FindForeignWindow(className, windowName);
}

// ---- Geometry ----------------------------------------------------------------------

BOOL GetClientRect(HWND hwnd, RECT* r) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !r) return FALSE;
  // The layout counts whole cells, so the size is a multiple of the cell size even if the window's
  // pixel rectangle is not.
  NcLayout l = s->tree.Layout(*w);
  *r = RECT{0, 0, l.client.Width() * kCellWidth, l.client.Height() * kCellHeight};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* r) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !r) return FALSE;
  if (hwnd == s->tree.Desktop() || w->parent == s->tree.Desktop()) {
    *r = w->rect;
    return TRUE;
  }
  // A child's rectangle is relative to its parent's client area. With the parent's client origin
  // at x = 80, a left edge of 16 becomes 96 on the screen.
  POINT o = s->tree.ClientOriginPx(*s->tree.Get(w->parent));
  *r = w->rect;
  OffsetRect(r, o.x, o.y);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = s->tree.ClientOriginPx(*w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = s->tree.ClientOriginPx(*w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
  Impl* s = Sys();
  if (!s) return 0;
  // An origin stays at 0,0 for a null or unknown window, which then counts as the screen. From
  // origin 100,50 to origin 40,20 the shift is 60,30, so the point 5,5 becomes 65,35.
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
  if (!w || hwnd == s->tree.Desktop()) return FALSE;
  s->tree.SetRect(hwnd, RECT{x, y, x + width, y + height}, true);
  // SetRect can run message handlers, so the window is looked up again before it is touched.
  if (repaint && (w = s->tree.Get(hwnd))) {
    s->painter.Invalidate(*w, nullptr, true);
    s->painter.MarkNcDirty(*w);
  }
  return TRUE;
}

// The steps run in a fixed order: z-order, frame, rectangle, showing or hiding, activation. The
// window is looked up again between them because handlers may destroy it.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || hwnd == s->tree.Desktop()) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    if (after == HWND_TOP)
      s->tree.RaiseToTop(hwnd);
    else if (after == HWND_BOTTOM)
      s->tree.LowerToBottom(hwnd);
    else
      s->tree.PlaceAfter(hwnd, after);
  }
  RECT r = w->rect;
  // Moving comes first and keeps the size; the new size is then measured from the moved corner.
  // {10,10,50,30} moved to 20,10 is {20,10,60,30}, and with a size of 100 by 40 it ends as
  // {20,10,120,50}.
  if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + cx;
    r.bottom = r.top + cy;
  }
  if (flags & SWP_FRAMECHANGED) s->tree.Relayout(hwnd);
  if (!s->tree.Get(hwnd)) return FALSE;
  if (!(flags & (SWP_NOMOVE)) || !(flags & SWP_NOSIZE)) s->tree.SetRect(hwnd, r, true);
  if (!(w = s->tree.Get(hwnd))) return FALSE;
  if (flags & SWP_FRAMECHANGED) s->painter.InvalidateTree(hwnd, true);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  // Only a visible top-level window put at HWND_TOP is activated. This comes last, so a window
  // just shown by SWP_SHOWWINDOW qualifies.
  if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_NOZORDER) && (w = s->tree.Get(hwnd)) &&
      !w->Child() && w->Visible() && after == HWND_TOP)
    SetActiveWindow(hwnd);
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w || hwnd == s->tree.Desktop()) return FALSE;
  s->tree.RaiseToTop(hwnd);
  // A child is raised among its siblings but not activated.
  if (!w->Child() && w->Visible()) SetActiveWindow(hwnd);
  return TRUE;
}

HWND WindowFromPoint(POINT pt) {
  Impl* s = Sys();
  if (!s) return nullptr;
  HWND h = s->tree.WindowAt(s->tree.Desktop(), pt.x, pt.y);
  // A disabled child answers for nothing: its parent takes the point.
  while (h) {
    Window* w = s->tree.Get(h);
    // The climb stops at a top-level window, so a disabled one is still returned.
    if (!w->Child() || !(w->style & WS_DISABLED)) break;
    h = w->parent;
  }
  return h;
}

// Looks at direct children only and counts hidden and disabled ones too. A point outside the
// client area gives null; one inside it that hits no child gives the parent itself.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Impl* s = Sys();
  Window* p = Lookup(parent);
  if (!p) return nullptr;
  NcLayout l = s->tree.Layout(*p);
  // Plain division would round -1 to cell 0 and let a point just outside the client area count as
  // inside; FloorDiv gives -1.
  int cx = FloorDiv(pt.x, kCellWidth), cy = FloorDiv(pt.y, kCellHeight);
  if (!CellRect{0, 0, l.client.Width(), l.client.Height()}.Contains(cx, cy)) return nullptr;
  for (HWND c : p->children) {
    Window* w = s->tree.Get(c);
    if (w && s->tree.LocalCells(*w).Contains(cx, cy)) return c;
  }
  return parent;
}

UINT ArrangeIconicWindows(HWND parent) {
  Impl* s = Sys();
  Window* p = Lookup(parent);
  if (!p) return 0;
  std::vector<HWND> icons;
  // Collected in reverse, so the bottom icon of the z-order is placed first.
  for (auto it = p->children.rbegin(); it != p->children.rend(); ++it)
    if (Window* w = s->tree.Get(*it); w && w->Iconic()) icons.push_back(*it);
  // All icons are parked far off with empty rectangles first, so none still stands in its old
  // place while the others are being placed.
  for (HWND h : icons) s->tree.Get(h)->rect = RECT{-100000, -100000, -100000, -100000};
  for (HWND h : icons) {
    Window* w = s->tree.Get(h);
    // IconPlace writes the new place straight into the window. The parked rectangle is put back so
    // that SetRect sees the change and carries it out.
    RECT keep = w->rect;
    s->tree.IconPlace(*w);
    RECT r = w->rect;
    w->rect = keep;
    s->tree.SetRect(h, r, true);
  }
  s->painter.MarkScreenDirty();
  return kIconCellsHigh * kCellHeight;
}

// ShowWindow leaves restoreRect alone when a maximised window is minimised, so even then this
// gives the normal rectangle, not the maximised one.
BOOL GetRestoredRect(HWND hwnd, RECT* r) {
  Window* w = Lookup(hwnd);
  if (!w || !r) return FALSE;
  *r = (w->Iconic() || w->Zoomed()) ? w->restoreRect : w->rect;
  return TRUE;
}

}  // namespace win
