// The application object "FerrowApp": the framework's application with the
// program's main window (a MainFrame titled "Ferrow" with the menu "MAIN")
// and the accelerator table "FERROW".
//
// One CatalogApp exists per run; whoever constructs it owns it and TheApp
// points at it while it lives. The application owns the main window.
#pragma once

#include <functional>
#include <string_view>

#include "owl/Application.h"
#include "win/Types.h"

namespace shell {

// The application object alive now (the pump pre-processes through it), or
// null before it is made and after it is gone.
extern owl::TApplication* TheApp;

class CatalogApp : public owl::TApplication {
 public:
  static constexpr const char* kName = "FerrowApp";
  static constexpr const char* kTitle = "Ferrow";
  static constexpr const char* kMenuName = "MAIN";
  static constexpr const char* kAcceleratorName = "FERROW";

  // Sets TheApp and makes the pump offer its messages to ProcessAppMsg.
  CatalogApp(win::HINSTANCE instance, win::HINSTANCE prevInstance, std::string_view cmdLine,
             int cmdShow);
  ~CatalogApp() override;

  // The framework's instance initialisation (main window made and shown),
  // then the accelerator table, then the main-window-shown step.
  void InitInstance() override;
  void InitMainWindow() override;

  // Runs once the main window is shown (the program registers its window
  // class for second starts there). Empty: nothing.
  void SetMainWindowShown(std::function<void()> step) { mainWindowShown_ = std::move(step); }

 private:
  std::function<void()> mainWindowShown_;
};

}  // namespace shell
