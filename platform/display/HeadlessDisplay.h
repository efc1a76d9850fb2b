// A display without a terminal: a fixed-size screen kept in memory, input
// injected by calls, and a virtual clock that only the injector moves, so
// tests and the batch command line run the real window system
// deterministically.
//
// Injected events queue up in order and are handed out by Poll. Each event
// is stamped with the clock at injection. InjectClick first moves the clock
// 500 ms on, so two separate clicks never make a double-click;
// InjectDoubleClick makes two clicks 50 ms apart. Poll with a timeout and
// nothing queued runs the idle handler (tests script modal dialogs with it)
// and, if still nothing is queued, moves the clock on by the timeout; a
// program that waits for input that never comes is stopped after a long
// run of empty waits (abort with a message), instead of hanging the test.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "display/Display.h"

namespace display {

class HeadlessDisplay : public Display {
 public:
  HeadlessDisplay(int width = 120, int height = 40);

  // Display.
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Present(const ScreenBuffer& screen, int caretX, int caretY, bool caretVisible) override;
  std::optional<InputEvent> Poll(int timeoutMs) override;
  void Beep() override { ++beeps_; }
  void Suspend() override { ++suspends_; }
  void Resume() override { ++resumes_; }
  void SetClipboard(std::string_view text) override { clipboard_ = std::string(text); }
  uint32_t NowMs() const override { return now_; }

  // Input. Cells are 0-based (column, row).
  void InjectKey(uint16_t vk, uint8_t ch = 0, uint8_t mods = kModNone);
  // One key event per byte of code page 1252 text (vk from the character:
  // letters and digits as themselves, others 0; Enter, Tab, Esc, Backspace
  // get their keys).
  void InjectText(std::string_view cp1252);
  void InjectPress(int x, int y, MouseButton button = MouseButton::kLeft, uint8_t mods = kModNone);
  void InjectRelease(int x, int y, MouseButton button = MouseButton::kLeft,
                     uint8_t mods = kModNone);
  void InjectMove(int x, int y, uint8_t mods = kModNone);
  void InjectClick(int x, int y, MouseButton button = MouseButton::kLeft, uint8_t mods = kModNone);
  void InjectDoubleClick(int x, int y);
  // Press at (x0, y0), moves through each cell of the straight way to
  // (x1, y1), release there.
  void InjectDrag(int x0, int y0, int x1, int y1);
  void InjectWheel(int x, int y, int delta);
  // The screen changes size now; the event tells the window system.
  void InjectResize(int width, int height);
  void AdvanceClock(uint32_t ms) { now_ += ms; }
  bool HasPendingInput() const { return !queue_.empty(); }

  // Runs when Poll would wait and nothing is queued. Empty: none.
  void SetIdleHandler(std::function<void()> handler) { idle_ = std::move(handler); }

  // What was last presented.
  const ScreenBuffer& Shown() const { return shown_; }
  std::vector<std::string> ScreenLines() const;  // UTF-8, trailing blanks kept
  std::string ScreenText() const;                // lines joined by '\n'
  std::string Line(int row) const;
  int CaretX() const { return caretX_; }
  int CaretY() const { return caretY_; }
  bool CaretVisible() const { return caretVisible_; }

  int BeepCount() const { return beeps_; }
  int PresentCount() const { return presents_; }
  int SuspendCount() const { return suspends_; }
  int ResumeCount() const { return resumes_; }
  // What SetClipboard last received.
  const std::string& Clipboard() const { return clipboard_; }
  // Cells written by the last Present (changed since the one before).
  int LastChangedCells() const { return lastChanged_; }

 private:
  void Push(InputEvent e);
  void PushPointer(InputEvent::Kind kind, int x, int y, MouseButton button, uint8_t mods);

  int width_, height_;
  ScreenBuffer shown_;
  std::deque<InputEvent> queue_;
  std::function<void()> idle_;
  uint32_t now_ = 1000;
  int caretX_ = 0, caretY_ = 0;
  bool caretVisible_ = false;
  int beeps_ = 0, presents_ = 0, suspends_ = 0, resumes_ = 0, lastChanged_ = 0;
  int emptyWaits_ = 0;
  std::string clipboard_;
};

}  // namespace display
