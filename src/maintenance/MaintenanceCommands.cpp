/*
 * Runs each maintenance command from the frame by pairing a dialog with the routine behind it. The
 * purge and the check work through a modeless dialog passed as their view, while the rebuild acts
 * on a modal dialog's result. Their status results are dropped here.
 */
#include "maintenance/MaintenanceCommands.h"

#include <cstdio>
#include <memory>

#include "maintenance/CatalogueRenewal.h"
#include "maintenance/CheckIndexesDialog.h"
#include "maintenance/PurgeCompleteDialog.h"
#include "maintenance/PurgingDialog.h"
#include "maintenance/RebuildIndexesDialog.h"
#include "owl/Application.h"
#include "resources/Ids.h"
#include "services/AppState.h"
#include "win/MessageBox.h"

namespace maintenance {

void PurgeOldData(owl::TWindowsObject* frame) {
  owl::TApplication* app = owl::TApplication::Current();
  if (app == nullptr) return;
  // If the dialog could not be made, no purge runs, yet the completion dialog below still appears.
  if (PurgingDialog* dialog = OpenPurgingDialog(frame)) (void)RunPurge(*dialog);
  app->ExecDialog(std::make_unique<PurgeCompleteDialog>(frame));
}

void CheckIndexes(owl::TWindowsObject* frame) {
  if (CheckIndexesDialog* dialog = OpenCheckIndexesDialog(frame)) (void)RunIndexCheck(*dialog);
}

void RebuildIndexesCommand(owl::TWindowsObject* frame) {
  owl::TApplication* app = owl::TApplication::Current();
  if (app == nullptr) return;
  if (app->ExecDialog(std::make_unique<RebuildIndexesDialog>(frame)) == win::IDOK) {
    (void)ConstructCatalogueTables();
  }
}

bool AskDeleteAllData(win::HWND owner) {
  // The question and its caption both come from the shared text buffer.
  char question[100];
  // Copied out because the second LoadText would overwrite the question; text beyond 99 characters
  // is cut.
  std::snprintf(question, sizeof question, "%s", services::LoadText(resources::kStrAreYouSure));
  return win::MessageBox(owner, question, services::LoadText(resources::kStrDeleteAllData),
                         win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES;
}

void DeleteAllData() {
  (void)DeleteAllCatalogueData();
}

}  // namespace maintenance
