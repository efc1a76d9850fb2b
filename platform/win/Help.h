// The help viewer: WinHelp shows a topic of a help file in a help window,
// a popup with scrolling text that Esc closes whenever it is active. The
// lines of the index topic that begin with another topic's title are links:
// Tab and Shift+Tab move between them, Enter or a click opens one, and
// Backspace goes back to the index.
//
// Help files are plain texts in the HelpText format (HelpText.h), found by
// name through SetHelpFile: the program maps "FERROW.HLP" to its shipped
// text at start-up. "WINHELP.HLP" needs no mapping: it has a short built-in
// text on using help, which a mapping replaces. A help file that cannot be
// read, or a context it does not hold, is reported with a message box owned
// by the asking window.
//
// There is one help window; a new request shows its topic there. The
// window belongs to the window system like any other; the viewer keeps only
// the text it shows.
#pragma once

#include <string>
#include <string_view>

#include "win/Types.h"

namespace win {

constexpr UINT HELP_CONTEXT = 0x0001;  // data: the context number
constexpr UINT HELP_QUIT = 0x0002;     // closes the help window
constexpr UINT HELP_INDEX = 0x0003;    // the file's index topic

// Shows the index or a context of helpFile ("FERROW.HLP", a path ending in
// that name, ...) with owner as the asking window. Returns FALSE when
// nothing could be shown (the user has been told).
BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, DWORD data);

// Where the text of a help file lives (names match without regard to case;
// an empty path removes the mapping).
void SetHelpFile(std::string_view helpName, std::string hostPath);

// The help window, or 0 when none is open.
HWND GetHelpWindow();
// The caption of the help window (empty when none is open).
std::string GetHelpCaption();

// The built-in text of "WINHELP.HLP".
std::string_view BuiltInUsingHelpText();

}  // namespace win
