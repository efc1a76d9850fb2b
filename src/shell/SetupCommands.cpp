#include "shell/SetupCommands.h"

#include <memory>

#include "owl/Application.h"
#include "services/AppState.h"
#include "shell/FileSpecsDialog.h"
#include "shell/GeneralSetupDialog.h"
#include "win/Dialog.h"

namespace shell {

namespace {

// Loads the stored settings into the CONTROL buffer; edits in it are lost.
void ReloadSettings() {
  catalogue::ControlTable& settings = *services::TheControlTable;
  settings.Key = 0;
  (void)settings.Find();
}

void RunSettingsDialog(owl::TWindowsObject* parent, std::unique_ptr<owl::TDialog> dialog) {
  ReloadSettings();
  owl::TApplication* app = parent != nullptr ? parent->GetApplication() : nullptr;
  const int result = app != nullptr ? app->ExecDialog(std::move(dialog)) : dialog->Execute();
  if (result == win::IDOK) {
    // The record was loaded by the Find above and its key never changes, so
    // Update can only fail on a table the store has already reported.
    (void)services::TheControlTable->Update();
  } else {
    ReloadSettings();
  }
}

}  // namespace

void GeneralSetupCommand(owl::TWindowsObject* parent) {
  if (services::BusyFlag == 1) return;
  RunSettingsDialog(parent, std::make_unique<GeneralSetupDialog>(parent));
}

void FileSpecsCommand(owl::TWindowsObject* parent, int16_t listIndex) {
  if (services::BusyFlag == 1) return;
  RunSettingsDialog(parent, std::make_unique<FileSpecsDialog>(parent, listIndex));
}

}  // namespace shell
