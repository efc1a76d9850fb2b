// The purge's totals "PURGE_COMPLETE" (modal): files, cross references and
// keywords erased (PurgeCounters), shown with a plain beep when it opens.
// OK closes it. Run through the application, which frees it.
#pragma once

#include "owl/Dialog.h"

namespace maintenance {

class PurgeCompleteDialog : public owl::TDialog {
 public:
  static constexpr const char* kResourceName = "PURGE_COMPLETE";

  explicit PurgeCompleteDialog(owl::TWindowsObject* parent);

  void SetupWindow() override;
};

}  // namespace maintenance
