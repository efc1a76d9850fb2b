// The window table and tree (WindowTree.h): the desktop, where a window is,
// and the changes the rest of the system makes to the tree.
#include "win/WindowTree.h"

#include <algorithm>

#include "win/Gdi.h"
#include "win/WindowSystemImpl.h"

namespace win {

namespace {

// Swallows WM_NCPAINT so that default handling draws no frame on the desktop; other messages take
// the default path.
LRESULT DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCPAINT) return 0;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// ---- The table ----------------------------------------------------------------

WindowTree::WindowTree(WindowSystem::Impl& sys) : s_(sys) {
  // The desktop: the root of the window tree, as large as the screen.
  const display::ScreenBuffer& screen = s_.painter.Screen();
  auto cls = std::make_shared<WindowClass>();
  cls->name = "#32769";
  cls->proc = DesktopProc;
  cls->background = s_.gdi.SystemBrush(COLOR_BACKGROUND);
  cls->registered = false;
  auto w = std::make_unique<Window>();
  w->cls = cls;
  w->proc = DesktopProc;
  w->style = WS_VISIBLE;
  w->rect = RECT{0, 0, screen.Width() * kCellWidth, screen.Height() * kCellHeight};
  w->surface.Resize(screen.Width(), screen.Height());
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x)
      w->surface.At(x, y) = display::Cell{U' ', display::kBlack, display::kDarkCyan};
  desktop_ = Add(std::move(w));
}

HWND WindowTree::Add(std::unique_ptr<Window> w) {
  // The table takes ownership and picks the handle, so the handle can be written into the window
  // only after insertion.
  HWND h = ToHwnd(windows_.Add(std::move(w)));
  Get(h)->handle = h;
  return h;
}

bool WindowTree::AnyOfClass(const WindowClass* c) const {
  for (uintptr_t h : windows_.Handles())
    if (windows_.Get(h)->cls.get() == c) return true;
  return false;
}

// ---- Geometry -----------------------------------------------------------------

CellRect WindowTree::LocalCells(const Window& w) const {
  return CellsOfRect(w.rect);
}

// Recurses up the tree: the parent's client origin comes from ClientOriginCell, which calls back
// here for the parent. With a parent at screen column 10, its client area starting 1 column in,
// and a child at local column 2, the child lands at column 13. The desktop ends the recursion and
// takes its size from the screen buffer, not from its own rect.
CellRect WindowTree::ScreenCells(const Window& w) const {
  if (w.handle == desktop_)
    return CellRect{0, 0, s_.painter.Screen().Width(), s_.painter.Screen().Height()};
  const Window* p = Get(w.parent);
  CellRect local = LocalCells(w);
  if (!p || p->handle == desktop_) return local;
  POINT org = ClientOriginCell(*p);
  return local.Offset(org.x, org.y);
}

// Measures from the surface, not from the rect, so the surface must already have its new size when
// this is called.
NcLayout WindowTree::Layout(const Window& w) const {
  return ComputeNcLayout(w, w.surface.Width(), w.surface.Height(), w.menu != nullptr);
}

POINT WindowTree::ClientOriginCell(const Window& w) const {
  CellRect sc = ScreenCells(w);
  NcLayout l = Layout(w);
  return POINT{sc.left + l.client.left, sc.top + l.client.top};
}

POINT WindowTree::ClientOriginPx(const Window& w) const {
  POINT c = ClientOriginCell(w);
  return POINT{c.x * kCellWidth, c.y * kCellHeight};
}

CellRect WindowTree::ClientScreenCells(const Window& w) const {
  CellRect sc = ScreenCells(w);
  return Layout(w).client.Offset(sc.left, sc.top);
}

// In pixels with the origin at 0,0; an empty rectangle when the parent handle names no window.
RECT WindowTree::ParentClientPx(const Window& w) const {
  const Window* p = Get(w.parent);
  if (!p) return RECT{};
  NcLayout l = Layout(*p);
  return RECT{0, 0, l.client.Width() * kCellWidth, l.client.Height() * kCellHeight};
}

