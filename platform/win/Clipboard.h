// The clipboard, as far as a terminal has one: text handed to the screen's
// clipboard (the terminal's selection, set through OSC 52). Nothing is
// kept here; the display back end decides what to do with the text.
#pragma once

#include <string_view>

#include "win/Types.h"

namespace win {

// Puts text on the clipboard for the owner window. FALSE without a window
// system or when owner is not a window.
BOOL SetClipboardText(HWND owner, std::string_view text);

}  // namespace win
