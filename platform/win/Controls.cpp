/*
 * Registers the three standard control classes through each control's own function.
 */
#include "win/Controls.h"

#include "win/Button.h"
#include "win/Edit.h"
#include "win/Static.h"

namespace win {

void RegisterControlClasses() {
  RegisterEditClass();
  RegisterStaticClass();
  RegisterButtonClass();
}

}  // namespace win
