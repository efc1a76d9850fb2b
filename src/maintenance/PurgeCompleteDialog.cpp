/*
 * Shows the last purge's totals, copied from PurgeCounters once while the window is set up, so it
 * has to open after RunPurge returns and before another purge zeroes them.
 */
#include "maintenance/PurgeCompleteDialog.h"

#include <cstdio>

#include "maintenance/Purge.h"
#include "resources/Ids.h"
#include "win/Dialog.h"
#include "win/User.h"

namespace maintenance {

PurgeCompleteDialog::PurgeCompleteDialog(owl::TWindowsObject* parent)
    : TDialog(parent, kResourceName) {}

void PurgeCompleteDialog::SetupWindow() {
  TDialog::SetupWindow();
  const struct {
    int id;
    int32_t value;
  } fields[] = {
      {resources::kPurgeFilesErased, PurgeCounters.FilesErased},
      {resources::kPurgeXrefsErased, PurgeCounters.XrefsErased},
      {resources::kPurgeKeywordsErased, PurgeCounters.KeywordsErased},
  };
  for (const auto& field : fields) {
    // The longest int32_t text, -2147483648, takes 11 characters plus the terminator, so 16 is
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(field.value));
    win::SetDlgItemText(HWindow, field.id, text);
  }
  win::MessageBeep(0);
}

}  // namespace maintenance
