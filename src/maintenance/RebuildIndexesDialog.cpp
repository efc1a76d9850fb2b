#include "maintenance/RebuildIndexesDialog.h"

#include "resources/Ids.h"
#include "win/Controls.h"
#include "win/Dialog.h"

namespace maintenance {

RebuildIndexesDialog::RebuildIndexesDialog(owl::TWindowsObject* parent)
    : TDialog(parent, kResourceName) {}

void RebuildIndexesDialog::SetupWindow() {
  TDialog::SetupWindow();
  for (int id :
       {resources::kRebuildFileInfo, resources::kRebuildXref, resources::kRebuildKeyword}) {
    win::CheckDlgButton(HWindow, id, win::BST_CHECKED);
  }
}

bool RebuildIndexesDialog::CanClose() {
  if (tablesClosed_) return true;
  RebuildChoice choice;
  choice.FileInfo =
      win::IsDlgButtonChecked(HWindow, resources::kRebuildFileInfo) == win::BST_CHECKED;
  choice.Xref = win::IsDlgButtonChecked(HWindow, resources::kRebuildXref) == win::BST_CHECKED;
  choice.Keyword = win::IsDlgButtonChecked(HWindow, resources::kRebuildKeyword) == win::BST_CHECKED;
  DestroyCatalogueTables();
  DeleteIndexFiles(choice);
  tablesClosed_ = true;
  return true;
}

}  // namespace maintenance
