// One line of progress on standard error, written over itself, shown only
// when standard error is a terminal (nothing at all goes to a file or a
// pipe). Due() paces the callers to a few updates a second, so a walk that
// asks after every file costs one clock read.
#pragma once

#include <chrono>
#include <string_view>

namespace cli {

class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  bool Enabled() const { return enabled_; }
  // True when the line is shown and the last update is old enough.
  bool Due();
  // Replaces the line with text, cut to the terminal's width.
  void Show(std::string_view text);
  // Removes the line, leaving the cursor at the start of an empty line.
  void Clear();

 private:
  bool enabled_ = false;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace cli
