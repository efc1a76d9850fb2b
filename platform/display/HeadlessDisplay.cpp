/*
 * Input and output are held in memory here: the Inject calls build events that pass through Push
 * into one queue, and Poll takes them out from the front. Present copies the composited buffer
 * into shown_, from which Line, ScreenLines and ScreenText later read text. Time is the counter
 * now_, moved by the click and drag helpers and by waits that find nothing, so event times depend
 * on the order of calls and not on real time.
 */
#include "display/HeadlessDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace display {
namespace {

// Consecutive waits with nothing to hand out after which the program is
// taken to be stuck waiting for input a test never scripted.
constexpr int kMaxEmptyWaits = 5000;

// The lead byte carries the top bits and each following byte six more. U+20AC takes the three-byte
// branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, giving E2 82 AC.
void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

HeadlessDisplay::HeadlessDisplay(int width, int height)
    : width_(width), height_(height), shown_(width, height) {}

void HeadlessDisplay::Present(const ScreenBuffer& screen, int caretX, int caretY,
                              bool caretVisible) {
  ++presents_;
  // At does not check bounds, so the copy must match the buffer before the loop. Resizing also
  // resets it to default cells, so after a size change lastChanged_ counts just the cells that
  // differ from a default one.
  if (shown_.Width() != screen.Width() || shown_.Height() != screen.Height())
    shown_.Resize(screen.Width(), screen.Height());
  lastChanged_ = 0;
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x)
      if (!(shown_.At(x, y) == screen.At(x, y))) {
        shown_.At(x, y) = screen.At(x, y);
        ++lastChanged_;
      }
  caretX_ = caretX;
  caretY_ = caretY;
  caretVisible_ = caretVisible;
}

std::optional<InputEvent> HeadlessDisplay::Poll(int timeoutMs) {
  // With a timeout of zero or less an empty queue returns at once: no idle handler, no clock
  // movement, no empty wait counted.
  if (queue_.empty() && timeoutMs > 0) {
    if (idle_) idle_();
    // Tested again because the idle handler may have injected input, which is then returned below
    // without moving the clock.
    if (queue_.empty()) {
      now_ += static_cast<uint32_t>(timeoutMs);
      if (++emptyWaits_ > kMaxEmptyWaits) {
        std::fprintf(stderr,
                     "HeadlessDisplay: the program keeps waiting for input that never comes\n");
        std::abort();
      }
    }
  }
  if (queue_.empty()) return std::nullopt;
  // Delivering an event restarts the count, so only an unbroken run of waits can reach the limit.
  emptyWaits_ = 0;
  InputEvent e = queue_.front();
  queue_.pop_front();
  return e;
}

void HeadlessDisplay::Push(InputEvent e) {
  // Replaces whatever time the caller set; moving the clock later leaves queued events as they
  // are.
  e.timeMs = now_;
  queue_.push_back(e);
}

void HeadlessDisplay::InjectKey(uint16_t vk, uint8_t ch, uint8_t mods) {
  InputEvent e;
  e.kind = InputEvent::Kind::kKey;
  e.vk = vk;
  e.ch = ch;
  e.mods = mods;
  Push(e);
}

// Both 'a' and 'A' give vk 0x41, told apart by ch and the shift modifier. A line feed is delivered
// as '\r', so "\r\n" makes two Return keys.
void HeadlessDisplay::InjectText(std::string_view text) {
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    uint16_t vk = 0;
    uint8_t mods = kModNone;
    if (u >= 'a' && u <= 'z') {
      vk = static_cast<uint16_t>(u - 'a' + 'A');
    } else if (u >= 'A' && u <= 'Z') {
      vk = u;
      mods = kModShift;
    } else if (u >= '0' && u <= '9') {
      vk = u;
    } else if (u == '\r' || u == '\n') {
      vk = kVkReturn;
      u = '\r';
    } else if (u == '\t') {
      vk = kVkTab;
    } else if (u == 27) {
      vk = kVkEscape;
    } else if (u == 8) {
      vk = kVkBack;
    } else if (u == ' ') {
      vk = kVkSpace;
    }
    InjectKey(vk, u, mods);
  }
}

void HeadlessDisplay::PushPointer(InputEvent::Kind kind, int x, int y, MouseButton b,
                                  uint8_t mods) {
  InputEvent e;
  e.kind = kind;
  e.button = b;
  e.x = x;
  e.y = y;
  e.mods = mods;
  Push(e);
}

void HeadlessDisplay::InjectPress(int x, int y, MouseButton b, uint8_t mods) {
  PushPointer(InputEvent::Kind::kMousePress, x, y, b, mods);
}

void HeadlessDisplay::InjectRelease(int x, int y, MouseButton b, uint8_t mods) {
  PushPointer(InputEvent::Kind::kMouseRelease, x, y, b, mods);
}

void HeadlessDisplay::InjectMove(int x, int y, uint8_t mods) {
  PushPointer(InputEvent::Kind::kMouseMove, x, y, MouseButton::kNone, mods);
}

void HeadlessDisplay::InjectClick(int x, int y, MouseButton b, uint8_t mods) {
  now_ += 500;
  InjectPress(x, y, b, mods);
  now_ += 10;
  InjectRelease(x, y, b, mods);
}

void HeadlessDisplay::InjectDoubleClick(int x, int y) {
  InjectClick(x, y);
  now_ += 40;
  InjectPress(x, y);
  now_ += 10;
  InjectRelease(x, y);
}

void HeadlessDisplay::InjectDrag(int x0, int y0, int x1, int y1) {
  now_ += 500;
  InjectPress(x0, y0);
  // The longer axis sets the number of moves, and none are made if both ends are equal. From (0,0)
  // to (4,2) the four moves are (1,0), (2,1), (3,1), (4,2); multiplying before dividing makes the
  // last one land on the end.
  int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 1; i <= steps; ++i) {
    now_ += 10;
    InjectMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
  }
  now_ += 10;
  InjectRelease(x1, y1);
}

void HeadlessDisplay::InjectWheel(int x, int y, int delta) {
  InputEvent e;
  e.kind = InputEvent::Kind::kWheel;
  e.x = x;
  e.y = y;
  e.wheel = delta;
  Push(e);
}

void HeadlessDisplay::InjectResize(int width, int height) {
  // Width and Height change before the event is polled, while shown_ keeps its old size until the
  // next Present.
  width_ = width;
  height_ = height;
  InputEvent e;
  e.kind = InputEvent::Kind::kResize;
  e.x = width;
  e.y = height;
  Push(e);
}

std::string HeadlessDisplay::Line(int row) const {
  std::string out;
  if (row < 0 || row >= shown_.Height()) return out;
  for (int x = 0; x < shown_.Width(); ++x) AppendUtf8(shown_.At(x, row).ch, &out);
  return out;
}

std::vector<std::string> HeadlessDisplay::ScreenLines() const {
  std::vector<std::string> lines;
  for (int y = 0; y < shown_.Height(); ++y) lines.push_back(Line(y));
  return lines;
}

std::string HeadlessDisplay::ScreenText() const {
  std::string out;
  for (int y = 0; y < shown_.Height(); ++y) {
    // Written before each row but the first, so the text has no trailing newline.
    if (y) out.push_back('\n');
    out += Line(y);
  }
  return out;
}

}  // namespace display