// Climbs until the parent is the desktop or there is none. Null for the desktop itself, for an
// unknown handle and for a chain that breaks on a freed parent.
HWND WindowTree::TopLevelOf(HWND h) const {
  const Window* w = Get(h);
  while (w && w->parent && w->parent != desktop_) w = Get(w->parent);
  return w && w->handle != desktop_ ? w->handle : nullptr;
}

// A window counts as its own descendant.
bool WindowTree::IsDescendant(HWND ancestor, HWND h) const {
  const Window* w = Get(h);
  while (w) {
    if (w->handle == ancestor) return true;
    w = Get(w->parent);
  }
  return false;
}

bool WindowTree::TakesInput(HWND h) const {
  for (const Window* w = Get(h); w && w->handle != desktop_; w = Get(w->parent))
    if (w->style & WS_DISABLED) return false;
  // The loop also ends at once for an unknown handle, which must not pass as enabled.
  return Get(h) != nullptr;
}

bool WindowTree::ShownOnScreen(HWND h) const {
  const Window* w = Get(h);
  if (!w) return false;
  for (; w; w = Get(w->parent)) {
    if (!w->Visible()) return false;
    if (w->handle == desktop_) return true;
    const Window* p = Get(w->parent);
    // An iconic parent hides its children, yet the iconic window itself still counts as shown.
    if (p && p->Iconic()) return false;
  }
  // The chain ended without reaching the desktop, so the window is not on the screen.
  return false;
}

// Depth-first search, front sibling first, since children are kept in z-order with the topmost at
// index 0. Children are tried only inside the parent's client area, so they are clipped to it; a
// point on the frame, or on an iconic window, yields the window itself. Bare desktop yields null.
HWND WindowTree::WindowAt(HWND parent, int sx, int sy) const {
  const Window* p = Get(parent);
  if (!p || !p->Visible()) return nullptr;
  // Truncating division would put pixel -1 in cell 0 and hit a window at the screen edge; rounding
  // down puts it in cell -1.
  int cx = FloorDiv(sx, kCellWidth), cy = FloorDiv(sy, kCellHeight);
  if (p->handle != desktop_ && !ScreenCells(*p).Contains(cx, cy)) return nullptr;
  if (!p->Iconic() && (p->handle == desktop_ || ClientScreenCells(*p).Contains(cx, cy))) {
    for (HWND c : p->children) {
      const Window* cw = Get(c);
      if (!cw || !cw->Visible() || !ScreenCells(*cw).Contains(cx, cy)) continue;
      HWND deeper = WindowAt(c, sx, sy);
      if (deeper) return deeper;
    }
  }
  return p->handle == desktop_ ? nullptr : p->handle;
}

// ---- Changes --------------------------------------------------------------------

void WindowTree::SetRect(HWND h, const RECT& r, bool notify) {
  Window* w = Get(h);
  if (!w || h == desktop_) return;
  RECT old = w->rect;
  CellRect oldCells = LocalCells(*w);
  w->rect = r;
  CellRect cells = LocalCells(*w);
  s_.painter.MarkScreenDirty();
  // A move, or a resize too small to change the cell count, keeps the surface. Otherwise the
  // overlapping top-left part is carried over, and the whole window is marked for repainting.
  if (cells.Width() != oldCells.Width() || cells.Height() != oldCells.Height()) {
    display::ScreenBuffer fresh(cells.Width(), cells.Height());
    for (int y = 0; y < std::min(fresh.Height(), w->surface.Height()); ++y)
      for (int x = 0; x < std::min(fresh.Width(), w->surface.Width()); ++x)
        fresh.At(x, y) = w->surface.At(x, y);
    w->surface = std::move(fresh);
    s_.painter.MarkNcDirty(*w);
    s_.painter.Invalidate(*w, nullptr, true);
  }
  // Must follow the surface swap, because Layout reads the surface's size.
  NcLayout l = Layout(*w);
  bool sized = l.client.Width() != w->clientCols || l.client.Height() != w->clientRows;
  // The cached client size is updated even without notify, so a later notifying call does not
  // report this change.
  if (sized) {
    w->clientCols = l.client.Width();
    w->clientRows = l.client.Height();
  }
  if (!notify) return;
  if (sized) SendSize(h, SizeKind(*w), l);
  // The WM_SIZE handler may have destroyed or moved the window, hence the fresh lookup and the
  // recomputed cells and layout. The test compares pixels, so a move within one cell is still
  // reported.
  if ((w = Get(h)) && (old.left != r.left || old.top != r.top))
    SendMove(h, LocalCells(*w), Layout(*w));
}

