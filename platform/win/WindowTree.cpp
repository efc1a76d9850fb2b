// The window tree: classes, creation and destruction, geometry, z-order,
// visibility, focus, activation and capture.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "win/Gdi.h"
#include "win/MenuBarHandler.h"
#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;

namespace {

bool HasNonClient(const NcLayout& l, const Window& w) {
  return w.Iconic() || l.frame || l.captionRow >= 0 || l.menuRow >= 0 || l.vbar || l.hbar;
}

RECT OuterCellsPx(const RECT& r) {
  CellRect c{FloorDiv(r.left, kCellWidth), FloorDiv(r.top, kCellHeight),
             -FloorDiv(-r.right, kCellWidth), -FloorDiv(-r.bottom, kCellHeight)};
  return PixelsOfCells(c);
}

}  // namespace

// ---- Geometry -----------------------------------------------------------------

CellRect Impl::LocalCells(const Window& w) const {
  return CellsOfRect(w.rect);
}

CellRect Impl::ScreenCells(const Window& w) const {
  if (w.handle == desktop) return CellRect{0, 0, screen.Width(), screen.Height()};
  const Window* p = W(w.parent);
  CellRect local = LocalCells(w);
  if (!p || p->handle == desktop) return local;
  POINT org = ClientOriginCell(*p);
  return local.Offset(org.x, org.y);
}

NcLayout Impl::Layout(const Window& w) const {
  return ComputeNcLayout(w, w.surface.Width(), w.surface.Height(), w.menu != nullptr);
}

POINT Impl::ClientOriginCell(const Window& w) const {
  CellRect sc = ScreenCells(w);
  NcLayout l = Layout(w);
  return POINT{sc.left + l.client.left, sc.top + l.client.top};
}

POINT Impl::ClientOriginPx(const Window& w) const {
  POINT c = ClientOriginCell(w);
  return POINT{c.x * kCellWidth, c.y * kCellHeight};
}

CellRect Impl::ClientScreenCells(const Window& w) const {
  CellRect sc = ScreenCells(w);
  return Layout(w).client.Offset(sc.left, sc.top);
}

RECT Impl::ParentClientPx(const Window& w) const {
  const Window* p = W(w.parent);
  if (!p) return RECT{};
  NcLayout l = Layout(*p);
  return RECT{0, 0, l.client.Width() * kCellWidth, l.client.Height() * kCellHeight};
}

HWND Impl::TopLevelOf(HWND h) const {
  const Window* w = W(h);
  while (w && w->parent && w->parent != desktop) w = W(w->parent);
  return w && w->handle != desktop ? w->handle : nullptr;
}

bool Impl::IsDescendant(HWND ancestor, HWND h) const {
  const Window* w = W(h);
  while (w) {
    if (w->handle == ancestor) return true;
    w = W(w->parent);
  }
  return false;
}

bool Impl::TakesInput(HWND h) const {
  for (const Window* w = W(h); w && w->handle != desktop; w = W(w->parent))
    if (w->style & WS_DISABLED) return false;
  return W(h) != nullptr;
}

bool Impl::ShownOnScreen(HWND h) const {
  const Window* w = W(h);
  if (!w) return false;
  for (; w; w = W(w->parent)) {
    if (!w->Visible()) return false;
    if (w->handle == desktop) return true;
    const Window* p = W(w->parent);
    if (p && p->Iconic()) return false;
  }
  return false;
}

HWND Impl::WindowAt(HWND parent, int sx, int sy) const {
  const Window* p = W(parent);
  if (!p || !p->Visible()) return nullptr;
  int cx = FloorDiv(sx, kCellWidth), cy = FloorDiv(sy, kCellHeight);
  if (p->handle != desktop && !ScreenCells(*p).Contains(cx, cy)) return nullptr;
  if (!p->Iconic() && (p->handle == desktop || ClientScreenCells(*p).Contains(cx, cy))) {
    for (HWND c : p->children) {
      const Window* cw = W(c);
      if (!cw || !cw->Visible() || !ScreenCells(*cw).Contains(cx, cy)) continue;
      HWND deeper = WindowAt(c, sx, sy);
      if (deeper) return deeper;
    }
  }
  return p->handle == desktop ? nullptr : p->handle;
}

