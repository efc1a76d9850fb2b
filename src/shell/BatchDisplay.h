// The display of a run without a terminal (--headless, or no terminal at
// hand): the headless screen, driven by a script of one command a line read
// from a file descriptor, with answers written to another. Tests of the
// real binary talk to it through pipes.
//
// A line is taken only when the program is idle (its message loop is about
// to wait), so each line sees the effects of the ones before it:
//   text <characters>       types the characters (code page 1252)
//   key <name>              one key: a letter or digit, Enter, Esc, Tab, Back,
//                           Space, Up, Down, Left, Right, Home, End, PgUp,
//                           PgDn, Insert, Delete, F1..F12; prefixes C- (Ctrl),
//                           A- (Alt) and S- (Shift), as in "key A-c", "key C-l"
//   click <col> <row>       left click at a screen cell (0-based); rclick and
//                           dclick likewise; drag <col> <row> <col> <row>
//   screen                  writes the screen's lines, then a line "@end"
//   beeps                   writes "beeps <count>"
// Other verbs go to the command handler the program installs; lines starting
// with '#' and empty lines are skipped. When the script ends, the end handler
// runs at every idle moment until the program has finished.
//
// While it waits for a line the display also watches the wake descriptors
// (the single-instance socket), and the virtual clock follows the real time
// waited, so timers run as they would on a terminal. Nothing is owned beyond
// the handlers; the descriptors stay the caller's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/HeadlessDisplay.h"

namespace shell {

class BatchDisplay : public display::HeadlessDisplay {
 public:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 25;

  BatchDisplay(int scriptFd, int outputFd, int width = kWidth, int height = kHeight);

  std::optional<display::InputEvent> Poll(int timeoutMs) override;

  // Descriptors whose input ends a wait early (the come-forward socket);
  // one must be removed before it is closed.
  void AddWakeFd(int fd) { wakeFds_.push_back(fd); }
  void RemoveWakeFd(int fd) { std::erase(wakeFds_, fd); }
  // Returns false for a verb it does not know.
  using CommandHandler = std::function<bool(std::string_view verb, std::string_view argument)>;
  void SetCommandHandler(CommandHandler handler) { command_ = std::move(handler); }
  void SetEndHandler(std::function<void()> handler) { end_ = std::move(handler); }

  // Runs one script line now (what Poll does with each line it takes).
  void RunLine(std::string_view line);
  // Writes text to the output descriptor.
  void Write(std::string_view text) const;

 private:
  // Takes and runs the next line, waiting up to timeoutMs for one; false
  // when none came.
  bool TakeLine(int timeoutMs);
  bool RunKey(std::string_view name);

  int scriptFd_;
  int outputFd_;
  std::vector<int> wakeFds_;
  std::string buffered_;
  bool ended_ = false;
  int idleAfterEnd_ = 0;
  CommandHandler command_;
  std::function<void()> end_;
};

}  // namespace shell
