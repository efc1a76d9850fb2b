// The terminal back end of Display: shows the composited screen with ncurses
// and reads keys and the mouse from the terminal's raw byte stream.
//
// There is one terminal, so at most one TerminalDisplay exists at a time; Open
// hands it out and the caller owns it. Destroying it gives the terminal back
// as it was (a terminal without an alternate screen, such as vt100, is
// cleared, so the program's screen is not left on it). A terminal type that
// cannot put the cursor anywhere (dumb) is refused like an unknown one. An atexit hook and handlers for fatal signals (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT) restore it too when the
// program ends without destroying the object.
//
// Output: Present compares the buffer with a copy of what it showed last and
// hands ncurses only the changed cells. Colours: the 16-colour palette where
// the terminal has 16 colours, else 8 colours with bold for bright
// foregrounds, else attributes only (reverse for dark backgrounds, bold for
// coloured text) so selections and highlights still show.
//
// Input: raw bytes decoded by TerminalInput, with any-motion SGR mouse
// reporting switched on while the display owns the terminal; a terminal
// resize arrives as a kResize event.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "display/Display.h"
#include "display/TerminalInput.h"

namespace display {

class TerminalDisplay : public Display {
 public:
  enum class ColorMode { k16, k8, kMono };

  // Takes over the terminal on standard input and output. Returns nullptr,
  // with the reason in whyNot, when they are not a terminal ncurses can drive
  // or another TerminalDisplay is open.
  static std::unique_ptr<TerminalDisplay> Open(std::string& whyNot);

  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;
  ~TerminalDisplay() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Present(const ScreenBuffer& screen, int caretX, int caretY, bool caretVisible) override;
  // A negative timeout waits until input arrives. Poll(0) reads the terminal
  // at most once every kPollIntervalMs and otherwise returns at once.
  std::optional<InputEvent> Poll(int timeoutMs) override;
  void Beep() override;
  void Suspend() override;
  void Resume() override;
  // An OSC 52 request: the terminal (or tmux, with set-clipboard on) takes
  // the text as its selection.
  void SetClipboard(std::string_view text) override;
  uint32_t NowMs() const override;

  ColorMode Colors() const { return colorMode_; }

  static constexpr uint32_t kPollIntervalMs = 2;

 private:
  TerminalDisplay() = default;
  bool Start(std::string& whyNot);
  void DrawCell(int x, int y, const Cell& cell);
  int PairFor(int fg, int bg);
  std::optional<InputEvent> TakeResize();
  void ReadInput(uint32_t now);

  int width_ = 0;
  int height_ = 0;
  ColorMode colorMode_ = ColorMode::kMono;
  ScreenBuffer shown_;      // what the terminal shows, as last presented
  bool repaintAll_ = true;  // shown_ is not to be trusted
  int cursorState_ = -1;    // last curs_set value, -1 unknown
  short pairs_[256] = {};   // colour pair per (fg * 16 + bg), 0 not yet made
  int nextPair_ = 1;
  bool suspended_ = false;
  bool inputClosed_ = false;
  uint32_t lastReadMs_ = 0;
  TerminalInput input_;
};

}  // namespace display
