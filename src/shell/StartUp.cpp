#include "shell/StartUp.h"

#include "catalogue/ControlTable.h"
#include "catalogue/EnsureSettings.h"
#include "dos/FileApi.h"
#include "services/AppState.h"
#include "shell/CatalogApp.h"
#include "store/DataFile.h"
#include "store/ErrorReporter.h"
#include "store/FileAccess.h"
#include "win/Ctl3d.h"
#include "win/Kernel.h"

namespace shell {

namespace {

win::HINSTANCE Instance() {
  return TheApp != nullptr ? TheApp->hInstance : win::GetModuleHandle(nullptr);
}

// The catalogue in this folder belongs to whoever holds CONTROL.DTA, which a
// running Ferrow keeps open from start to end. Its lock is taken before
// CONTROL.DTX is deleted, so a second program in the same folder is refused
// at once, with nothing touched, instead of deleting the running one's
// index and then waiting for its tables. False when refused (reported).
bool ClaimCatalogueAndDropControlIndex() {
  dos::FileApi& files = dos::Files();
  const dos::FileHandle held =
      files.Open(catalogue::ControlTable::kDataFileName, dos::Share::kDenyReadWrite);
  if (held == dos::kNoHandle) {
    const int err = files.LastError();
    const store::OpenFailure failure =
        err == dos::kErrAccessDenied   ? store::OpenFailure::kHeldByOtherProgram
        : err == dos::kErrNoPermission ? store::OpenFailure::kNoPermission
                                       : store::OpenFailure::kNone;
    if (failure != store::OpenFailure::kNone) {
      store::ReportError(store::OpenFailureText(catalogue::ControlTable::kDataFileName, failure));
      return false;
    }
    // Missing (a first start) or odd: the table's own open says what it is.
  }
  // A missing index file is the usual case after a clean run's first start.
  // One that stays is reported; the table then opens it, and rebuilds it
  // when it was not closed cleanly.
  (void)store::DeleteIfPresent(catalogue::ControlTable::kIndexFileName);
  if (held != dos::kNoHandle) (void)files.Close(held);
  return true;
}

}  // namespace

void StartCatalogue() {
  win::Ctl3dRegister(Instance());
  win::Ctl3dAutoSubclass(Instance());
  if (!ClaimCatalogueAndDropControlIndex()) return;
  services::OpenTables();
  catalogue::EnsureSettings(*services::TheControlTable);
  services::RaiseLaggingCounters();
}

void ShutDownCatalogue() {
  win::Ctl3dUnregister(Instance());
  services::DestroyTables();
}

}  // namespace shell
