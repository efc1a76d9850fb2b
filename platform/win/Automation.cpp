/*
 * Feeds synthetic input to the headless display and pumps the message queue until it is empty. The
 * input methods end in AfterInput, which calls RunUntilIdle unless a scripted step is running. The
 * searches walk the window tree afresh on each call, so they reflect the windows of that moment.
 * Steps queued by WhenIdle are run from the display's idle handler, one per call, with inStep_
 * marking that one is in progress.
 */
#include "win/Automation.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "win/Gdi.h"
#include "win/NameCompare.h"
#include "win/User.h"
#include "win/WindowSystemImpl.h"

namespace win {
namespace {

// Goes depth first: a window comes before its descendants, and these before its next sibling. The
// parent itself is not added.
void Collect(HWND parent, std::vector<HWND>* out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    out->push_back(c);
    Collect(c, out);
  }
}

}  // namespace

Automation::Automation(WindowSystem& system, display::HeadlessDisplay& display)
    : system_(system), display_(display) {
  // The handler holds this, so the destructor has to remove it before the object goes.
  display_.SetIdleHandler([this] { OnIdle(); });
}

Automation::~Automation() {
  display_.SetIdleHandler(nullptr);
}

std::vector<HWND> Automation::AllWindows(HWND under) const {
  std::vector<HWND> out;
  Collect(under ? under : GetDesktopWindow(), &out);
  return out;
}

HWND Automation::FindByClass(std::string_view className, HWND under) const {
  char name[256];
  for (HWND h : AllWindows(under)) {
    GetClassName(h, name, sizeof name);
    if (SameName(name, className)) return h;
  }
  return nullptr;
}

HWND Automation::FindByCaption(std::string_view caption, HWND under) const {
  for (HWND h : AllWindows(under))
    if (GetWindowTextString(h) == caption) return h;
  return nullptr;
}

HWND Automation::FindByResourceName(std::string_view name, HWND under) const {
  for (HWND h : AllWindows(under))
    if (SameName(GetWindowResourceName(h), name)) return h;
  return nullptr;
}

HWND Automation::FindById(HWND parent, int id) const {
  for (HWND h : AllWindows(parent))
    if (GetDlgCtrlID(h) == id) return h;
  return nullptr;
}

std::string Automation::GetText(HWND hwnd) const {
  return GetWindowTextString(hwnd);
}

void Automation::SetText(HWND hwnd, std::string_view text) {
  // A string_view need not end in a zero, which WM_SETTEXT expects, so the text is copied first.
  std::string t(text);
  SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
  AfterInput();
}

RECT Automation::CellBox(HWND hwnd) const {
  WindowSystem::Impl& s = system_.impl();
  Window* w = s.tree.Get(hwnd);
  if (!w) return RECT{};
  CellRect c = s.tree.ScreenCells(*w);
  return RECT{c.left, c.top, c.right, c.bottom};
}

void Automation::Click(HWND hwnd, display::MouseButton button) {
  RECT b = CellBox(hwnd);
  if (b.right <= b.left || b.bottom <= b.top) {
    std::fprintf(stderr, "Automation::Click: the window has no cells on the screen\n");
    std::abort();
  }
  // right and bottom lie one past the last cell, hence the - 1: a box from 10 to 20 gives (10 + 20
  // - 1) / 2 = 14, and a box one cell wide at 5 gives 5.
  display_.InjectClick((b.left + b.right - 1) / 2, (b.top + b.bottom - 1) / 2, button);
  AfterInput();
}

void Automation::DoubleClick(HWND hwnd) {
  RECT b = CellBox(hwnd);
  display_.InjectDoubleClick((b.left + b.right - 1) / 2, (b.top + b.bottom - 1) / 2);
  AfterInput();
}

void Automation::ClickClient(HWND hwnd, int x, int y, display::MouseButton button) {
  POINT pt{x, y};
  ClientToScreen(hwnd, &pt);
  display_.InjectClick(FloorDiv(pt.x, kCellWidth), FloorDiv(pt.y, kCellHeight), button);
  AfterInput();
}

void Automation::ClickCell(int x, int y, display::MouseButton button) {
  display_.InjectClick(x, y, button);
  AfterInput();
}

void Automation::DoubleClickCell(int x, int y) {
  display_.InjectDoubleClick(x, y);
  AfterInput();
}

void Automation::DragCells(int x0, int y0, int x1, int y1) {
  display_.InjectDrag(x0, y0, x1, y1);
  AfterInput();
}

void Automation::Type(std::string_view text) {
  display_.InjectText(text);
  AfterInput();
}

void Automation::Key(uint16_t vk, uint8_t mods) {
  uint8_t ch = 0;
  switch (vk) {
    case display::kVkReturn:
      ch = '\r';
      break;
    case display::kVkTab:
      ch = '\t';
      break;
    case display::kVkEscape:
      ch = 27;
      break;
    case display::kVkBack:
      ch = 8;
      break;
    case display::kVkSpace:
      ch = ' ';
      break;
    default:
      if (vk >= 'A' && vk <= 'Z') {
        // Ctrl wins over Shift and gives the control code: 'L' is 76 and 'A' is 65, so Ctrl+L
        // sends 76 - 65 + 1 = 12. Keys that match no case here go out with character 0.
        if (mods & display::kModCtrl)
          ch = static_cast<uint8_t>(vk - 'A' + 1);
        else if (mods & display::kModShift)
          ch = static_cast<uint8_t>(vk);
        else
          ch = static_cast<uint8_t>(vk - 'A' + 'a');
      } else if (vk >= '0' && vk <= '9') {
        ch = static_cast<uint8_t>(vk);
      }
  }
  display_.InjectKey(vk, ch, mods);
  AfterInput();
}

void Automation::AltKey(char letter) {
  char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  display_.InjectKey(static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(letter))),
                     static_cast<uint8_t>(lower), display::kModAlt);
  AfterInput();
}

void Automation::AfterInput() {
  if (!inStep_) RunUntilIdle();
}

int Automation::RunUntilIdle() {
  int dispatched = 0;
  for (int round = 0;; ++round) {
    // A handler that keeps posting messages would otherwise hang the run; this stops it after
    // about a million rounds.
    if (round > 1000000) {
      std::fprintf(stderr, "Automation::RunUntilIdle: the queue never runs dry\n");
      std::abort();
    }
    system_.PollInput();
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) break;
    ++dispatched;
    // WM_QUIT does not end the loop: it is noted and what is still queued is handled too. It
    // counts in the result, as does a message the preprocessor consumes.
    if (m.message == WM_QUIT) {
      quitSeen_ = true;
      quitCode_ = static_cast<int>(m.wParam);
      continue;
    }
    if (pre_ && pre_(&m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  system_.Refresh();
  return dispatched;
}

void Automation::WhenIdle(std::function<void()> step) {
  steps_.push_back(std::move(step));
}

void Automation::OnIdle() {
  if (steps_.empty() || inStep_) return;
  std::function<void()> step = std::move(steps_.front());
  // The step is taken off the list before it runs, so it may call WhenIdle itself, and what it
  // adds waits for a later idle call.
  steps_.erase(steps_.begin());
  inStep_ = true;
  step();
  inStep_ = false;
}

std::string Automation::ScreenText() {
  system_.Refresh();
  return display_.ScreenText();
}

std::vector<std::string> Automation::ScreenLines() {
  system_.Refresh();
  return display_.ScreenLines();
}

std::string Automation::Line(int row) {
  system_.Refresh();
  return display_.Line(row);
}

}  // namespace win
