/*
 * Connects the application object to the services message pump: while a CatalogApp lives, the pump
 * offers messages to it through PreProcess and TheApp.
 */
#include "shell/CatalogApp.h"

#include <memory>

#include "services/AppState.h"
#include "shell/MainFrame.h"
#include "win/Accelerator.h"

namespace shell {

owl::TApplication* TheApp = nullptr;

namespace {
bool PreProcess(win::MSG* msg) {
  return TheApp != nullptr && TheApp->ProcessAppMsg(*msg);
}
}  // namespace

CatalogApp::CatalogApp(win::HINSTANCE instance, win::HINSTANCE prevInstance,
                       std::string_view cmdLine, int cmdShow)
    : TApplication(kName, instance, prevInstance, cmdLine, cmdShow) {
  TheApp = this;
  services::SetMessagePreProcessor(&PreProcess);
}

CatalogApp::~CatalogApp() {
  // Only the object TheApp points at removes the hook, so destroying an older one leaves a newer
  // one connected.
  if (TheApp == this) {
    services::SetMessagePreProcessor(nullptr);
    TheApp = nullptr;
  }
}

void CatalogApp::InitInstance() {
  TApplication::InitInstance();
  HAccTable = win::LoadAccelerators(hInstance, kAcceleratorName);
  // The step is skipped when no window could be created.
  if (mainWindowShown_ && MainWindow && MainWindow->HWindow) mainWindowShown_();
}

void CatalogApp::InitMainWindow() {
  MainWindow = std::make_unique<MainFrame>(kTitle, kMenuName);
}

}  // namespace shell
