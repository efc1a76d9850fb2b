#include "display/TerminalDisplay.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "display/TerminationSignals.h"

#define NCURSES_WIDECHAR 1
#include <ncurses.h>
#include <term.h>

namespace display {
namespace {

// Any-motion tracking (so a drag reports movement) with SGR coordinates.
constexpr char kMouseOn[] = "\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l";

// Shared with the signal handlers, hence plain globals.
SCREEN* gScreen = nullptr;
volatile sig_atomic_t gActive = 0;   // the terminal is in our modes
volatile sig_atomic_t gResized = 0;  // SIGWINCH seen, not yet reported
// Written after endwin by terminals that have no alternate screen to go back
// from, so the program's screen is not left behind (empty: nothing to write).
char gClearOnExit[64] = {};
int gWakeRead = -1;
int gWakeWrite = -1;
bool gOpen = false;  // a TerminalDisplay exists
bool gAtExitHooked = false;

constexpr int kFatalSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                 SIGSEGV, SIGBUS,  SIGFPE, SIGABRT};
struct sigaction gOldFatal[std::size(kFatalSignals)];
struct sigaction gOldWinch;

void WriteAll(const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

// Leaves the terminal as the shell expects it. Safe to call twice.
void RestoreTerminal() {
  if (!gActive) return;
  gActive = 0;
  WriteAll(kMouseOff, sizeof kMouseOff - 1);
  endwin();
  WriteAll(gClearOnExit, std::strlen(gClearOnExit));
}

// Puts the terminal right, then lets the signal do what it did before we
// came (end the process, or a sanitizer's report), once the handler returns.
void OnFatalSignal(int sig) {
  RestoreTerminal();
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] == sig) sigaction(sig, &gOldFatal[i], nullptr);
  }
  raise(sig);
}

void OnWinch(int) {
  int saved = errno;
  gResized = 1;
  if (gWakeWrite >= 0) {
    [[maybe_unused]] ssize_t n = write(gWakeWrite, "w", 1);
  }
  errno = saved;
}

// Called before the terminal library starts, which puts in handlers of its
// own: ours replace those, and the ones saved here are what we give back.
void SaveHandlers() {
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], nullptr, &gOldFatal[i]);
  }
  sigaction(SIGWINCH, nullptr, &gOldWinch);
}

void InstallHandlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnFatalSignal;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    // An ignored signal (nohup) ends nothing, so it stays ignored.
    if (gOldFatal[i].sa_handler == SIG_IGN) {
      sigaction(kFatalSignals[i], &gOldFatal[i], nullptr);
    } else {
      sigaction(kFatalSignals[i], &sa, nullptr);
    }
  }
  sa.sa_handler = OnWinch;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
}

void RemoveHandlers() {
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &gOldFatal[i], nullptr);
  }
  sigaction(SIGWINCH, &gOldWinch, nullptr);
}

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// A terminfo string capability, or null when the terminal has none.
const char* Capability(const char* name) {
  char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0' ? nullptr
                                                                                    : value;
}

// What the full screen needs of a terminal type: a known type that can put
// the cursor anywhere. Asked before the terminal library starts, so a type it
// cannot drive is refused without a byte written to the terminal.
bool CanDrive() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  const bool addressable = Capability("cup") != nullptr;
  del_curterm(cur_term);
  return addressable;
}

// A terminal without an alternate screen keeps what was drawn on it after
// endwin; clearing it is the nearest to how it was found.
void NoteHowToLeave() {
  gClearOnExit[0] = '\0';
  if (Capability("smcup") != nullptr) return;
  const char* clear = Capability("clear");
  if (clear == nullptr) return;
  // Written as it stands, without the library's help, so its padding marks
  // ("$<50>") are left out: the terminals that ask for them are long gone.
  size_t n = 0;
  for (const char* c = clear; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = std::strchr(c, '>');
      if (end != nullptr) {
        c = end;
        continue;
      }
    }
    if (n + 1 >= sizeof gClearOnExit) {
      n = 0;
      break;
    }
    gClearOnExit[n++] = *c;
  }
  gClearOnExit[n] = '\0';
}

// Cell.h's palette is ordered as the terminal's: black, red, green, yellow,
// blue, magenta, cyan, white, then the bright eight.
bool IsBright(int color) {
  return color >= 8;
}

// For attribute-only terminals: the program draws dark text on light
// backgrounds, so a dark background marks a selection or a title.
bool IsDarkBackground(int color) {
  switch (color) {
    case kLightGray:
    case kWhite:
    case kYellow:
    case kCyan:
    case kGreen:
      return false;
    default:
      return true;
  }
}

