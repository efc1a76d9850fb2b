// What a maintenance routine shows while it runs: the value fields of its
// progress dialog, and the pause after every record in which the dialog's
// messages (painting, Cancel) are handled. The dialogs implement it through
// their controls; the command line implements it with printed lines. The
// routine never owns its view.
#pragma once

#include <cstdint>

namespace maintenance {

class ProgressView {
 public:
  virtual ~ProgressView() = default;
  // Sets the text of value field id (the dialog's control id).
  virtual void ShowField(int id, const char* text) = 0;
  // Called after every record; by default it runs the message pump, which
  // is how a progress dialog's Cancel reaches the routine.
  virtual void Pump();
  // Of the next `most` Pump calls, how many (from the first on) are certain
  // to do nothing at all, whatever fields are shown between them; they
  // count as made, and the routine skips them. By default none: every call
  // is made. A view that pumps messages (the default Pump) may answer with
  // services::TakeQuietPumps.
  virtual int32_t TakeQuietPumps(int32_t most);
};

// Shows a count in decimal in field id.
void ShowCount(ProgressView& view, int id, int32_t value);

}  // namespace maintenance
