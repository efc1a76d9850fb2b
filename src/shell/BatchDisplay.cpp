/*
 * Drives the headless screen from a text script. When the program waits for input and none is
 * pending, Poll lets TakeLine fetch one line, RunLine turns it into injected input, a written
 * answer or a call of the command handler, and the base class then delivers what was injected.
 * Bytes read from the script collect in buffered_ until a line is complete, so one read may serve
 * many polls. Once the script is exhausted, ended_ stays set and each further wait calls the end
 * handler instead.
 */
#include "shell/BatchDisplay.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace shell {

namespace {

using display::InputEvent;
using display::MouseButton;

// Idle moments after the end of the script after which the program is taken
// to be stuck (a box no key answers), rather than spinning for ever.
constexpr int kMaxIdleAfterEnd = 2000;

struct NamedKey {
  std::string_view name;
  uint16_t vk;
  uint8_t ch;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", display::kVkReturn, '\r'}, {"Esc", display::kVkEscape, 27},
    {"Tab", display::kVkTab, '\t'},      {"Back", display::kVkBack, 8},
    {"Space", display::kVkSpace, ' '},   {"Up", display::kVkUp, 0},
    {"Down", display::kVkDown, 0},       {"Left", display::kVkLeft, 0},
    {"Right", display::kVkRight, 0},     {"Home", display::kVkHome, 0},
    {"End", display::kVkEnd, 0},         {"PgUp", display::kVkPrior, 0},
    {"PgDn", display::kVkNext, 0},       {"Insert", display::kVkInsert, 0},
    {"Delete", display::kVkDelete, 0},
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Reads up to `count` integers from s; false when fewer are there.
bool ReadInts(std::string_view s, int* out, int count) {
  // strtol needs a terminated string, which a string_view does not promise, hence the copy.
  std::string text(s);
  const char* p = text.c_str();
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    // No digits were consumed, so a number is missing; the entries before it have already been
    // stored in out.
    if (end == p) return false;
    out[i] = static_cast<int>(v);
    p = end;
  }
  return true;
}

}  // namespace

BatchDisplay::BatchDisplay(int scriptFd, int outputFd, int width, int height)
    : HeadlessDisplay(width, height), scriptFd_(scriptFd), outputFd_(outputFd) {}

// A zero timeout only asks for pending input and never takes a script line; neither does a call
// made while earlier input is still queued. This keeps a line from running before the effects of
// the previous one were handled.
std::optional<InputEvent> BatchDisplay::Poll(int timeoutMs) {
  if (timeoutMs != 0 && !HasPendingInput()) {
    // An endless wait is cut into slices of 100 ms, so the caller regains control and its timers
    // can run.
    const int wait = timeoutMs < 0 ? 100 : timeoutMs;
    const auto start = std::chrono::steady_clock::now();
    TakeLine(wait);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (!HasPendingInput()) {
      // The clock moves by at least 1 ms even when the wait ended at once; otherwise timers could
      // stand still through a series of very short waits.
      AdvanceClock(static_cast<uint32_t>(std::max<long>(1, waited.count())));
    }
  }
  return HeadlessDisplay::Poll(0);
}