// ---- Changes --------------------------------------------------------------------

void Impl::SetUpdate(Window& w, bool has) {
  bool before = w.hasUpdate || w.ncDirty;
  w.hasUpdate = has;
  if (!has) w.eraseUpdate = false;
  bool after = w.hasUpdate || w.ncDirty;
  pendingPaints += (after ? 1 : 0) - (before ? 1 : 0);
}

void Impl::MarkNcDirty(Window& w) {
  screenDirty = true;
  if (w.ncDirty || !HasNonClient(Layout(w), w)) return;
  bool before = w.hasUpdate;
  w.ncDirty = true;
  ++ncPending;
  if (!before) ++pendingPaints;
}

void Impl::Invalidate(Window& w, const RECT* r, bool erase) {
  NcLayout l = Layout(w);
  RECT client{0, 0, l.client.Width() * kCellWidth, l.client.Height() * kCellHeight};
  RECT want = r ? OuterCellsPx(*r) : client;
  RECT a;
  if (!IntersectRect(&a, &want, &client)) return;
  if (w.hasUpdate) {
    RECT u;
    UnionRect(&u, &w.update, &a);
    w.update = u;
  } else {
    w.update = a;
  }
  if (erase) w.eraseUpdate = true;
  SetUpdate(w, true);
  if (erase) w.eraseUpdate = true;
}

void Impl::InvalidateTree(HWND h, bool erase) {
  Window* w = W(h);
  if (!w) return;
  Invalidate(*w, nullptr, erase);
  MarkNcDirty(*w);
  for (HWND c : w->children) InvalidateTree(c, erase);
}

void Impl::Validate(Window& w) {
  if (w.hasUpdate) SetUpdate(w, false);
}

void Impl::SetRect(HWND h, const RECT& r, bool notify) {
  Window* w = W(h);
  if (!w || h == desktop) return;
  RECT old = w->rect;
  CellRect oldCells = LocalCells(*w);
  w->rect = r;
  CellRect cells = LocalCells(*w);
  screenDirty = true;
  if (cells.Width() != oldCells.Width() || cells.Height() != oldCells.Height()) {
    display::ScreenBuffer fresh(cells.Width(), cells.Height());
    for (int y = 0; y < std::min(fresh.Height(), w->surface.Height()); ++y)
      for (int x = 0; x < std::min(fresh.Width(), w->surface.Width()); ++x)
        fresh.At(x, y) = w->surface.At(x, y);
    w->surface = std::move(fresh);
    MarkNcDirty(*w);
    Invalidate(*w, nullptr, true);
  }
  NcLayout l = Layout(*w);
  bool sized = l.client.Width() != w->clientCols || l.client.Height() != w->clientRows;
  if (sized) {
    w->clientCols = l.client.Width();
    w->clientRows = l.client.Height();
  }
  if (!notify) return;
  if (sized) {
    WPARAM kind = w->Iconic() ? SIZE_MINIMIZED : w->Zoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessage(h, WM_SIZE, kind,
                MAKELPARAM(static_cast<WORD>(l.client.Width() * kCellWidth),
                           static_cast<WORD>(l.client.Height() * kCellHeight)));
  }
  if ((w = W(h)) && (old.left != r.left || old.top != r.top)) {
    CellRect lc = LocalCells(*w);
    NcLayout nl = Layout(*w);
    SendMessage(h, WM_MOVE, 0,
                MAKELPARAM(static_cast<WORD>((lc.left + nl.client.left) * kCellWidth),
                           static_cast<WORD>((lc.top + nl.client.top) * kCellHeight)));
  }
}

void Impl::Relayout(HWND h) {
  Window* w = W(h);
  if (!w) return;
  MarkNcDirty(*w);
  NcLayout l = Layout(*w);
  if (l.client.Width() == w->clientCols && l.client.Height() == w->clientRows) return;
  w->clientCols = l.client.Width();
  w->clientRows = l.client.Height();
  Invalidate(*w, nullptr, true);
  screenDirty = true;
  WPARAM kind = w->Iconic() ? SIZE_MINIMIZED : w->Zoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED;
  SendMessage(h, WM_SIZE, kind,
              MAKELPARAM(static_cast<WORD>(l.client.Width() * kCellWidth),
                         static_cast<WORD>(l.client.Height() * kCellHeight)));
}

