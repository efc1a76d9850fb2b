/*
 * Keeps one window system current and lets callers drive its painting, input and hooks. The
 * constructor builds the parts, remembers the system that was current and takes its place; the
 * destructor hands the place back. The free functions reach the parts through the pointer that is
 * switched along with the current system. Most public methods pass straight to a part, while
 * painting loops over windows with update regions and refreshing composites the result. The
 * conversions between pixels and cells used by the other window code are here too.
 */
#include "win/WindowSystem.h"

#include "display/HeadlessDisplay.h"
#include "win/Gdi.h"
#include "win/WindowSystemImpl.h"

namespace win {
namespace {

WindowSystem* g_current = nullptr;

// The current window system and its inside change together.
void MakeCurrent(WindowSystem* system) {
  g_current = system;
  current_system::impl = system != nullptr ? &system->impl() : nullptr;
}

}  // namespace

namespace current_system {
// Set through MakeCurrent, so that Sys() and WindowSystem::Current() speak of the same system.
WindowSystem::Impl* impl = nullptr;
}  // namespace current_system

int FloorDiv(int a, int b) {
  int q = a / b;
  // C++ division rounds toward zero, so a quotient with a remainder and mixed signs is lowered by
  // one: -1 / 8 gives 0 and becomes -1, while -16 / 8 stays -2. b must not be 0.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

CellRect CellsOfRect(const RECT& r) {
  CellRect c{CellFromPixelX(r.left), CellFromPixelY(r.top), CellFromPixelX(r.right),
             CellFromPixelY(r.bottom)};
  // A reversed rectangle becomes an empty one, so widths and heights used for surfaces are not
  // negative.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

POINT CellCentre(int x, int y) {
  // The offsets are fixed numbers: cell 0,0 gives pixel 4,8. They have to follow any change of the
  // cell size.
  return POINT{x * kCellWidth + 4, y * kCellHeight + 8};
}

RECT PixelsOfCells(const CellRect& c) {
  return RECT{c.left * kCellWidth, c.top * kCellHeight, c.right * kCellWidth,
              c.bottom * kCellHeight};
}

WindowSystem::Impl::Impl(display::Display& d) : display_(d) {
  queue.SetEagerPoll(dynamic_cast<display::HeadlessDisplay*>(&d) != nullptr);
  queue.PollDue();
}

// Members go in reverse order of declaration, so the tree is destroyed while the painter and the
// GDI table still exist.
WindowSystem::Impl::~Impl() = default;

void WindowSystem::Impl::ForgetWindowState(HWND h) {
  focus.Forget(h);
  router.Forget(h);
  queue.KillTimersOf(h);
}

// ---- WindowSystem ---------------------------------------------------------------

WindowSystem::WindowSystem(display::Display& display)
    : impl_(std::make_unique<Impl>(display)), previous_(g_current) {
  // Runs once the parts are built; during their construction Sys() still gives the previous
  // system.
  MakeCurrent(this);
}

WindowSystem::~WindowSystem() {
  // Windows are freed without messages: the objects behind them may be gone.
  if (g_current == this) MakeCurrent(previous_);
}

WindowSystem* WindowSystem::Current() {
  return g_current;
}
display::Display& WindowSystem::GetDisplay() const {
  return impl_->Display();
}
const display::ScreenBuffer& WindowSystem::Screen() const {
  return impl_->painter.Screen();
}

void WindowSystem::Refresh() {
  WindowSystem* saved = g_current;
  // Code run while compositing may go through Sys(), so this system is made current for that time
  // and the earlier one is put back.
  MakeCurrent(this);
  impl_->painter.Refresh();
  MakeCurrent(saved);
}

void WindowSystem::PaintAll() {
  Impl& s = *impl_;
  s.painter.PaintAllNonClient();
  // Painting one window can invalidate another, so the search starts again each time; the limit
  // ends the loop if handlers keep invalidating.
  for (int guard = 0; guard < 100000; ++guard) {
    HWND h = s.painter.FindWindowToPaint(nullptr);
    if (!h) return;
    Window* w = s.tree.Get(h);
    bool before = w->hasUpdate;
    SendMessage(h, WM_PAINT, 0, 0);
    if ((w = s.tree.Get(h)) && before && w->hasUpdate)
      s.painter.Validate(*w);  // a painter that never validates
  }
}

bool WindowSystem::HasPendingPaint() const {
  return impl_->painter.HasPending();
}
bool WindowSystem::HasPendingMessages() const {
  return impl_->queue.Waiting();
}
void WindowSystem::PollInput() {
  // A timeout of 0 takes only what is already there, without waiting.
  impl_->PollDisplay(0);
}
void WindowSystem::SetMenuBarHandler(MenuBarHandler* h) {
  impl_->SetMenuHandler(h);
}
MenuBarHandler* WindowSystem::GetMenuBarHandler() const {
  return impl_->MenuHandler();
}
void WindowSystem::SetForeignWindowFinder(ForeignWindowFinder f) {
  impl_->SetForeignWindowFinder(std::move(f));
}
void WindowSystem::SetMessageFilter(MessageFilter f) {
  impl_->SetMessageFilter(std::move(f));
}
void WindowSystem::SuspendScreen() {
  impl_->Display().Suspend();
}
void WindowSystem::ResumeScreen() {
  impl_->Display().Resume();
  // The other program may have written over the terminal, so the whole screen is marked before
  // refreshing.
  impl_->painter.MarkScreenDirty();
  impl_->painter.Refresh();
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
