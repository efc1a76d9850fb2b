#include "catalogue/EnsureSettings.h"

#include "catalogue/ControlTable.h"

namespace catalogue {

void EnsureSettings(ControlTable& control) {
  control.Key = 0;
  if (control.Find() == store::kOk) return;
  control.Clear();
  control.SetDefaultValues();
  // Nothing to fall back on if this fails: the only key is 0 and Find just
  // showed it is free, so a refusal can only come from an unusable table,
  // which the store has already reported.
  (void)control.Add();
}

}  // namespace catalogue
