// A frame with a menu, an MDI client and an accelerator table on a headless
// window system, for the menu, accelerator and MDI tests. Keys and clicks go
// through the real queue; the frame's message pre-processing (MDI keys, then
// accelerators) runs as a message filter, where an application's loop would
// call it.
//
// The fixture owns the display, the window system and the windows; windows
// die with the window system at the end of each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/HeadlessDisplay.h"
#include "win/Accelerator.h"
#include "win/Automation.h"
#include "win/Mdi.h"
#include "win/Menu.h"
#include "win/Windows.h"

namespace win::testing {

// Command ids of the test menu.
enum : UINT {
  kCmdOpen = 1,
  kCmdSave = 2,  // grayed
  kCmdExit = 3,
  kCmdUndo = 10,
  kCmdCut = 11,
  kCmdCopy = 12,
  kCmdPaste = 13,  // grayed
  kCmdTile = 20,
  kCmdCascade = 21,
  kCmdArrange = 22,
  kCmdHelp = 30,  // a command on the bar itself
  kFirstChildId = 0x7F00,
};

// Positions of the popups in the bar.
constexpr int kFilePopup = 0;
constexpr int kEditPopup = 1;
constexpr int kWindowPopup = 2;

inline MenuTemplate TestMenuTemplate() {
  return MenuTemplate{
      "TESTMENU",
      {
          MenuPopup("&File", {MenuCommand("&Open\tCtrl+O", kCmdOpen),
                              MenuCommand("&Save", kCmdSave, MF_GRAYED), MenuSeparator(),
                              MenuCommand("E&xit\tAlt+F4", kCmdExit)}),
          MenuPopup("&Edit",
                    {MenuCommand("&Undo", kCmdUndo), MenuCommand("Cu&t", kCmdCut),
                     MenuCommand("&Copy", kCmdCopy), MenuCommand("&Paste", kCmdPaste, MF_GRAYED)}),
          MenuPopup("&Window",
                    {MenuCommand("&Tile", kCmdTile), MenuCommand("&Cascade", kCmdCascade),
                     MenuCommand("Arrange &Icons", kCmdArrange)}),
          MenuCommand("&Help", kCmdHelp),
      }};
}

struct Command {
  UINT id;
  WORD code;  // 0 from a menu, 1 from an accelerator
  bool operator==(const Command&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Command& c) {
  return os << "{" << c.id << ", " << c.code << "}";
}

class MenuMdiFixture : public ::testing::Test {
 protected:
  static constexpr int kScreenColumns = 100;
  static constexpr int kScreenRows = 30;

  MenuMdiFixture()
      : display_(kScreenColumns, kScreenRows), system_(display_), auto_(system_, display_) {}

  void SetUp() override {
    current_ = this;
    InstallMenusAndMdi();
    RegisterMenuTemplate(TestMenuTemplate());
    Picture icon;
    icon.rows = {"<##>", "<##>"};
    RegisterIconResource("TESTICON", icon);

    WNDCLASS frame{};
    frame.lpfnWndProc = &FrameProc;
    frame.lpszClassName = "TestFrame";
    RegisterClass(&frame);
    WNDCLASS child{};
    child.lpfnWndProc = &ChildProc;
    child.lpszClassName = "TestChild";
    child.hIcon = LoadIcon(nullptr, "TESTICON");
    child.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&child);
    WNDCLASS plain{};
    plain.lpfnWndProc = &PlainProc;
    plain.lpszClassName = "TestPlain";
    RegisterClass(&plain);

    menu_ = LoadMenu(nullptr, "TESTMENU");
    frame_ = CreateWindow("TestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                          kScreenColumns * kCellWidth, kScreenRows * kCellHeight, nullptr, menu_,
                          nullptr, nullptr);
    CLIENTCREATESTRUCT ccs;
    ccs.hWindowMenu = GetSubMenu(menu_, kWindowPopup);
    ccs.idFirstChild = kFirstChildId;
    RECT rc;
    GetClientRect(frame_, &rc);
    client_ =
        CreateWindow(kMdiClientClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, rc.right,
                     rc.bottom, frame_, reinterpret_cast<HMENU>(UINT_PTR{1}), nullptr, &ccs);
    system_.SetMessageFilter([this](MSG& msg) {
      if (TranslateMDISysAccel(client_, &msg)) return true;
      return accel_ != nullptr && TranslateAccelerator(frame_, accel_, &msg) != FALSE;
    });
    SetActiveWindow(frame_);
    SetFocus(frame_);
    auto_.RunUntilIdle();
  }

  void TearDown() override {
    system_.SetMessageFilter(nullptr);
    current_ = nullptr;
  }

  // ---- Children --------------------------------------------------------------

  HWND NewChild(const char* title, DWORD style = 0, int x = CW_USEDEFAULT, int y = 0,
                int cx = CW_USEDEFAULT, int cy = 0) {
    HWND h = CreateMDIWindow("TestChild", title, style, x, y, cx, cy, client_, nullptr, 0);
    auto_.RunUntilIdle();
    return h;
  }

