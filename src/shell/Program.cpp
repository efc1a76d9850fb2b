#include "shell/Program.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "display/TerminalDisplay.h"
#include "display/TerminationSignals.h"
#include "dos/WinExec.h"
#include "resources/Ids.h"
#include "resources/Resources.h"
#include "services/AppState.h"
#include "shell/BatchDisplay.h"
#include "shell/CatalogApp.h"
#include "shell/RebuildProgressDialog.h"
#include "shell/SingleInstance.h"
#include "shell/StartUp.h"
#include "shell/SystemErrorBox.h"
#include "store/ErrorReporter.h"
#include "store/RebuildProgress.h"
#include "win/Help.h"
#include "win/MessageBox.h"
#include "win/Windows.h"

namespace shell {

namespace {

constexpr const char* kHelpFileName = "FERROW.HLP";

// The scripted screen's verbs that need the program: the main window's
// commands and its closing.
bool RunProgramVerb(std::string_view verb, std::string_view argument) {
  win::HWND main = TheApp && TheApp->MainWindow ? TheApp->MainWindow->HWindow : nullptr;
  if (verb == "command") {
    const int id = std::atoi(std::string(argument).c_str());
    if (main && id > 0) win::PostMessage(main, win::WM_COMMAND, static_cast<win::WPARAM>(id), 0);
    return true;
  }
  if (verb == "close") {
    if (main) win::PostMessage(main, win::WM_CLOSE, 0, 0);
    return true;
  }
  return false;
}

// When the script has ended the run ends too: whatever dialog, box or menu is
// up is escaped first, then the main window is closed.
void EndOfScript(BatchDisplay& display) {
  win::HWND main = TheApp && TheApp->MainWindow ? TheApp->MainWindow->HWindow : nullptr;
  if (main == nullptr) {
    display.InjectKey(display::kVkEscape, 27);
    return;
  }
  if (!win::IsWindowEnabled(main) || win::GetActiveWindow() != main) {
    display.InjectKey(display::kVkEscape, 27);
    return;
  }
  win::PostMessage(main, win::WM_CLOSE, 0, 0);
}

// The previous-instance case: an instance holds the registration but did not
// take the request, because it is still starting.
void ShowAlreadyRunning() {
  char message[100];
  std::snprintf(message, sizeof message, "%s", services::LoadText(resources::kStrAlreadyRunning));
  win::MessageBox(nullptr, message, services::LoadText(resources::kStrSystemError),
                  win::MB_OK | win::MB_ICONSTOP);
}

// Termination signals caught for as long as the window system exists.
struct TerminationSignalsCaught {
  TerminationSignalsCaught() { display::CatchTerminationSignals(); }
  ~TerminationSignalsCaught() { display::ReleaseTerminationSignals(); }
  TerminationSignalsCaught(const TerminationSignalsCaught&) = delete;
  TerminationSignalsCaught& operator=(const TerminationSignalsCaught&) = delete;
};

}  // namespace

int RunProgram(const ProgramOptions& options) {
  resources::RegisterResources();
  win::SetHelpFile(kHelpFileName, resources::HelpFilePath());

  if (SingleInstance::BringRunningInstanceForward()) {
    std::fprintf(stderr, "%s\n", kBroughtForwardLine);
    return 0;
  }

  std::unique_ptr<display::Display> screen;
  BatchDisplay* batch = nullptr;
  if (!options.headless && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    std::string whyNot;
    screen = display::TerminalDisplay::Open(whyNot);
    if (!screen) {
      // A person at a terminal would wait for a screen that never comes:
      // say why and end, rather than read commands from the keyboard.
      std::fprintf(stderr, "ferrow: %s (use --headless to run without a screen)\n", whyNot.c_str());
      return 1;
    }
  }
  if (!screen) {
    auto scripted = std::make_unique<BatchDisplay>(options.scriptFd, options.outputFd);
    batch = scripted.get();
    screen = std::move(scripted);
  }

  win::WindowSystem system(*screen);
  // From here on SIGHUP, SIGTERM and SIGINT reach the window system as a
  // quit, so they end the run the way File > Exit does.
  TerminationSignalsCaught signals;
  dos::SetTerminalHook(
      {[&system] { system.SuspendScreen(); }, [&system] { system.ResumeScreen(); }});

  // An instance that holds the application's registration but shows no main
  // window to bring forward is still starting (or ending): the previous
  // instance of the rule.
  std::unique_ptr<SingleInstance> application =
      SingleInstance::Register(SingleInstance::kApplicationName);
  if (SingleInstance::AnotherInstanceRegistered() ||
      (!application &&
       SingleInstance::AnotherInstanceRegistered(SingleInstance::kApplicationName))) {
    if (batch) batch->SetEndHandler([batch] { batch->InjectKey(display::kVkEscape, 27); });
    ShowAlreadyRunning();
    dos::SetTerminalHook({});
    return 0;
  }

  SystemErrorBox errorBox;
  RebuildProgressDialog rebuildProgress;
  store::SetErrorReporter(&errorBox);
  store::SetRebuildProgress(&rebuildProgress);

  int status = 0;
  {
    CatalogApp app(win::GetModuleHandle(nullptr), nullptr, options.commandLine, win::SW_SHOWNORMAL);
    // Second starts find the main window class only once there is a main
    // window to bring forward.
    std::unique_ptr<SingleInstance> registration;
    app.SetMainWindowShown([&registration, batch] {
      registration = SingleInstance::Register();
      if (!registration) return;
      registration->Serve();
      if (batch) batch->AddWakeFd(registration->WakeFd());
    });
    // A box that start-up shows (a fatal store error) is answered by the
    // end handler too when the script has ended.
    if (batch) {
      batch->SetCommandHandler(&RunProgramVerb);
      batch->SetEndHandler([batch] { EndOfScript(*batch); });
    }
    StartCatalogue();
    status = app.Run();
    // The main window is gone: nothing can come forward any more.
    if (batch && registration) batch->RemoveWakeFd(registration->WakeFd());
    registration.reset();
    ShutDownCatalogue();
    if (batch) {
      batch->SetCommandHandler(nullptr);
      batch->SetEndHandler(nullptr);
    }
  }

  store::SetRebuildProgress(nullptr);
  store::SetErrorReporter(nullptr);
  dos::SetTerminalHook({});
  return status;
}

}  // namespace shell
