// A window system on a small headless screen, with helpers to register a
// test window class whose procedure records messages and hands them to a
// per-test handler.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/HeadlessDisplay.h"
#include "win/Automation.h"
#include "win/Windows.h"

namespace wintest {

using namespace win;

// Runs a window system over a headless screen of 40 by 12 cells and records what its test windows
// are sent. Proc is static, so it finds the running test through Current(), stores the message in
// seen_, offers it to handler_ and falls back to DefWindowProc when that declines. Messages and
// Count search the record, while Row, Cells and CellAt read the shown screen after a call to
// bot_.ScreenText(). Tests usually clear seen_ after their setup, so that only the later messages
// count.
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

class WinCoreTest : public ::testing::Test {
 protected:
  WinCoreTest() : display_(40, 12), system_(display_), bot_(system_, display_) {
    Current() = this;
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &WinCoreTest::Proc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Probe";
    RegisterClass(&wc);
    wc.style = 0;
    wc.lpszClassName = "PlainProbe";
    RegisterClass(&wc);
  }
  // seen_ and handler_ are destroyed before system_, so the pointer must be cleared first: a
  // message sent while system_ goes down then skips them and reaches DefWindowProc.
  ~WinCoreTest() override { Current() = nullptr; }

  static WinCoreTest*& Current() {
    static WinCoreTest* current = nullptr;
    return current;
  }

  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    WinCoreTest* t = Current();
    if (t) {
      // Recorded before handler_ runs, so messages that the handler answers itself are in seen_
      // too, and nested ones follow the message that caused them.
      t->seen_.push_back(Seen{h, m, w, l});
      if (t->handler_) {
        LRESULT r = 0;
        if (t->handler_(h, m, w, l, &r)) return r;
      }
    }
    return DefWindowProc(h, m, w, l);
  }

  HWND Top(const char* title, int x, int y, int w, int h, DWORD style = WS_OVERLAPPEDWINDOW) {
    return CreateWindow("Probe", title, style | WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr,
                        nullptr);
  }
  // For a child window the menu argument of CreateWindow carries the id; x and y are pixels in the
  // parent's client area.
  HWND Child(HWND parent, int id, int x, int y, int w, int h, DWORD style = 0,
             const char* cls = "Probe") {
    return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  }

  std::vector<Seen> Messages(HWND h, UINT msg) const {
    std::vector<Seen> out;
    for (const Seen& s : seen_)
      if (s.hwnd == h && s.msg == msg) out.push_back(s);
    return out;
  }
  size_t Count(HWND h, UINT msg) const { return Messages(h, msg).size(); }

  // The UTF-8 text of n cells of row y from column x (all of the rest: n < 0).
  std::string Row(int y, int x = 0, int n = -1) {
    bot_.ScreenText();
    const display::ScreenBuffer& b = display_.Shown();
    std::string out;
    int end = n < 0 ? b.Width() : std::min(b.Width(), x + n);
    for (int i = x; i < end; ++i) {
      char32_t c = b.At(i, y).ch;
      if (c < 0x80) {
        out.push_back(static_cast<char>(c));
      } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      } else {
        // Three bytes carry 4, 6 and 6 bits: U+25A0 becomes E2 96 A0.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
    return out;
  }
  std::u32string Cells(int y) {
    bot_.ScreenText();
    std::u32string out;
    for (int x = 0; x < display_.Shown().Width(); ++x) out.push_back(display_.Shown().At(x, y).ch);
    return out;
  }
  const display::Cell& CellAt(int x, int y) {
    bot_.ScreenText();
    return display_.Shown().At(x, y);
  }

  // The order matters: system_ is built on display_, and bot_ on both.
  display::HeadlessDisplay display_;
  WindowSystem system_;
  Automation bot_;
  std::vector<Seen> seen_;
  // Returns true when it answered the message (result in *r).
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler_;
};

}  // namespace wintest