  HWND Active(BOOL* maximized = nullptr) {
    return reinterpret_cast<HWND>(
        SendMessage(client_, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  }

  // A child's rectangle in the client's coordinates.
  RECT ChildRect(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(client_, &tl);
    ScreenToClient(client_, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
  }

  RECT ClientArea() {
    RECT r;
    GetClientRect(client_, &r);
    return r;
  }

  // The Window menu's items after its own three, as shown.
  std::vector<std::string> WindowList() {
    std::vector<std::string> list;
    HMENU menu = GetSubMenu(menu_, kWindowPopup);
    for (int i = 3; i < GetMenuItemCount(menu); ++i) {
      UINT state = GetMenuState(menu, i, MF_BYPOSITION);
      if (state & MF_SEPARATOR) {
        list.push_back("-");
        continue;
      }
      char text[100];
      GetMenuString(menu, i, text, sizeof text, MF_BYPOSITION);
      std::string item = text;
      if (state & MF_CHECKED) item += " *";
      item += " =" + std::to_string(GetMenuItemID(menu, i) - kFirstChildId);
      list.push_back(item);
    }
    return list;
  }

  // ---- Screen ------------------------------------------------------------------

  // The screen cell row of the frame's menu bar and the column where a
  // title's label begins.
  int BarRow() {
    RECT bar;
    GetMenuBarRect(frame_, &bar);
    return bar.top / kCellHeight;
  }
  int TitleColumn(const std::string& label) {
    int at = ColumnOf(BarRow(), std::u32string(label.begin(), label.end()));
    EXPECT_GE(at, 0) << "no title " << label << " in \"" << auto_.Line(BarRow()) << "\"";
    return at;
  }
  // First screen row whose text holds needle, or -1.
  int RowOf(const std::string& needle) {
    std::vector<std::string> lines = auto_.ScreenLines();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  // Column (in cells) of needle in screen row `row`, or -1.
  int ColumnOf(int row, const std::u32string& needle) {
    std::u32string line;
    for (int x = 0; x < kScreenColumns; ++x) line.push_back(system_.Screen().At(x, row).ch);
    size_t at = line.find(needle);
    return at == std::u32string::npos ? -1 : static_cast<int>(at);
  }
  bool MenuOpen() { return GetMenuTrackingWindow() != nullptr; }

  // ---- Window procedures ---------------------------------------------------------

  static LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MenuMdiFixture* f = current_;
    if (f != nullptr && msg == WM_INITMENUPOPUP && f->onInitPopup_) {
      f->onInitPopup_(reinterpret_cast<HMENU>(wParam));
    }
    if (f != nullptr && msg == WM_COMMAND) {
      f->commands_.push_back(Command{LOWORD(wParam), HIWORD(wParam)});
      switch (LOWORD(wParam)) {
        case kCmdTile:
          SendMessage(f->client_, WM_MDITILE, MDITILE_VERTICAL, 0);
          return 0;
        case kCmdCascade:
          SendMessage(f->client_, WM_MDICASCADE, 0, 0);
          return 0;
        case kCmdArrange:
          SendMessage(f->client_, WM_MDIICONARRANGE, 0, 0);
          return 0;
        default:
          break;
      }
    }
    return DefFrameProc(hwnd, f != nullptr ? f->client_ : nullptr, msg, wParam, lParam);
  }

  static LRESULT ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MenuMdiFixture* f = current_;
    if (f != nullptr) {
      switch (msg) {
        case WM_MDIACTIVATE:
          f->activations_.push_back(
              {hwnd, reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam)});
          break;
        case WM_KEYDOWN:
        case WM_CHAR:
          f->childKeys_.push_back({hwnd, msg, wParam});
          break;
        case WM_CLOSE:
          if (f->refuseClose_ == hwnd) return 0;
          break;
        default:
          break;
      }
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
  }

  // A plain child of the frame that keeps the keys it gets.
  static LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MenuMdiFixture* f = current_;
    if (f != nullptr &&
        (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_SYSCHAR || msg == WM_SYSKEYDOWN)) {
      f->childKeys_.push_back({hwnd, msg, wParam});
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }

  struct Activation {
    HWND to;  // the child that got the message
    HWND losing;
    HWND gaining;
    bool operator==(const Activation&) const = default;
  };
  struct KeySeen {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
  };

  static inline MenuMdiFixture* current_ = nullptr;

  display::HeadlessDisplay display_;
  WindowSystem system_;
  Automation auto_;
  HMENU menu_ = nullptr;
  HWND frame_ = nullptr;
  HWND client_ = nullptr;
  HACCEL accel_ = nullptr;
  HWND refuseClose_ = nullptr;
  std::function<void(HMENU)> onInitPopup_;
  std::vector<Command> commands_;
  std::vector<Activation> activations_;
  std::vector<KeySeen> childKeys_;
};

}  // namespace win::testing
