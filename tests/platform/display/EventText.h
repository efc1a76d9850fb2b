// A one-line text for an InputEvent, shared by the decoder tests and the
// terminal demo so that both speak the same words:
//   key vk=4C ch=0C mods=C      press L 9,4 -      wheel -1 2,2 C
//   release L 9,4 -             move - 3,3 -       resize 100x30
// Modifiers are S, C and A in that order, "-" for none.
#pragma once

#include <string>

#include "display/Input.h"

namespace display {

std::string EventText(const InputEvent& ev);

}  // namespace display
