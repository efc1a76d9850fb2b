// A running program in the test process: a temporary folder as the current
// directory (with its own profile, drive C and runtime folder), then the
// headless screen, the real window system, the application with its main
// frame, and the catalogue opened by the real start-up steps.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "display/HeadlessDisplay.h"
#include "resources/Resources.h"
#include "services/AppState.h"
#include "shell/CatalogApp.h"
#include "shell/MainFrame.h"
#include "shell/StartUp.h"
#include "support/TempFolder.h"
#include "win/Automation.h"
#include "win/Help.h"
#include "win/Windows.h"

namespace shell_test {

// A fresh folder that is the current directory while the object lives, with
// a profile that maps drive C to its "disk" subfolder and a private runtime
// folder for the single-instance registry.
class TempFolder {
 public:
  TempFolder() {
    path_ = folder_.Path();
    std::filesystem::create_directories(path_ / "disk");
    std::filesystem::create_directories(path_ / "run");
    std::filesystem::permissions(path_ / "run", std::filesystem::perms::owner_all);
    std::ofstream(path_ / "profile.ini") << "[Drives]\nC=" << (path_ / "disk").string() << "\n";
    std::filesystem::create_directories(path_ / "cwd");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_ / "cwd");
    setenv("FERROW_PROFILE", (path_ / "profile.ini").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (path_ / "run").c_str(), 1);
  }
  ~TempFolder() { std::filesystem::current_path(previous_); }
  const std::filesystem::path& Path() const { return path_; }
  // The program's current directory.
  std::filesystem::path Cwd() const { return path_ / "cwd"; }

 private:
  testsupport::TempFolder folder_{"ferrow-shell"};
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

class ShellFixture : public ::testing::Test {
 public:
  // Without a folder of its own it runs in the current directory and
  // environment as they are.
  explicit ShellFixture(bool ownFolder = true) {
    if (ownFolder) folder.emplace();
    resources::RegisterResources();
    win::SetHelpFile("FERROW.HLP", resources::HelpFilePath());
    app = std::make_unique<shell::CatalogApp>(win::GetModuleHandle(nullptr), nullptr, "",
                                              win::SW_SHOWNORMAL);
    shell::StartCatalogue();
    app->InitInstance();
    frame = static_cast<shell::MainFrame*>(app->MainWindow.get());
    automation.SetPreprocessor([](win::MSG* msg) { return shell::TheApp->ProcessAppMsg(*msg); });
    Run();
  }
  ~ShellFixture() override {
    app.reset();
    shell::ShutDownCatalogue();
  }

  // Runs the queue until idle and frees closed windows, as the loop does.
  void Run() {
    automation.RunUntilIdle();
    app->FreeClosedWindows();
  }
  void Post(win::UINT command) { win::PostMessage(frame->HWindow, win::WM_COMMAND, command, 0); }
  // Dispatches what is waiting as a long operation's pump does.
  void PumpAsALongOperation() {
    services::PumpMessages();
    app->FreeClosedWindows();
  }
  // Makes a result window (the frame's child creation, as searches use it).
  owl::TWindowsObject* OpenResultWindow() {
    owl::TWindowsObject* child = frame->CreateChild();
    Run();
    return child;
  }
  size_t ResultWindows() const { return frame->MDIChildren().size(); }

  std::optional<TempFolder> folder;
  display::HeadlessDisplay display{80, 25};
  win::WindowSystem system{display};
  win::Automation automation{system, display};
  std::unique_ptr<shell::CatalogApp> app;
  shell::MainFrame* frame = nullptr;
};

}  // namespace shell_test
