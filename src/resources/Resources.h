// The program's resources: RegisterResources puts the menu "MAIN", the
// accelerator table "FERROW", the string table, every dialog template and
// every picture into the window system's registries, and HelpFilePath
// names the help text shipped with the program.
//
// The registries are process-wide and keep their own copies, so this can
// run before any WindowSystem exists and as often as wanted (each run
// registers the same things again). Nothing here is owned by the caller.
#pragma once

#include <string>
#include <vector>

#include "win/DialogTemplate.h"

namespace resources {

void RegisterResources();

// The help text: "ferrow_help.txt" beside the running program when it is
// there (an installed or built copy), else the copy the build put in its
// bin folder, else the one in the source tree. The path is returned even
// when no copy exists, so that the help viewer reports it as missing.
std::string HelpFilePath();

// Every dialog template of the program, in no particular order.
std::vector<win::DialogTemplate> AllDialogTemplates();

}  // namespace resources
