// The choice of index files to rebuild, "REBUILD_INDEXES" (modal): three
// check boxes (FILEINFO, XREF, KEYWORD), all checked when it opens.
//
// OK's can-close step destroys the three tables and deletes the checked
// index files (once), then lets the dialog end with IDOK; the caller then
// constructs the tables again, which rebuilds what was deleted. Cancel ends
// it with IDCANCEL and touches nothing. Run through the application.
#pragma once

#include "maintenance/CatalogueRenewal.h"
#include "owl/Dialog.h"

namespace maintenance {

class RebuildIndexesDialog : public owl::TDialog {
 public:
  static constexpr const char* kResourceName = "REBUILD_INDEXES";

  explicit RebuildIndexesDialog(owl::TWindowsObject* parent);

  void SetupWindow() override;
  bool CanClose() override;

 private:
  bool tablesClosed_ = false;
};

}  // namespace maintenance
