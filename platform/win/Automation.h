// Drives the real window system for tests: finds windows, reads and sets
// texts, clicks and types through the headless display, and runs the queue
// until nothing is left to do.
//
// Automation holds references to the WindowSystem and the HeadlessDisplay
// it was given (both must outlive it). Input methods inject events and
// then run the queue until idle, except when called from inside a step of
// a scripted modal wait (WhenIdle), where they only inject: the modal loop
// that is waiting takes the events itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "display/HeadlessDisplay.h"
#include "win/Types.h"
#include "win/WindowSystem.h"

namespace win {

class Automation {
 public:
  Automation(WindowSystem& system, display::HeadlessDisplay& display);
  ~Automation();

  // ---- Finding (visible or not; topmost first; 0 when none) ----------------
  HWND FindByClass(std::string_view className, HWND under = nullptr) const;
  HWND FindByCaption(std::string_view caption, HWND under = nullptr) const;
  HWND FindByResourceName(std::string_view name, HWND under = nullptr) const;
  // A descendant of parent with that control id.
  HWND FindById(HWND parent, int id) const;
  // Every window (top-level windows and all descendants), topmost first.
  std::vector<HWND> AllWindows(HWND under = nullptr) const;

  // ---- Texts --------------------------------------------------------------
  std::string GetText(HWND hwnd) const;            // WM_GETTEXT
  void SetText(HWND hwnd, std::string_view text);  // WM_SETTEXT, then runs

  // ---- Input --------------------------------------------------------------
  // A real press and release at the centre of the window's visible box.
  void Click(HWND hwnd, display::MouseButton button = display::MouseButton::kLeft);
  void DoubleClick(HWND hwnd);
  // At a point in the window's client pixels.
  void ClickClient(HWND hwnd, int x, int y,
                   display::MouseButton button = display::MouseButton::kLeft);
  void ClickCell(int x, int y, display::MouseButton button = display::MouseButton::kLeft);
  void DoubleClickCell(int x, int y);
  void DragCells(int x0, int y0, int x1, int y1);
  void Type(std::string_view cp1252);
  void Key(uint16_t vk, uint8_t mods = display::kModNone);
  // Alt+letter.
  void AltKey(char letter);

  // ---- Running ------------------------------------------------------------
  // Takes and dispatches every message (translating keys), paints, repeats
  // until nothing is waiting, then presents the screen. Returns the number
  // of messages dispatched. A WM_QUIT taken here is remembered (QuitSeen).
  int RunUntilIdle();
  // Offers each message to the application's pre-processing (modeless
  // dialogs, accelerators) before it is translated and dispatched; a true
  // result consumes it. Empty: none.
  void SetPreprocessor(std::function<bool(MSG*)> pre) { pre_ = std::move(pre); }
  bool QuitSeen() const { return quitSeen_; }
  int QuitCode() const { return quitCode_; }
  // Scripts a modal wait: each time a message loop waits for input with
  // nothing queued, the next step runs (once). Steps run in order.
  void WhenIdle(std::function<void()> step);
  size_t PendingSteps() const { return steps_.size(); }

  // ---- Screen -------------------------------------------------------------
  std::string ScreenText();  // refreshes first
  std::vector<std::string> ScreenLines();
  std::string Line(int row);
  // The screen cell rectangle a window covers (what is drawn, not clipped).
  RECT CellBox(HWND hwnd) const;

 private:
  void AfterInput();
  void OnIdle();

  WindowSystem& system_;
  display::HeadlessDisplay& display_;
  std::vector<std::function<void()>> steps_;
  std::function<bool(MSG*)> pre_;
  bool inStep_ = false;
  bool quitSeen_ = false;
  int quitCode_ = 0;
};

}  // namespace win