void Impl::DetachFromParent(Window& w) {
  if (Window* p = W(w.parent)) {
    auto& v = p->children;
    v.erase(std::remove(v.begin(), v.end(), w.handle), v.end());
  }
}

void Impl::RaiseToTop(HWND h) {
  Window* w = W(h);
  if (!w || h == desktop) return;
  Window* p = W(w->parent);
  if (!p) return;
  auto& v = p->children;
  v.erase(std::remove(v.begin(), v.end(), h), v.end());
  v.insert(v.begin(), h);
  screenDirty = true;
  if (w->parent != desktop) return;
  // Owned windows stay above their owner, in their present order.
  std::vector<HWND> owned;
  for (HWND c : v)
    if (c != h && W(c) && W(c)->owner == h) owned.push_back(c);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) RaiseToTop(*it);
}

void Impl::LowerToBottom(HWND h) {
  Window* w = W(h);
  if (!w || h == desktop) return;
  Window* p = W(w->parent);
  auto& v = p->children;
  v.erase(std::remove(v.begin(), v.end(), h), v.end());
  v.push_back(h);
  screenDirty = true;
}

void Impl::PlaceAfter(HWND h, HWND after) {
  Window* w = W(h);
  Window* a = W(after);
  if (!w || !a || a->parent != w->parent || h == after) return;
  auto& v = W(w->parent)->children;
  v.erase(std::remove(v.begin(), v.end(), h), v.end());
  auto it = std::find(v.begin(), v.end(), after);
  v.insert(it == v.end() ? v.end() : it + 1, h);
  screenDirty = true;
}

HWND Impl::NextToActivate(HWND leaving) const {
  const Window* l = W(leaving);
  if (l && l->owner) {
    const Window* o = W(l->owner);
    if (o && o->Visible() && !o->destroying && !(o->style & WS_DISABLED)) return o->handle;
  }
  for (HWND c : W(desktop)->children) {
    const Window* w = W(c);
    if (c == leaving || !w || !w->Visible() || w->destroying || (w->style & WS_DISABLED)) continue;
    if (IsDescendant(leaving, c)) continue;
    return c;
  }
  return nullptr;
}

void Impl::ForgetWindowState(HWND h) {
  if (capture == h) capture = nullptr;
  if (focus == h) focus = nullptr;
  if (active == h) active = nullptr;
  if (caretOwner == h) caretOwner = nullptr;
  if (tracker.hwnd == h) tracker = Tracker{};
  if (lastClick.hwnd == h) lastClick = LastClick{};
  timers.erase(
      std::remove_if(timers.begin(), timers.end(), [h](const Timer& t) { return t.hwnd == h; }),
      timers.end());
}

void Impl::FreeWindow(HWND h) {
  Window* w = W(h);
  if (!w) return;
  if (w->hasUpdate || w->ncDirty) --pendingPaints;
  if (w->ncDirty) --ncPending;
  DetachFromParent(*w);
  ForgetWindowState(h);
  windows.Remove(FromHwnd(h));
  screenDirty = true;
}

void Impl::IconPlace(Window& w) {
  RECT pc = ParentClientPx(w);
  const int iw = kIconCellsWide * kCellWidth, ih = kIconCellsHigh * kCellHeight;
  const Window* p = W(w.parent);
  for (int slot = 0;; ++slot) {
    int x = slot * iw;
    int perRow = std::max(1, static_cast<int>(pc.right / iw));
    int row = slot / perRow;
    x = (slot % perRow) * iw;
    int y = pc.bottom - ih * (row + 1);
    bool taken = false;
    for (HWND c : p->children) {
      const Window* s = W(c);
      if (s && c != w.handle && s->Iconic() && s->rect.left == x && s->rect.top == y) taken = true;
    }
    if (!taken || slot > 1000) {
      w.rect = RECT{x, y, x + iw, y + ih};
      return;
    }
  }
}

