// A headless screen with its window system, an application and a shown
// frame window, for tests that drive a command's modeless dialogs through
// the real message queue (Log Disk(s), the maintenance dialogs). Mixed into
// a gtest fixture: the fixture's SetUp calls ShowFrame and its TearDown
// HideFrame. The application owns the frame; the fixture owns all of it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/HeadlessDisplay.h"
#include "owl/Application.h"
#include "owl/Window.h"
#include "resources/Resources.h"
#include "services/AppState.h"
#include "win/Automation.h"
#include "win/Windows.h"

namespace logging::testing {

class DialogScreen {
 protected:
  explicit DialogScreen(const char* appName) : app_{appName, nullptr, nullptr, "", win::SW_SHOW} {}

  // Registers the resources, shows the frame and routes the keyboard of
  // modeless dialogs through the application, in a routine's pump as in
  // the test's own runs.
  void ShowFrame() {
    resources::RegisterResources();
    frame_ = app_.MakeWindow(std::make_unique<owl::TWindow>(nullptr, "Frame"));
    ASSERT_NE(frame_, nullptr);
    win::ShowWindow(frame_->HWindow, win::SW_SHOW);
    services::SetMessagePreProcessor(
        [](win::MSG* msg) { return owl::TApplication::Current()->ProcessAppMsg(*msg); });
    auto_.SetPreprocessor([this](win::MSG* msg) { return app_.ProcessAppMsg(*msg); });
    auto_.RunUntilIdle();
  }
  void HideFrame() { services::SetMessagePreProcessor(nullptr); }

  // The open dialog made from resource name, or null.
  win::HWND Find(const char* name) const { return auto_.FindByResourceName(name); }
  std::string Field(const char* dialog, int id) {
    return auto_.GetText(auto_.FindById(Find(dialog), id));
  }
  bool Visible(const char* dialog, int id) {
    return win::IsWindowVisible(auto_.FindById(Find(dialog), id));
  }
  // Queues a click on a control: the first pump of the routine takes it.
  void QueueClick(const char* dialog, int id) {
    win::RECT box = auto_.CellBox(auto_.FindById(Find(dialog), id));
    screen_.InjectClick((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  }

  display::HeadlessDisplay screen_{120, 40};
  win::WindowSystem windows_{screen_};
  win::Automation auto_{windows_, screen_};
  owl::TApplication app_;
  owl::TWindowsObject* frame_ = nullptr;
};

}  // namespace logging::testing
