/*
 * Counts registrations per instance in one process-wide map. An entry lives only while its count
 * is above zero, so its presence alone means registered.
 */
#include "win/Ctl3d.h"

#include <map>

namespace win {

namespace {

struct Registration {
  int count = 0;
  bool autoSubclass = false;
};

std::map<HINSTANCE, Registration>& Registrations() {
  static std::map<HINSTANCE, Registration> registrations;
  return registrations;
}

}  // namespace

BOOL Ctl3dRegister(HINSTANCE instance) {
  if (!instance) return FALSE;
  // The first call creates the entry with count 0 and raises it to 1.
  ++Registrations()[instance].count;
  return TRUE;
}

BOOL Ctl3dAutoSubclass(HINSTANCE instance) {
  auto it = Registrations().find(instance);
  if (it == Registrations().end()) return FALSE;
  it->second.autoSubclass = true;
  return TRUE;
}

BOOL Ctl3dUnregister(HINSTANCE instance) {
  auto it = Registrations().find(instance);
  if (it == Registrations().end()) return FALSE;
  // Erasing the entry also drops its autoSubclass flag, so a later registration starts without it.
  if (--it->second.count == 0) Registrations().erase(it);
  return TRUE;
}

BOOL Ctl3dEnabled() {
  return Registrations().empty() ? FALSE : TRUE;
}

}  // namespace win