// Lines already buffered go first, then the end of the script is handled, and only then is the
// descriptor polled. At most one line runs per call.
bool BatchDisplay::TakeLine(int timeoutMs) {
  for (;;) {
    const size_t newline = buffered_.find('\n');
    if (newline != std::string::npos) {
      const std::string line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      RunLine(line);
      return true;
    }
    if (ended_) {
      // The last line may lack its newline; it still runs, once, because the buffer is emptied
      // before RunLine.
      if (!buffered_.empty()) {
        const std::string line = std::move(buffered_);
        buffered_.clear();
        RunLine(line);
        return true;
      }
      // The count is never reset, so it covers all idle calls since the script ended: the 2001st
      // aborts.
      if (++idleAfterEnd_ > kMaxIdleAfterEnd) {
        std::fprintf(stderr, "ferrow: the program does not finish after its script ended\n");
        std::abort();
      }
      if (end_) end_();
      // Give whatever the end handler started a moment, without spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 5)));
      return false;
    }

    std::vector<pollfd> fds;
    fds.push_back({scriptFd_, POLLIN, 0});
    for (int fd : wakeFds_) fds.push_back({fd, POLLIN, 0});
    // A hang-up is reported in revents without being asked for, so a closed pipe also leads to the
    // read below, which then returns 0.
    const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    if (fds[0].revents == 0) return false;  // a wake descriptor: let timers run
    char chunk[4096];
    const ssize_t n = ::read(scriptFd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both count as the end of the script; the next round runs any
    // unfinished line left in the buffer.
    if (n <= 0) {
      ended_ = true;
      continue;
    }
    buffered_.append(chunk, static_cast<size_t>(n));
  }
}

void BatchDisplay::RunLine(std::string_view raw) {
  std::string_view line = raw;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (Trim(line).empty() || Trim(line).front() == '#') return;
  line = Trim(line);
  const size_t space = line.find(' ');
  // Without a blank, find gives npos and substr takes the whole line as the verb. "key C-l" splits
  // into "key" and "C-l".
  const std::string_view verb = line.substr(0, space);
  // Typed text keeps its own blanks: only the one after the verb goes.
  const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
  const std::string_view argument = Trim(rest);

  int n[4];
  if (verb == "text") {
    InjectText(rest);
  } else if (verb == "key") {
    if (!RunKey(argument)) Write("error: unknown key " + std::string(argument) + "\n");
  } else if ((verb == "click" || verb == "rclick" || verb == "dclick") &&
             ReadInts(argument, n, 2)) {
    if (verb == "dclick") {
      InjectDoubleClick(n[0], n[1]);
    } else {
      InjectClick(n[0], n[1], verb == "click" ? MouseButton::kLeft : MouseButton::kRight);
    }
  } else if (verb == "drag" && ReadInts(argument, n, 4)) {
    InjectDrag(n[0], n[1], n[2], n[3]);
  } else if (verb == "screen") {
    std::string out;
    for (std::string row : ScreenLines()) {
      while (!row.empty() && row.back() == ' ') row.pop_back();
      out += row;
      out += '\n';
    }
    out += "@end\n";
    Write(out);
  } else if (verb == "beeps") {
    Write("beeps " + std::to_string(BeepCount()) + "\n");
  } else if (!command_ || !command_(verb, argument)) {
    Write("error: unknown command " + std::string(line) + "\n");
  }
}

// Strips the modifier prefixes, then tries a single letter or digit, a function key and the named
// keys in that order. False makes RunLine report the key as unknown.
bool BatchDisplay::RunKey(std::string_view name) {
  uint8_t mods = display::kModNone;
  for (;;) {
    // Prefixes add up, as in "C-S-a". The size test leaves at least one character for the key
    // itself.
    if (name.size() > 2 && name[1] == '-' && (name[0] == 'C' || name[0] == 'A' || name[0] == 'S')) {
      mods |= name[0] == 'C'   ? display::kModCtrl
              : name[0] == 'A' ? display::kModAlt
                               : display::kModShift;
      name.remove_prefix(2);
      continue;
    }
    break;
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    const uint16_t vk = static_cast<uint16_t>(std::toupper(c));
    uint8_t ch =
        static_cast<uint8_t>((mods & display::kModShift) ? std::toupper(c) : std::tolower(c));
    // Ctrl+letter types the control character the accelerators name.
    if ((mods & display::kModCtrl) && std::isalpha(c)) ch = static_cast<uint8_t>(vk & 0x1F);
    InjectKey(vk, ch, mods);
    return true;
  }
  // A lone "F" was already taken as a letter above. "F5" gives kVkF1 + 4, while "F13" falls
  // through and ends as unknown.
  if (name.size() >= 2 && name[0] == 'F') {
    int number = 0;
    if (ReadInts(name.substr(1), &number, 1) && number >= 1 && number <= 12) {
      InjectKey(static_cast<uint16_t>(display::kVkF1 + number - 1), 0, mods);
      return true;
    }
  }
  // Names must match exactly, including case: "enter" is not found.
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) {
      InjectKey(key.vk, key.ch, mods);
      return true;
    }
  }
  return false;
}

// A pipe may accept only part of the text, so the rest is written in further rounds; on an error
// it is dropped without a report.
void BatchDisplay::Write(std::string_view text) const {
  while (!text.empty()) {
    const ssize_t n = ::write(outputFd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace shell
