// What the control, dialog and message box tests share: a headless window
// system with its automation helper, a dialog procedure that records the
// commands it gets, and ways to read screen cells.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "display/HeadlessDisplay.h"
#include "win/Automation.h"
#include "win/Controls.h"
#include "win/Dialog.h"
#include "win/DialogTemplate.h"
#include "win/MessageBox.h"
#include "win/Windows.h"

namespace win::testing {

// One WM_COMMAND as the dialog saw it.
struct Command {
  int id;
  int code;
  bool operator==(const Command&) const = default;
};

// Handed to RecordingProc through the init parameter.
struct Recorder {
  std::vector<Command> commands;
  // BN_CLICKED of these ids ends the dialog with the id.
  std::vector<int> endOn{IDOK, IDCANCEL};
  int inits = 0;

  int Clicks(int id) const {
    int n = 0;
    for (const Command& c : commands) n += c.id == id && c.code == BN_CLICKED;
    return n;
  }
};

inline INT_PTR RecordingProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetProp(dialog, "Recorder", reinterpret_cast<HANDLE>(lParam));
    if (auto* r = reinterpret_cast<Recorder*>(lParam)) ++r->inits;
    return TRUE;
  }
  auto* r = static_cast<Recorder*>(GetProp(dialog, "Recorder"));
  if (msg == WM_COMMAND && r) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    r->commands.push_back({id, code});
    if (code == BN_CLICKED) {
      for (int end : r->endOn) {
        if (end == id) EndDialog(dialog, id);
      }
    }
    return TRUE;
  }
  return FALSE;
}

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() : display_(100, 30), system_(display_), automation_(system_, display_) {}
  void SetUp() override { ClearDialogTemplates(); }
  void TearDown() override { ClearDialogTemplates(); }

  // A modeless dialog, shown, with the dialog keyboard served for it by
  // the message filter (the framework's pre-processing does it in the
  // program).
  HWND OpenModeless(const DialogTemplate& t, Recorder* recorder, HWND owner = nullptr) {
    DialogTemplate shown = t;
    shown.style |= WS_VISIBLE;
    HWND dialog = CreateDialogIndirectParam(nullptr, &shown, owner, RecordingProc,
                                            reinterpret_cast<LPARAM>(recorder));
    modeless_ = dialog;
    system_.SetMessageFilter([this](MSG& msg) {
      return IsWindow(modeless_) && IsDialogMessage(modeless_, &msg) != FALSE;
    });
    automation_.RunUntilIdle();
    return dialog;
  }

  // Runs the template modally; each step gets the dialog and runs when the
  // modal loop waits for input.
  INT_PTR RunModal(const DialogTemplate& t, Recorder* recorder,
                   std::vector<std::function<void(HWND)>> steps, HWND owner = nullptr) {
    RegisterDialogTemplate(t);
    for (auto& step : steps) {
      automation_.WhenIdle([this, name = t.name, step = std::move(step)] {
        step(automation_.FindByResourceName(name));
      });
    }
    return DialogBoxParam(nullptr, t.name.c_str(), owner, RecordingProc,
                          reinterpret_cast<LPARAM>(recorder));
  }

  // The text of n screen cells from (x, y), characters outside ASCII as '?'.
  std::string Cells(int x, int y, int n) {
    automation_.RunUntilIdle();
    const display::ScreenBuffer& s = display_.Shown();
    std::string out;
    for (int i = 0; i < n && s.Contains(x + i, y); ++i) {
      const char32_t ch = s.At(x + i, y).ch;
      out += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return out;
  }
  const display::Cell& CellAt(int x, int y) { return display_.Shown().At(x, y); }

  // The screen cell of a point in a window's client area.
  POINT ClientCell(HWND hwnd, int cx = 0, int cy = 0) {
    POINT p{0, 0};
    ClientToScreen(hwnd, &p);
    return POINT{p.x / kCellWidth + cx, p.y / kCellHeight + cy};
  }

  std::string Text(HWND dialog, int id) { return GetWindowTextString(GetDlgItem(dialog, id)); }
  int FocusId() { return GetDlgCtrlID(GetFocus()); }

  display::HeadlessDisplay display_;
  WindowSystem system_;
  Automation automation_;
  HWND modeless_ = nullptr;
};

// A dialog with a caption and a frame, sized in dialog units.
inline DialogTemplate MakeDialog(std::string name, int cx, int cy,
                                 std::vector<DialogItemTemplate> items) {
  DialogTemplate t;
  t.name = std::move(name);
  t.caption = "Test";
  t.cx = cx;
  t.cy = cy;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.items = std::move(items);
  return t;
}

}  // namespace win::testing
