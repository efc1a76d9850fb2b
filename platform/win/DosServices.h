// The runtime's services the program reaches under the window system's
// names: the profile (WIN.INI), WinExec and the character-set calls. They
// live in platform/dos; this header only makes them visible in namespace win
// so that program code with `using namespace win;` calls them as written.
#pragma once

#include "dos/CharSet.h"
#include "dos/Profile.h"
#include "dos/WinExec.h"

namespace win {

using dos::AnsiUpper;
using dos::GetProfileInt;
using dos::GetProfileString;
using dos::OemToAnsi;
using dos::WinExec;
using dos::WriteProfileString;

}  // namespace win
