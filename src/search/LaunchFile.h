// Launching a catalogued file: the program that belongs to its extension in
// the profile's [Extensions] section (entries "TXT=notepad.exe ^.txt"), or
// else the settings' default launcher, started with WinExec and handed the
// file's full DOS path (WinExec turns it into the host path).
//
// Nothing is owned. The FILEINFO record buffer must hold the file's record
// and the settings record must be loaded in the CONTROL buffer.
#pragma once

#include <cstddef>

namespace search {

// Room for the longest command line: a 79-character association and a
// 77-character path.
inline constexpr size_t kCommandLineSize = 157;

// Builds the command line for the file in the FILEINFO buffer into buffer
// (kCommandLineSize bytes). False when the association has no caret, which
// means nothing is to be launched.
bool BuildLaunchCommand(char (&buffer)[kCommandLineSize]);

// Launches the file in the FILEINFO buffer, showing the wait cursor while
// the program is being started. A program that cannot be started, or an
// association without a caret, launches nothing and says nothing here; the
// answer (true when a program was started) is for a caller that reports.
bool LaunchFile();

}  // namespace search
