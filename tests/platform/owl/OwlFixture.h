// A headless window system with an application object, for framework tests.
//
// The fixture owns everything; members are destroyed in reverse order, so
// the application (and every window it owns) goes before the window system.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "display/HeadlessDisplay.h"
#include "owl/Application.h"
#include "win/Automation.h"
#include "win/Dialog.h"
#include "win/DialogTemplate.h"
#include "win/Kernel.h"
#include "win/Windows.h"

class OwlTest : public ::testing::Test {
 protected:
  ~OwlTest() override { win::ClearDialogTemplates(); }

  // Takes and dispatches messages through the application's pre-processing,
  // as a long operation's pump does; never waits.
  int Pump() {
    int taken = 0;
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      ++taken;
      if (app.ProcessAppMsg(msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    return taken;
  }

  // A left click at the centre of a window, queued but not yet taken.
  void QueueClick(win::HWND hwnd) {
    win::RECT box = automation.CellBox(hwnd);
    display.InjectClick((box.left + box.right - 1) / 2, (box.top + box.bottom - 1) / 2);
  }

  display::HeadlessDisplay display{100, 30};
  win::WindowSystem system{display};
  win::Automation automation{system, display};
  owl::TApplication app{"OwlTest", win::GetModuleHandle(nullptr), nullptr, "", win::SW_SHOW};
};