void Impl::ScreenResized(int width, int height) {
  // The desktop, not the screen buffer, holds the size the windows were laid
  // out for: a refresh between the display's resize and this event (a long
  // operation's pump refreshes on its own clock) has resized the buffer
  // already.
  Window* d = W(desktop);
  const RECT oldScreen = d->rect;
  screen.Resize(width, height);
  d->rect = RECT{0, 0, width * kCellWidth, height * kCellHeight};
  d->surface.Resize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      d->surface.At(x, y) = display::Cell{U' ', display::kBlack, display::kDarkCyan};
  d->clientCols = width;
  d->clientRows = height;
  screenDirty = true;
  std::vector<HWND> tops = d->children;
  for (HWND h : tops) {
    Window* w = W(h);
    if (!w) continue;
    if (w->Zoomed() || w->rect == oldScreen) SetRect(h, W(desktop)->rect, true);
  }
}

// ---- Classes --------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
  Impl* s = Sys();
  if (!s || !wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName))
    return 0;
  if (s->FindClass(wc->lpszClassName)) return 0;
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
  s->classes.push_back(c);
  return static_cast<ATOM>(0xC000 + s->classes.size());
}

BOOL UnregisterClass(LPCSTR name, HINSTANCE) {
  Impl* s = Sys();
  if (!s) return FALSE;
  auto c = s->FindClassShared(name);
  if (!c) return FALSE;
  for (uintptr_t h : s->windows.Handles())
    if (s->windows.Get(h)->cls == c) return FALSE;
  s->classes.erase(std::remove(s->classes.begin(), s->classes.end(), c), s->classes.end());
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR name, WNDCLASS* out) {
  Impl* s = Sys();
  WindowClass* c = s ? s->FindClass(name) : nullptr;
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w || !buffer || size <= 0) return 0;
  int n = std::min(static_cast<int>(w->cls->name.size()), size - 1);
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = 0;
  return n;
}

LONG_PTR GetClassLong(HWND hwnd, int index) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w) return 0;
  const WindowClass& c = *w->cls;
  switch (index) {
    case GCL_HBRBACKGROUND:
      return reinterpret_cast<LONG_PTR>(c.background);
    case GCL_HCURSOR:
      return reinterpret_cast<LONG_PTR>(c.cursor);
    case GCL_HICON:
      return reinterpret_cast<LONG_PTR>(c.icon);
    case GCL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(c.proc);
    case GCL_STYLE:
      return static_cast<LONG_PTR>(c.style);
    case GCL_MENUNAME:
      return reinterpret_cast<LONG_PTR>(c.menuName.c_str());
  }
  return 0;
}

LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR v) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w) return 0;
  LONG_PTR old = GetClassLong(hwnd, index);
  WindowClass& c = *w->cls;
  switch (index) {
    case GCL_HBRBACKGROUND:
      c.background = reinterpret_cast<HBRUSH>(v);
      break;
    case GCL_HCURSOR:
      c.cursor = reinterpret_cast<HCURSOR>(v);
      break;
    case GCL_HICON:
      c.icon = reinterpret_cast<HICON>(v);
      break;
    case GCL_WNDPROC:
      c.proc = reinterpret_cast<WNDPROC>(v);
      break;
    case GCL_STYLE:
      c.style = static_cast<UINT>(v);
      break;
    default:
      return 0;
  }
  return old;
}

