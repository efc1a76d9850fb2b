// The menu "MAIN" of the main frame and the accelerator table "FERROW".
//
// Both are built as values; RegisterResources gives them to the window
// system's registries, which keep their own copies.
#pragma once

#include <vector>

#include "win/Accelerator.h"
#include "win/Menu.h"

namespace resources {

// The menu bar: File, Config, Search, Maintenance, Window (position 4, where
// the framework lists the open result windows) and Help.
win::MenuTemplate MainMenuTemplate();

// Ctrl+L, F1, Ctrl+K, Ctrl+P, Ctrl+W. The Ctrl keys are named by the
// character codes the terminal types for them, F1 by its virtual key.
std::vector<win::ACCEL> FerrowAccelerators();

}  // namespace resources
