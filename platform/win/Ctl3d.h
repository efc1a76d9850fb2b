// The 3-D control library's calls. The program registers with it at start,
// asks it to give every dialog of the program the 3-D look, and leaves it
// at the end. Cell screens have one look for controls, so the calls only
// keep the registrations (per instance, counted, process-wide) that tell a
// caller whether it is registered; dialogs are the same either way.
#pragma once

#include "win/Types.h"

namespace win {

// Registers the instance (again: one more registration). FALSE for a null
// instance.
BOOL Ctl3dRegister(HINSTANCE instance);
// Dialogs of a registered instance get the 3-D look (here: as before).
// FALSE when the instance is not registered.
BOOL Ctl3dAutoSubclass(HINSTANCE instance);
// Gives up one registration; the last one ends the automatic subclassing.
// FALSE when the instance is not registered.
BOOL Ctl3dUnregister(HINSTANCE instance);
// Whether some instance is registered.
BOOL Ctl3dEnabled();

}  // namespace win
