#include "cli/ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace cli {
namespace {

constexpr auto kPause = std::chrono::milliseconds(100);

size_t TerminalWidth() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
  return 80;
}

// Cuts UTF-8 text to at most width characters, never inside a sequence.
std::string_view CutToWidth(std::string_view text, size_t width) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters == width) return text.substr(0, i);
    ++characters;
  }
  return text;
}

}  // namespace

ProgressLine::ProgressLine() : enabled_(isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() {
  Clear();
}

bool ProgressLine::Due() {
  if (!enabled_) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < kPause) return false;
  last_ = now;
  return true;
}

void ProgressLine::Show(std::string_view text) {
  if (!enabled_) return;
  // One column stays free, so the terminal never wraps onto a new line.
  const std::string_view cut = CutToWidth(text, TerminalWidth() - 1);
  std::fprintf(stderr, "\r%.*s\033[K", static_cast<int>(cut.size()), cut.data());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace cli
