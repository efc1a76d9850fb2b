// The interface between the window system and a screen.
//
// The window system owns the ScreenBuffer it composites; a back end shows it
// (Present writes only what changed since the last call) and reads input.
// Two back ends exist: the terminal (ncurses) and the headless one used by
// tests and the batch command line.
#pragma once

#include <optional>
#include <string_view>

#include "display/Cell.h"
#include "display/Input.h"

namespace display {

class Display {
 public:
  virtual ~Display() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Shows the buffer; the caret (text cursor) is shown at (x, y) when visible.
  virtual void Present(const ScreenBuffer& screen, int caretX, int caretY, bool caretVisible) = 0;
  // Returns the next input event, waiting at most timeoutMs (0: do not wait).
  virtual std::optional<InputEvent> Poll(int timeoutMs) = 0;
  // The terminal bell.
  virtual void Beep() = 0;
  // Hands the screen to another program (a launched editor) and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Puts text on the terminal's clipboard (bytes as they are). A screen
  // without a clipboard ignores it.
  virtual void SetClipboard(std::string_view /*text*/) {}
  // Milliseconds on a monotonic clock (the headless display's clock is virtual).
  virtual uint32_t NowMs() const = 0;
};

}  // namespace display