// ---- Creation and destruction ------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param) {
  Impl* s = Sys();
  if (!s) return nullptr;
  auto cls = s->FindClassShared(className);
  if (!cls) return nullptr;
  bool child = (style & WS_CHILD) != 0;
  if (child && !s->W(parent)) return nullptr;
  auto w = std::make_unique<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->exStyle = exStyle;
  w->instance = instance;
  if (windowName) w->text = windowName;
  if (child) {
    w->parent = parent;
    w->id = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
  } else {
    w->parent = s->desktop;
    HWND owner = parent ? s->TopLevelOf(parent) : nullptr;
    w->owner = owner;
    w->menu = menu;
  }
  NcLayout pl = s->Layout(*s->W(w->parent));
  RECT pc{0, 0, pl.client.Width() * kCellWidth, pl.client.Height() * kCellHeight};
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
  HWND h = ToHwnd(s->windows.Add(std::move(w)));
  Window* nw = s->W(h);
  nw->handle = h;
  Window* p = s->W(nw->parent);
  if (child)
    p->children.push_back(h);
  else
    p->children.insert(p->children.begin(), h);
  NcLayout l = s->Layout(*nw);
  nw->clientCols = l.client.Width();
  nw->clientRows = l.client.Height();
  s->MarkNcDirty(*nw);
  s->Invalidate(*nw, nullptr, true);

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!IsWindow(h)) return nullptr;
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!(nw = s->W(h))) return nullptr;
  l = s->Layout(*nw);
  nw->clientCols = l.client.Width();
  nw->clientRows = l.client.Height();
  SendMessage(h, WM_SIZE, SIZE_RESTORED,
              MAKELPARAM(static_cast<WORD>(l.client.Width() * kCellWidth),
                         static_cast<WORD>(l.client.Height() * kCellHeight)));
  if (!(nw = s->W(h))) return nullptr;
  CellRect lc = s->LocalCells(*nw);
  SendMessage(h, WM_MOVE, 0,
              MAKELPARAM(static_cast<WORD>((lc.left + l.client.left) * kCellWidth),
                         static_cast<WORD>((lc.top + l.client.top) * kCellHeight)));
  if (!IsWindow(h)) return nullptr;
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

void SendDestroy(Impl* s, HWND h) {
  SendMessage(h, WM_DESTROY, 0, 0);
  Window* w = s->W(h);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    Window* cw = s->W(c);
    if (!cw || cw->destroying) continue;
    cw->destroying = true;
    SendDestroy(s, c);
  }
  if (s->W(h) && s->menuHandler && s->W(h)->menu)
    s->menuHandler->OnWindowDestroyed(h, s->W(h)->menu);
  SendMessage(h, WM_NCDESTROY, 0, 0);
  // Children a handler created meanwhile go with their parent.
  if ((w = s->W(h))) {
    kids = w->children;
    for (HWND c : kids) s->FreeWindow(c);
  }
  s->FreeWindow(h);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w || hwnd == s->desktop || w->destroying) return FALSE;
  w->destroying = true;
  // Windows it owns go first.
  for (HWND c : std::vector<HWND>(s->W(s->desktop)->children))
    if (s->W(c) && s->W(c)->owner == hwnd) DestroyWindow(c);
  if (!(w = s->W(hwnd))) return TRUE;
  bool wasVisible = w->Visible();
  w->style &= ~WS_VISIBLE;
  if (wasVisible) s->screenDirty = true;
  if (s->capture && s->IsDescendant(hwnd, s->capture)) s->capture = nullptr;
  if (s->tracker.hwnd && s->IsDescendant(hwnd, s->tracker.hwnd)) s->tracker = Impl::Tracker{};
  if (s->active == hwnd) {
    HWND next = s->NextToActivate(hwnd);
    if (next)
      SetActiveWindow(next);
    else {
      SendMessage(hwnd, WM_NCACTIVATE, FALSE, 0);
      SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
      s->active = nullptr;
    }
  }
  if (s->focus && s->IsDescendant(hwnd, s->focus)) {
    HWND old = s->focus;
    s->focus = nullptr;
    SendMessage(old, WM_KILLFOCUS, 0, 0);
  }
  if (!s->W(hwnd)) return TRUE;
  SendDestroy(s, hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  Impl* s = Sys();
  return s && hwnd && hwnd != s->desktop && s->W(hwnd) ? TRUE : FALSE;
}

