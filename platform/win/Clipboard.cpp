/*
 * Checks for a current window system and a valid owner, then passes the text to its display.
 */
#include "win/Clipboard.h"

#include "win/User.h"
#include "win/WindowSystem.h"

namespace win {

BOOL SetClipboardText(HWND owner, std::string_view text) {
  WindowSystem* system = WindowSystem::Current();
  if (system == nullptr || !IsWindow(owner)) return FALSE;
  system->GetDisplay().SetClipboard(text);
  return TRUE;
}

}  // namespace win