// What a cell may show: one column wide and printable, else a stand-in.
wchar_t Printable(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return L' ';
  if (ch < 0x7F) return static_cast<wchar_t>(ch);
  wchar_t wc = static_cast<wchar_t>(ch);
  return wcwidth(wc) == 1 ? wc : L'?';
}

using Clock = std::chrono::steady_clock;
const Clock::time_point kEpoch = Clock::now();

}  // namespace

std::unique_ptr<TerminalDisplay> TerminalDisplay::Open(std::string& whyNot) {
  if (gOpen) {
    whyNot = "the terminal is already in use";
    return nullptr;
  }
  std::unique_ptr<TerminalDisplay> d(new TerminalDisplay());
  if (!d->Start(whyNot)) return nullptr;
  return d;
}

bool TerminalDisplay::Start(std::string& whyNot) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    whyNot = "standard input and output are not a terminal";
    return false;
  }
  // Cells hold Unicode and typed text is decoded as UTF-8, so the terminal
  // is driven in UTF-8 even when the environment names no such locale.
  std::setlocale(LC_ALL, "");
  if (!Utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    whyNot = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  SaveHandlers();
  gScreen = CanDrive() ? newterm(nullptr, stdout, stdin) : nullptr;
  if (!gScreen) {
    RemoveHandlers();
    close(pipeFds[0]);
    close(pipeFds[1]);
    const char* term = std::getenv("TERM");
    whyNot = std::string("cannot drive the terminal type \"") + (term ? term : "") + "\"";
    return false;
  }
  NoteHowToLeave();
  gOpen = true;
  gActive = 1;
  gWakeRead = pipeFds[0];
  gWakeWrite = pipeFds[1];
  if (!gAtExitHooked) {
    std::atexit(RestoreTerminal);
    gAtExitHooked = true;
  }
  InstallHandlers();
  SetEmergencyRestore(RestoreTerminal);

  raw();
  noecho();
  nonl();  // Enter arrives as CR
  meta(stdscr, TRUE);
  keypad(stdscr, FALSE);  // escape sequences are decoded by TerminalInput
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  typeahead(-1);  // never cut an update short because keys are waiting

  if (has_colors() && start_color() == OK) {
    colorMode_ = COLORS >= 16 ? ColorMode::k16 : ColorMode::k8;
  } else {
    colorMode_ = ColorMode::kMono;
  }
  width_ = COLS;
  height_ = LINES;
  curs_set(0);
  cursorState_ = 0;
  refresh();
  WriteAll(kMouseOn, sizeof kMouseOn - 1);
  lastReadMs_ = NowMs();
  return true;
}

TerminalDisplay::~TerminalDisplay() {
  SetEmergencyRestore(nullptr);
  RestoreTerminal();
  RemoveHandlers();
  if (gScreen) {
    delscreen(gScreen);
    gScreen = nullptr;
  }
  close(gWakeRead);
  close(gWakeWrite);
  gWakeRead = gWakeWrite = -1;
  gOpen = false;
}

uint32_t TerminalDisplay::NowMs() const {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - kEpoch).count());
}

int TerminalDisplay::PairFor(int fg, int bg) {
  short& pair = pairs_[fg * 16 + bg];
  if (pair == 0) {
    if (nextPair_ < COLOR_PAIRS && init_pair(static_cast<short>(nextPair_), fg, bg) == OK) {
      pair = static_cast<short>(nextPair_++);
    } else if (fg >= 8 || bg >= 8) {
      pair = static_cast<short>(PairFor(fg & 7, bg & 7));  // out of pairs: nearest dark pair
    } else {
      return 0;
    }
  }
  return pair;
}

void TerminalDisplay::DrawCell(int x, int y, const Cell& cell) {
  attr_t attrs = A_NORMAL;
  if (cell.attr & kAttrBold) attrs |= A_BOLD;
  if (cell.attr & kAttrUnderline) attrs |= A_UNDERLINE;
  if (cell.attr & kAttrReverse) attrs |= A_REVERSE;
  int fg = cell.fg & 15;
  int bg = cell.bg & 15;
  short pair = 0;
  switch (colorMode_) {
    case ColorMode::k16:
      pair = static_cast<short>(PairFor(fg, bg));
      break;
    case ColorMode::k8:
      if (IsBright(fg)) attrs |= A_BOLD;
      pair = static_cast<short>(PairFor(fg & 7, bg & 7));
      break;
    case ColorMode::kMono:
      if (IsDarkBackground(bg)) attrs ^= A_REVERSE;
      if (fg != kBlack && fg != kWhite && fg != kLightGray && fg != kDarkGray) attrs |= A_BOLD;
      if (fg == kDarkGray && !IsDarkBackground(bg)) attrs |= A_DIM;
      break;
  }
  wchar_t text[2] = {Printable(cell.ch), L'\0'};
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvadd_wch(y, x, &cc);  // the last cell of the screen reports ERR but is drawn
}

