#include "maintenance/ProgressView.h"

#include <cstdio>

#include "services/AppState.h"

namespace maintenance {

void ProgressView::Pump() {
  services::PumpMessages();
}

void ShowCount(ProgressView& view, int id, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  view.ShowField(id, text);
}

}  // namespace maintenance
