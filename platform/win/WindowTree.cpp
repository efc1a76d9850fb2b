// The window tree's inside: where a window is (its cells, its client area,
// the window under a point), and the changes the rest of the system makes to
// it (moving and sizing with WM_SIZE / WM_MOVE, invalidation, z-order,
// detaching, freeing, icon places, a resized screen). The API calls that
// reach it are in WindowLife, WindowState, WindowAttributes,
// WindowRelations and WindowFocus; the classes are in WindowClass.
#include <algorithm>

#include "win/Gdi.h"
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
  if (sized) SendSize(h, SizeKind(*w), l);
  if ((w = W(h)) && (old.left != r.left || old.top != r.top))
    SendMove(h, LocalCells(*w), Layout(*w));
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
  SendSize(h, SizeKind(*w), l);
}

WPARAM Impl::SizeKind(const Window& w) {
  return w.Iconic() ? SIZE_MINIMIZED : w.Zoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void Impl::SendSize(HWND h, WPARAM kind, const NcLayout& l) {
  SendMessage(h, WM_SIZE, kind,
              MAKELPARAM(static_cast<WORD>(l.client.Width() * kCellWidth),
                         static_cast<WORD>(l.client.Height() * kCellHeight)));
}

void Impl::SendMove(HWND h, const CellRect& local, const NcLayout& l) {
  SendMessage(h, WM_MOVE, 0,
              MAKELPARAM(static_cast<WORD>((local.left + l.client.left) * kCellWidth),
                         static_cast<WORD>((local.top + l.client.top) * kCellHeight)));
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
  router.Forget(h);
  queue.KillTimersOf(h);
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

}  // namespace win