// ---- State ------------------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int cmd) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w || hwnd == s->desktop) return FALSE;
  BOOL was = w->Visible() ? TRUE : FALSE;
  bool topLevel = !w->Child();
  auto show = [&](bool activate) {
    if (!w->Visible()) {
      SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (!(w = s->W(hwnd))) return;
      w->style |= WS_VISIBLE;
      s->screenDirty = true;
    }
    if (activate && topLevel) SetActiveWindow(hwnd);
  };
  auto restore = [&]() {
    if (!w->Iconic() && !w->Zoomed()) return;
    bool backToZoom = w->Iconic() && w->zoomedBeforeIconic;
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    if (backToZoom) {
      w->style |= WS_MAXIMIZE;
      s->SetRect(hwnd, s->ParentClientPx(*w), true);
    } else {
      s->SetRect(hwnd, w->restoreRect, true);
    }
    if ((w = s->W(hwnd))) s->InvalidateTree(hwnd, true);
  };
  switch (cmd) {
    case SW_HIDE:
      if (!w->Visible()) return FALSE;
      SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
      if (!(w = s->W(hwnd))) return was;
      w->style &= ~WS_VISIBLE;
      s->screenDirty = true;
      if (s->capture && s->IsDescendant(hwnd, s->capture)) s->capture = nullptr;
      if (s->active == hwnd) {
        HWND next = s->NextToActivate(hwnd);
        if (next)
          SetActiveWindow(next);
        else
          SetActiveWindow(nullptr);
      }
      if (s->focus && s->IsDescendant(hwnd, s->focus)) SetFocus(nullptr);
      return was;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (!w->Iconic()) {
        w->zoomedBeforeIconic = w->Zoomed();
        if (!w->Zoomed()) w->restoreRect = w->rect;
        w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        s->IconPlace(*w);
        RECT r = w->rect;
        w->rect = RECT{};  // force the size change through SetRect
        w->surface.Resize(0, 0);
        s->SetRect(hwnd, r, true);
        if (!(w = s->W(hwnd))) return was;
        if (s->focus && s->focus != hwnd && s->IsDescendant(hwnd, s->focus)) SetFocus(hwnd);
        if (!(w = s->W(hwnd))) return was;
      }
      show(cmd == SW_SHOWMINIMIZED);
      return was;
    case SW_SHOWMAXIMIZED:
      if (!w->Zoomed()) {
        if (!w->Iconic()) w->restoreRect = w->rect;
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        s->MarkNcDirty(*w);
        s->SetRect(hwnd, s->ParentClientPx(*w), true);
        if (!(w = s->W(hwnd))) return was;
        s->InvalidateTree(hwnd, true);
      }
      show(true);
      return was;
    case SW_SHOWNOACTIVATE:
      restore();
      if (w) show(false);
      return was;
    case SW_SHOWNA:
      show(false);
      return was;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      restore();
      if (w) show(true);
      return was;
    case SW_SHOW:
    default:
      show(true);
      return was;
  }
}

BOOL IsWindowVisible(HWND hwnd) {
  Impl* s = Sys();
  return s && IsWindow(hwnd) && s->ShownOnScreen(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  return w && w->Iconic() ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  return w && w->Zoomed() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    if (s->focus && s->IsDescendant(hwnd, s->focus)) SetFocus(nullptr);
    if (s->capture && s->IsDescendant(hwnd, s->capture)) s->capture = nullptr;
  }
  if ((w = s->W(hwnd))) s->MarkNcDirty(*w);
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                      : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(
      SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

std::string GetWindowTextString(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowText(hwnd, out.data(), n + 1);
  out.resize(static_cast<size_t>(std::max(0, got)));
  return out;
}

LONG_PTR GetWindowLong(HWND hwnd, int index) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    case GWL_STYLE:
      return static_cast<LONG_PTR>(static_cast<int32_t>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA:
      return w->userData;
    case GWL_ID:
      return w->id;
  }
  return 0;
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR v) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w) return 0;
  LONG_PTR old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(v);
      break;
    case GWL_USERDATA:
      w->userData = v;
      break;
    case GWL_ID:
      w->id = static_cast<int>(v);
      break;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(v);
      break;
    case GWL_STYLE: {
      constexpr DWORD kState = WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE;
      w->style = (static_cast<DWORD>(v) & ~kState) | (w->style & kState);
      s->Relayout(hwnd);
      break;
    }
    default:
      return 0;
  }
  return old;
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE value) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w || !name) return FALSE;
  w->props[name] = value;
  return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  HANDLE v = it->second;
  w->props.erase(it);
  return v;
}

void SetWindowResourceName(HWND hwnd, std::string_view name) {
  Impl* s = Sys();
  if (Window* w = s ? s->W(hwnd) : nullptr) w->resourceName = std::string(name);
}