void TerminalDisplay::Present(const ScreenBuffer& screen, int caretX, int caretY,
                              bool caretVisible) {
  if (suspended_) return;
  if (shown_.Width() != screen.Width() || shown_.Height() != screen.Height()) {
    shown_.Resize(screen.Width(), screen.Height());
    repaintAll_ = true;
  }
  if (repaintAll_) erase();  // also blanks what lies outside the buffer
  int w = std::min(screen.Width(), width_);
  int h = std::min(screen.Height(), height_);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Cell& cell = screen.At(x, y);
      Cell& was = shown_.At(x, y);
      if (!repaintAll_ && was == cell) continue;
      DrawCell(x, y, cell);
      was = cell;
    }
  }
  repaintAll_ = false;
  bool showCaret = caretVisible && caretX >= 0 && caretY >= 0 && caretX < w && caretY < h;
  int state = showCaret ? 1 : 0;
  if (state != cursorState_) {
    curs_set(state);
    cursorState_ = state;
  }
  if (showCaret) move(caretY, caretX);
  refresh();
}

std::optional<InputEvent> TerminalDisplay::TakeResize() {
  if (!gResized) return std::nullopt;
  gResized = 0;
  struct winsize ws;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
  if (COLS == width_ && LINES == height_) return std::nullopt;
  width_ = COLS;
  height_ = LINES;
  repaintAll_ = true;
  InputEvent ev;
  ev.kind = InputEvent::Kind::kResize;
  ev.x = width_;
  ev.y = height_;
  ev.timeMs = NowMs();
  return ev;
}

void TerminalDisplay::ReadInput(uint32_t now) {
  char buf[4096];
  ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
  if (n > 0) {
    input_.Feed(std::string_view(buf, static_cast<size_t>(n)), now);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    inputClosed_ = true;  // the terminal went away; stop polling it
  }
}

std::optional<InputEvent> TerminalDisplay::Poll(int timeoutMs) {
  uint32_t now = NowMs();
  if (suspended_) {
    // The terminal belongs to another program: do not read its keys.
    if (timeoutMs != 0) poll(nullptr, 0, timeoutMs < 0 ? 100 : timeoutMs);
    return std::nullopt;
  }
  if (auto ev = TakeResize()) return ev;
  if (auto ev = input_.Next(now)) return ev;
  if (timeoutMs == 0 && !input_.HasPending() && now - lastReadMs_ < kPollIntervalMs) {
    return std::nullopt;
  }
  const uint32_t start = now;
  for (;;) {
    int wait = timeoutMs < 0
                   ? -1
                   : static_cast<int>(std::max<int64_t>(0, int64_t{timeoutMs} - (now - start)));
    int pending = input_.WaitMs(now);
    if (pending >= 0 && (wait < 0 || pending < wait)) wait = pending;
    if (inputClosed_ && wait < 0) wait = 100;
    struct pollfd fds[2] = {{inputClosed_ ? -1 : STDIN_FILENO, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
    int n = poll(fds, 2, wait);
    lastReadMs_ = now = NowMs();
    if (n > 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (read(gWakeRead, drain, sizeof drain) > 0) {
      }
    }
    if (auto ev = TakeResize()) return ev;
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) ReadInput(now);
    if (auto ev = input_.Next(now)) return ev;
    if (timeoutMs >= 0 && now - start >= static_cast<uint32_t>(timeoutMs)) return std::nullopt;
  }
}

void TerminalDisplay::Beep() {
  beep();
}

void TerminalDisplay::Suspend() {
  if (suspended_) return;
  suspended_ = true;
  def_prog_mode();
  RestoreTerminal();
}

void TerminalDisplay::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  reset_prog_mode();
  gActive = 1;
  WriteAll(kMouseOn, sizeof kMouseOn - 1);
  gResized = 1;  // the size may have changed while another program ran
  cursorState_ = -1;
  clearok(curscr, TRUE);
  repaintAll_ = true;
  refresh();
}

void TerminalDisplay::SetClipboard(std::string_view text) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string request = "\033]52;c;";
  for (size_t i = 0; i < text.size(); i += 3) {
    const size_t n = std::min<size_t>(3, text.size() - i);
    uint32_t bits = 0;
    for (size_t k = 0; k < 3; ++k) {
      bits = (bits << 8) | (k < n ? static_cast<unsigned char>(text[i + k]) : 0u);
    }
    for (size_t k = 0; k < 4; ++k) {
      request.push_back(k <= n ? kDigits[(bits >> (18 - 6 * k)) & 0x3F] : '=');
    }
  }
  request += "\a";
  if (!suspended_) WriteAll(request.data(), request.size());
}

}  // namespace display
