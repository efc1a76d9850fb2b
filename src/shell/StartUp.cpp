#include "shell/StartUp.h"

#include "catalogue/ControlTable.h"
#include "catalogue/EnsureSettings.h"
#include "dos/FileApi.h"
#include "services/AppState.h"
#include "shell/CatalogApp.h"
#include "win/Ctl3d.h"
#include "win/Kernel.h"

namespace shell {

namespace {

win::HINSTANCE Instance() {
  return TheApp != nullptr ? TheApp->hInstance : win::GetModuleHandle(nullptr);
}

}  // namespace

void StartCatalogue() {
  win::Ctl3dRegister(Instance());
  win::Ctl3dAutoSubclass(Instance());
  // A missing file is the usual case after a clean run's first start.
  (void)dos::Files().Delete(catalogue::ControlTable::kIndexFileName);
  services::OpenTables();
  catalogue::EnsureSettings(*services::TheControlTable);
  services::RaiseLaggingCounters();
}

void ShutDownCatalogue() {
  win::Ctl3dUnregister(Instance());
  services::DestroyTables();
}

}  // namespace shell