std::string GetWindowResourceName(HWND hwnd) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  return w ? w->resourceName : std::string();
}

// ---- Relations --------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w || hwnd == s->desktop) return nullptr;
  if (w->Child()) return w->parent;
  return w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
  Impl* s = Sys();
  Window* w = s ? s->W(child) : nullptr;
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
  Window* w = s ? s->W(hwnd) : nullptr;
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
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  return w && w->Child() ? w->id : 0;
}

HWND GetDlgItem(HWND parent, int id) {
  Impl* s = Sys();
  Window* p = s ? s->W(parent) : nullptr;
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
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w || !r) return FALSE;
  NcLayout l = s->Layout(*w);
  *r = RECT{0, 0, l.client.Width() * kCellWidth, l.client.Height() * kCellHeight};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* r) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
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
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w || !pt) return FALSE;
  POINT o = s->ClientOriginPx(*w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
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
  Window* w = s ? s->W(hwnd) : nullptr;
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
  Window* w = s ? s->W(hwnd) : nullptr;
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
  Window* w = s ? s->W(hwnd) : nullptr;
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
  Window* p = s ? s->W(parent) : nullptr;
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
  Window* p = s ? s->W(parent) : nullptr;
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
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w || !r) return FALSE;
  *r = (w->Iconic() || w->Zoomed()) ? w->restoreRect : w->rect;
  return TRUE;
}

// ---- Focus, activation, capture ----------------------------------------------------

HWND SetFocus(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  HWND old = s->focus;
  if (hwnd && !s->W(hwnd)) return nullptr;
  if (hwnd == old) return old;
  if (hwnd) {
    HWND top = s->TopLevelOf(hwnd);
    if (top && top != s->active) SetActiveWindow(top);
    if (!s->W(hwnd)) return nullptr;
    old = s->focus;  // activation may have moved it
    if (hwnd == old) return old;
  }
  s->focus = hwnd;
  if (old && s->W(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && s->focus == hwnd && s->W(hwnd))
    SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  Impl* s = Sys();
  return s ? s->focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  HWND top = hwnd ? s->TopLevelOf(hwnd) : nullptr;
  if (hwnd && !top) return nullptr;
  HWND old = s->active;
  if (top == old) {
    if (top) s->RaiseToTop(top);
    return old;
  }
  s->active = top;
  if (old && s->W(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                reinterpret_cast<LPARAM>(top));
  }
  if (!top || s->active != top || !s->W(top)) {
    if (!top && s->focus) SetFocus(nullptr);
    return old;
  }
  s->RaiseToTop(top);
  SendMessage(top, WM_NCACTIVATE, TRUE, 0);
  SendMessage(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(top) ? 1 : 0),
              reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetActiveWindow() {
  Impl* s = Sys();
  return s ? s->active : nullptr;
}

HWND SetCapture(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  HWND old = s->capture;
  s->capture = s->W(hwnd) ? hwnd : nullptr;
  return old;
}

BOOL ReleaseCapture() {
  Impl* s = Sys();
  if (!s) return FALSE;
  s->capture = nullptr;
  return TRUE;
}

HWND GetCapture() {
  Impl* s = Sys();
  return s ? s->capture : nullptr;
}

// ---- Menu slot --------------------------------------------------------------------

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w || w->Child()) return FALSE;
  w->menu = menu;
  s->Relayout(hwnd);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  return w && !w->Child() ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w) return FALSE;
  s->MarkNcDirty(*w);
  return TRUE;
}

BOOL GetMenuBarRect(HWND hwnd, RECT* r) {
  Impl* s = Sys();
  Window* w = s ? s->W(hwnd) : nullptr;
  if (!w || !r) return FALSE;
  NcLayout l = s->Layout(*w);
  if (l.menuRow < 0) {
    *r = RECT{};
    return FALSE;
  }
  CellRect sc = s->ScreenCells(*w);
  int left = l.frame ? 1 : 0;
  *r = PixelsOfCells(
      CellRect{sc.left + left, sc.top + l.menuRow, sc.right - left, sc.top + l.menuRow + 1});
  return TRUE;
}

}  // namespace win
