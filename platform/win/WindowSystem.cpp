#include "win/WindowSystem.h"

#include <cstdio>
#include <cstdlib>

#include "display/HeadlessDisplay.h"
#include "win/Gdi.h"
#include "win/MenuBarHandler.h"
#include "win/NameCompare.h"
#include "win/Palette.h"
#include "win/WindowSystemImpl.h"

namespace win {
namespace {

WindowSystem* g_current = nullptr;

LRESULT DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCPAINT) return 0;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

WindowSystem::Impl* Sys() {
  return g_current ? &g_current->impl() : nullptr;
}

int FloorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

CellRect CellsOfRect(const RECT& r) {
  CellRect c{CellFromPixelX(r.left), CellFromPixelY(r.top), CellFromPixelX(r.right),
             CellFromPixelY(r.bottom)};
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

POINT CellCentre(int x, int y) {
  return POINT{x * kCellWidth + 4, y * kCellHeight + 8};
}

RECT PixelsOfCells(const CellRect& c) {
  return RECT{c.left * kCellWidth, c.top * kCellHeight, c.right * kCellWidth,
              c.bottom * kCellHeight};
}

WindowSystem::Impl::Impl(display::Display& d) : display(d) {
  screen.Resize(d.Width(), d.Height());
  queue.SetEagerPoll(dynamic_cast<display::HeadlessDisplay*>(&d) != nullptr);
  queue.PollDue();
  cursor = gdi.ArrowCursor();
  // The desktop: the root of the window tree, as large as the screen.
  auto cls = std::make_shared<WindowClass>();
  cls->name = "#32769";
  cls->proc = DesktopProc;
  cls->background = gdi.SystemBrush(COLOR_BACKGROUND);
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
  desktop = ToHwnd(windows.Add(std::move(w)));
  W(desktop)->handle = desktop;
}

WindowSystem::Impl::~Impl() = default;

WindowClass* WindowSystem::Impl::FindClass(LPCSTR name) const {
  auto c = FindClassShared(name);
  return c.get();
}

std::shared_ptr<WindowClass> WindowSystem::Impl::FindClassShared(LPCSTR name) const {
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  for (const auto& c : classes) {
    if (SameName(c->name, name)) return c;
  }
  return nullptr;
}

// ---- Composition --------------------------------------------------------------

void WindowSystem::Impl::ComposeWindow(const Window& w, CellRect clip) {
  if (!w.Visible()) return;
  CellRect cells = ScreenCells(w);
  CellRect area = cells.Intersect(clip);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      int sx = x - cells.left, sy = y - cells.top;
      if (w.surface.Contains(sx, sy)) screen.At(x, y) = w.surface.At(sx, sy);
    }
  if (w.Iconic() || w.children.empty()) return;
  CellRect childClip = ClientScreenCells(w).Intersect(clip);
  if (childClip.Empty()) return;
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
    if (const Window* c = W(*it)) ComposeWindow(*c, childClip);
}

void WindowSystem::Impl::Compose() {
  if (screen.Width() != display.Width() || screen.Height() != display.Height())
    screen.Resize(display.Width(), display.Height());
  ComposeWindow(*W(desktop), CellRect{0, 0, screen.Width(), screen.Height()});
  if (cursorCount < 0) return;
  GdiObject* c = gdi.Object(cursor);
  if (c && c->waitCursor) {
    // The busy mark sits in the caption row of the bottom-most captioned
    // top-level window (the program's frame), left of its marks.
    int x = screen.Width() - 6, y = 0;
    const Window* d = W(desktop);
    for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) {
      const Window* t = W(*it);
      if (!t || !t->Visible() || t->Iconic()) continue;
      NcLayout l = Layout(*t);
      if (l.captionRow < 0) continue;
      CellRect cells = ScreenCells(*t);
      x = cells.left + l.titleRight - 6;
      y = cells.top + l.captionRow;
      break;
    }
    for (int i = 0; i < 6; ++i)
      if (screen.Contains(x + i, y))
        screen.At(x + i, y) =
            display::Cell{static_cast<char32_t>(kBusyMark[i]), display::kYellow, display::kRed};
  } else if (c && !c->picture.rows.empty() && pointerKnown && screen.Contains(pointerX, pointerY)) {
    const Picture& p = c->picture;
    size_t pos = 0;
    char32_t ch = U' ';
    const std::string& row = p.rows[std::clamp(p.hotY, 0, p.Rows() - 1)];
    for (int i = 0; pos < row.size(); ++i) {
      char32_t cp = NextUtf8(row, &pos);
      if (i == p.hotX) {
        ch = cp;
        break;
      }
    }
    display::Cell& cell = screen.At(pointerX, pointerY);
    cell.ch = ch;
    cell.fg = p.fg;
    cell.bg = p.bg;
  }
}

