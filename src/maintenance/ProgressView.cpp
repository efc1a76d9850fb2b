#include "maintenance/ProgressView.h"

#include <charconv>

#include "services/AppState.h"

namespace maintenance {

void ProgressView::Pump() {
  services::PumpMessages();
}

int32_t ProgressView::TakeQuietPumps(int32_t) {
  return 0;
}

void ShowCount(ProgressView& view, int id, int32_t value) {
  // The text of "%ld", without the formatting machinery: a purge shows a
  // count every 10 records.
  char text[16];
  char* const end = std::to_chars(text, text + sizeof text - 1, value).ptr;
  *end = '\0';
  view.ShowField(id, text);
}

}  // namespace maintenance
