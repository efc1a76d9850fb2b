// Draws a few coloured cells on the real terminal and lists every decoded
// input event, numbered, so a test in tmux can type and click and read back
// what arrived. Typed characters collect on the "> " line, where the caret is.
// F5 hands the terminal to a shell that says so and waits for a line, as a
// launched editor would. Ctrl+Q ends it; it then prints one line on the
// restored terminal.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

#include "EventText.h"
#include "display/TerminalDisplay.h"
#include "dos/CharSet.h"

extern "C" char** environ;

namespace {

using display::Cell;
using display::ScreenBuffer;

void Put(ScreenBuffer& s, int x, int y, std::u32string_view text, uint8_t fg, uint8_t bg) {
  for (char32_t ch : text) {
    if (!s.Contains(x, y)) return;
    s.At(x++, y) = Cell{ch, fg, bg, display::kAttrNone};
  }
}

std::u32string Widen(std::string_view ascii) {
  return std::u32string(ascii.begin(), ascii.end());
}

void RunChild(display::TerminalDisplay& term) {
  term.Suspend();
  const char* argv[] = {"/bin/sh", "-c", "echo child has the terminal; read line", nullptr};
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) == 0) {
    int status;
    waitpid(pid, &status, 0);
  }
  term.Resume();
}

}  // namespace

int main() {
  std::string whyNot;
  auto term = display::TerminalDisplay::Open(whyNot);
  if (!term) {
    std::fprintf(stderr, "display_demo: %s\n", whyNot.c_str());
    return 2;
  }
  std::deque<std::string> log;
  std::u32string typed;
  int count = 0;
  bool done = false;
  while (!done) {
    ScreenBuffer screen(term->Width(), term->Height());
    Put(screen, 0, 0, U" display demo (Ctrl+Q ends) ", display::kWhite, display::kDarkBlue);
    for (int c = 0; c < 16; ++c) {
      char label[4];
      std::snprintf(label, sizeof label, " %X ", c);
      Put(screen, c * 3, 1, Widen(label), c == display::kBlack ? display::kWhite : display::kBlack,
          static_cast<uint8_t>(c));
    }
    // Code page 1252 text shown through the terminal's UTF-8.
    std::u32string sample;
    for (unsigned char b : std::string_view("caf\xe9 \x80 \x93ok\x94")) {
      sample += dos::AnsiToUnicode(b);
    }
    Put(screen, 0, 2, sample, display::kBlack, display::kLightGray);
    Put(screen, 0, 3, U"> " + typed, display::kBlack, display::kWhite);
    int row = 5;
    for (const std::string& line : log)
      Put(screen, 0, row++, Widen(line), display::kBlack, display::kLightGray);
    std::string status = "colours: ";
    status += term->Colors() == display::TerminalDisplay::ColorMode::k16  ? "16"
              : term->Colors() == display::TerminalDisplay::ColorMode::k8 ? "8"
                                                                          : "none";
    status += log.empty() ? "  ready" : "  last: " + log.back();
    Put(screen, 0, screen.Height() - 1, Widen(status), display::kWhite, display::kDarkCyan);
    term->Present(screen, 2 + static_cast<int>(typed.size()), 3, true);

    auto ev = term->Poll(-1);
    if (!ev) continue;
    ++count;
    log.push_back("#" + std::to_string(count) + " " + display::EventText(*ev));
    while (static_cast<int>(log.size()) > term->Height() - 7 && !log.empty()) log.pop_front();
    if (ev->kind == display::InputEvent::Kind::kKey) {
      if (ev->vk == 'Q' && (ev->mods & display::kModCtrl)) done = true;
      if (ev->ch >= 0x20 && ev->ch != 0x7F) typed += dos::AnsiToUnicode(ev->ch);
      if (ev->vk == display::kVkBack && !typed.empty()) typed.pop_back();
      if (ev->vk == display::kVkF12) term->Beep();
      if (ev->vk == display::kVkF5) RunChild(*term);
    }
  }
  term.reset();
  std::printf("display demo: terminal restored after %d events\n", count);
  return 0;
}
