// The message record that response functions receive.
//
// A response function gets the message as the window system delivered it
// and leaves its answer in Result. A function that does not consume the
// message hands it on with the window's DefWndProc, which fills Result.
#pragma once

#include "win/Types.h"

namespace owl {

struct TMessage {
  win::HWND Receiver = nullptr;
  win::UINT Message = 0;
  win::WPARAM WParam = 0;
  win::LPARAM LParam = 0;
  win::LRESULT Result = 0;

  // WM_COMMAND: the menu, accelerator or control id, and the notification code.
  win::WORD Id() const { return win::LOWORD(WParam); }
  win::WORD NotifyCode() const { return win::HIWORD(WParam); }
};

}  // namespace owl
