#include "shell/StartUp.h"

#include "catalogue/ControlTable.h"
#include "catalogue/EnsureSettings.h"
#include "dos/FileApi.h"
#include "shell/AppState.h"

namespace shell {

void StartCatalogue() {
  // A missing file is the usual case after a clean run's first start.
  (void)dos::Files().Delete(catalogue::ControlTable::kIndexFileName);
  OpenTables();
  catalogue::EnsureSettings(*TheControlTable);
  RaiseLaggingCounters();
}

void ShutDownCatalogue() {
  DestroyTables();
}

}  // namespace shell