void WindowTree::Relayout(HWND h) {
  Window* w = Get(h);
  if (!w) return;
  s_.painter.MarkNcDirty(*w);
  NcLayout l = Layout(*w);
  if (l.client.Width() == w->clientCols && l.client.Height() == w->clientRows) return;
  // Stored before WM_SIZE goes out, so a nested Relayout from the handler finds the size unchanged
  // and stops there.
  w->clientCols = l.client.Width();
  w->clientRows = l.client.Height();
  s_.painter.Invalidate(*w, nullptr, true);
  s_.painter.MarkScreenDirty();
  SendSize(h, SizeKind(*w), l);
}

// Iconic is tested first, so a window that is both iconic and zoomed reports SIZE_MINIMIZED.
WPARAM WindowTree::SizeKind(const Window& w) {
  return w.Iconic() ? SIZE_MINIMIZED : w.Zoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void WindowTree::SendSize(HWND h, WPARAM kind, const NcLayout& l) {
  SendMessage(h, WM_SIZE, kind,
              MAKELPARAM(static_cast<WORD>(l.client.Width() * kCellWidth),
                         static_cast<WORD>(l.client.Height() * kCellHeight)));
}

// The position is that of the client area, not of the frame. The cast keeps the low 16 bits, so -8
// travels as FFF8 and reads back as -8 when taken as signed.
void WindowTree::SendMove(HWND h, const CellRect& local, const NcLayout& l) {
  SendMessage(h, WM_MOVE, 0,
              MAKELPARAM(static_cast<WORD>((local.left + l.client.left) * kCellWidth),
                         static_cast<WORD>((local.top + l.client.top) * kCellHeight)));
}

void WindowTree::DetachFromParent(Window& w) {
  if (Window* p = Get(w.parent)) {
    auto& v = p->children;
    v.erase(std::remove(v.begin(), v.end(), w.handle), v.end());
  }
}

void WindowTree::RaiseToTop(HWND h) {
  Window* w = Get(h);
  if (!w || h == desktop_) return;
  Window* p = Get(w->parent);
  if (!p) return;
  auto& v = p->children;
  v.erase(std::remove(v.begin(), v.end(), h), v.end());
  v.insert(v.begin(), h);
  s_.painter.MarkScreenDirty();
  if (w->parent != desktop_) return;
  // Owned windows stay above their owner, in their present order.
  std::vector<HWND> owned;
  // Collected before any raising, since the recursive calls reorder this same list.
  for (HWND c : v)
    if (c != h && Get(c) && Get(c)->owner == h) owned.push_back(c);
  // Back to front keeps their order: with H raised above O1 and O2, raising O2 and then O1 gives
  // O1, O2, H. The recursion carries along windows that these own in turn.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) RaiseToTop(*it);
}

void WindowTree::LowerToBottom(HWND h) {
  Window* w = Get(h);
  if (!w || h == desktop_) return;
  Window* p = Get(w->parent);
  auto& v = p->children;
  v.erase(std::remove(v.begin(), v.end(), h), v.end());
  v.push_back(h);
  s_.painter.MarkScreenDirty();
}

// Puts h directly below a sibling; windows with different parents are left alone.
void WindowTree::PlaceAfter(HWND h, HWND after) {
  Window* w = Get(h);
  Window* a = Get(after);
  if (!w || !a || a->parent != w->parent || h == after) return;
  auto& v = Get(w->parent)->children;
  v.erase(std::remove(v.begin(), v.end(), h), v.end());
  // Searched after the erase, which shifts positions and invalidates iterators.
  auto it = std::find(v.begin(), v.end(), after);
  v.insert(it == v.end() ? v.end() : it + 1, h);
  s_.painter.MarkScreenDirty();
}

// An owner that is visible, enabled and not being destroyed comes first; failing that, the topmost
// desktop child that meets the same conditions. Null when none does.
HWND WindowTree::NextToActivate(HWND leaving) const {
  const Window* l = Get(leaving);
  if (l && l->owner) {
    const Window* o = Get(l->owner);
    if (o && o->Visible() && !o->destroying && !(o->style & WS_DISABLED)) return o->handle;
  }
  for (HWND c : Get(desktop_)->children) {
    const Window* w = Get(c);
    if (c == leaving || !w || !w->Visible() || w->destroying || (w->style & WS_DISABLED)) continue;
    if (IsDescendant(leaving, c)) continue;
    return c;
  }
  return nullptr;
}

// Removal from the table comes last because it destroys the Window, which the painter and
// DetachFromParent still read.
void WindowTree::FreeWindow(HWND h) {
  Window* w = Get(h);
  if (!w) return;
  s_.painter.Forget(*w);
  DetachFromParent(*w);
  s_.ForgetWindowState(h);
  windows_.Remove(FromHwnd(h));
  s_.painter.MarkScreenDirty();
}

// Slots run left to right from the bottom-left corner, then upwards. With 4 per row, slot 5 is row
// 1, column 1: one icon width in, its top two icon heights above the bottom edge. Only the rect is
// set here.
void WindowTree::IconPlace(Window& w) {
  RECT pc = ParentClientPx(w);
  const int iw = kIconCellsWide * kCellWidth, ih = kIconCellsHigh * kCellHeight;
  const Window* p = Get(w.parent);
  for (int slot = 0;; ++slot) {
    int x = slot * iw;
    // At least one per row, so a parent narrower than an icon does not cause a division by zero.
    int perRow = std::max(1, static_cast<int>(pc.right / iw));
    int row = slot / perRow;
    x = (slot % perRow) * iw;
    int y = pc.bottom - ih * (row + 1);
    bool taken = false;
    for (HWND c : p->children) {
      const Window* s = Get(c);
      // Only an icon exactly on the slot's corner blocks it.
      if (s && c != w.handle && s->Iconic() && s->rect.left == x && s->rect.top == y) taken = true;
    }
    // The cap ends the search in a crowded parent; slot 1001 is used even if taken.
    if (!taken || slot > 1000) {
      w.rect = RECT{x, y, x + iw, y + ih};
      return;
    }
  }
}

void WindowTree::ScreenResized(int width, int height) {
  // The desktop, not the screen buffer, holds the size the windows were laid
  // out for: a refresh between the display's resize and this event (a long
  // operation's pump refreshes on its own clock) has resized the buffer
  // already.
  Window* d = Get(desktop_);
  const RECT oldScreen = d->rect;
  s_.painter.ResizeScreen(width, height);
  d->rect = RECT{0, 0, width * kCellWidth, height * kCellHeight};
  d->surface.Resize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      d->surface.At(x, y) = display::Cell{U' ', display::kBlack, display::kDarkCyan};
  // SetRect ignores the desktop, so its cached client size is kept up here.
  d->clientCols = width;
  d->clientRows = height;
  s_.painter.MarkScreenDirty();
  // A copy, because the messages SetRect sends may change the child list; each handle is looked up
  // again for the same reason.
  std::vector<HWND> tops = d->children;
  for (HWND h : tops) {
    Window* w = Get(h);
    if (!w) continue;
    // Besides zoomed windows, one that covered the old screen exactly follows the new size.
    if (w->Zoomed() || w->rect == oldScreen) SetRect(h, Get(desktop_)->rect, true);
  }
}

}  // namespace win