void WindowSystem::Impl::Refresh() {
  PaintAllNonClient();
  bool caretVisible = false;
  int cx = 0, cy = 0;
  if (Window* o = W(caretOwner); o && caretHide <= 0 && ShownOnScreen(caretOwner)) {
    POINT org = ClientOriginCell(*o);
    cx = org.x + FloorDiv(caretX, kCellWidth);
    cy = org.y + FloorDiv(caretY, kCellHeight);
    caretVisible = screen.Contains(cx, cy) && ClientScreenCells(*o).Contains(cx, cy);
  }
  Compose();
  screenDirty = false;
  display.Present(screen, cx, cy, caretVisible);
}

// ---- WindowSystem ---------------------------------------------------------------

WindowSystem::WindowSystem(display::Display& display)
    : impl_(std::make_unique<Impl>(display)), previous_(g_current) {
  g_current = this;
}

WindowSystem::~WindowSystem() {
  // Windows are freed without messages: the objects behind them may be gone.
  if (g_current == this) g_current = previous_;
}

WindowSystem* WindowSystem::Current() {
  return g_current;
}
display::Display& WindowSystem::GetDisplay() const {
  return impl_->display;
}
const display::ScreenBuffer& WindowSystem::Screen() const {
  return impl_->screen;
}

void WindowSystem::Refresh() {
  WindowSystem* saved = g_current;
  g_current = this;
  impl_->Refresh();
  g_current = saved;
}

void WindowSystem::PaintAll() {
  Impl& s = *impl_;
  s.PaintAllNonClient();
  for (int guard = 0; guard < 100000; ++guard) {
    HWND h = s.FindWindowToPaint(nullptr);
    if (!h) return;
    Window* w = s.W(h);
    bool before = w->hasUpdate;
    SendMessage(h, WM_PAINT, 0, 0);
    if ((w = s.W(h)) && before && w->hasUpdate) s.Validate(*w);  // a painter that never validates
  }
}

bool WindowSystem::HasPendingPaint() const {
  return impl_->pendingPaints > 0;
}
bool WindowSystem::HasPendingMessages() const {
  return impl_->queue.Waiting();
}
void WindowSystem::PollInput() {
  impl_->PollDisplay(0);
}
void WindowSystem::SetMenuBarHandler(MenuBarHandler* h) {
  impl_->menuHandler = h;
}
MenuBarHandler* WindowSystem::GetMenuBarHandler() const {
  return impl_->menuHandler;
}
void WindowSystem::SetForeignWindowFinder(ForeignWindowFinder f) {
  impl_->finder = std::move(f);
}
void WindowSystem::SetMessageFilter(MessageFilter f) {
  impl_->filter = std::move(f);
}
void WindowSystem::SuspendScreen() {
  impl_->display.Suspend();
}
void WindowSystem::ResumeScreen() {
  impl_->display.Resume();
  impl_->screenDirty = true;
  impl_->Refresh();
}
void WindowSystem::SetDoubleClickTime(uint32_t ms) {
  impl_->router.SetDoubleClickTime(ms);
}
uint32_t WindowSystem::GetDoubleClickTime() const {
  return impl_->router.DoubleClickTime();
}
void WindowSystem::SetEagerPolling(bool eager) {
  impl_->queue.SetEagerPoll(eager);
}

}  // namespace win
