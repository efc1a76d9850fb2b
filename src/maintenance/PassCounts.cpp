/*
 * Opens a pass's display by setting its status text and blanking the counts shown before it.
 */
#include "maintenance/PassCounts.h"

#include "services/AppState.h"

namespace maintenance {

PassCounts::PassCounts(PurgeView& view, int statusText) : view_(view) {
  view_.ShowField(kPurgeFieldStatus, services::LoadText(statusText));
  view_.ShowField(kPurgeFieldChecked, "");
  view_.ShowField(kPurgeFieldErased, "");
}

}  // namespace maintenance
