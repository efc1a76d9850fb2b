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
  // A file that stays has been reported; the tables are made again all the
  // same, over what is there, since the catalogue cannot stay closed.
  (void)DeleteIndexFiles(choice);
  tablesClosed_ = true;
  return true;
}

}  // namespace maintenance
