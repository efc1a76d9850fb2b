// The frame's Config commands: General Setup (kCmGeneralSetup) and the two
// File Specifications commands (kCmAutoScanSpecs, kCmNoScanSpecs).
//
// Each one runs its dialog modally through the application on the settings
// record in the CONTROL table's buffer, and afterwards writes the record
// back (OK) or reloads it from the file (anything else), so a cancelled
// dialog leaves both the file and the buffer as they were. They do nothing
// while a long operation pumps messages (BusyFlag). The dialog object
// belongs to the application while it runs; parent must outlive the call.
#pragma once

#include <cstdint>

#include "owl/WindowsObject.h"

namespace shell {

void GeneralSetupCommand(owl::TWindowsObject* parent);
// listIndex 0: the Auto Scan list; 1: the No Scan list.
void FileSpecsCommand(owl::TWindowsObject* parent, int16_t listIndex);

}  // namespace shell
