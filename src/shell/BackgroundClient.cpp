/*
 * Loads one bitmap when the MDI client is made and tiles it over the client area whenever the
 * background has to be erased.
 */
#include "shell/BackgroundClient.h"

#include "owl/Application.h"
#include "owl/MDIFrame.h"
#include "win/Windows.h"

namespace shell {

using namespace win;

const owl::TResponseTable<BackgroundClient> BackgroundClient::Responses = {
    {owl::kOnMessage, WM_ERASEBKGND, &BackgroundClient::WMEraseBkgnd},
};

BackgroundClient::BackgroundClient(owl::TMDIFrame* parent) : TMDIClient(parent) {
  owl::TApplication* app = GetApplication();
  Background = LoadBitmap(app ? app->hInstance : GetModuleHandle(nullptr), kBackgroundName);
}

BackgroundClient::~BackgroundClient() {
  if (Background) DeleteObject(Background);
}

void BackgroundClient::WMEraseBkgnd(owl::TMessage& msg) {
  HDC dc = reinterpret_cast<HDC>(msg.WParam);
  BITMAP info;
  // Without a usable bitmap the default procedure erases the background instead.
  if (!Background || GetObject(Background, sizeof info, &info) == 0) {
    DefWndProc(msg);
    return;
  }
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP previous = SelectObject(memory, Background);
  // Both contexts need the same mapping mode, as BitBlt takes the tile's size and origin in
  // logical units, converted here from device pixels.
  SetMapMode(memory, GetMapMode(dc));

  POINT size{info.bmWidth, info.bmHeight};
  DPtoLP(dc, &size, 1);
  POINT origin{0, 0};
  DPtoLP(memory, &origin, 1);

  // A picture without extent would never step across the window.
  if (size.x > 0 && size.y > 0) {
    RECT client;
    GetClientRect(HWindow, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    for (int y = 0; y < height; y += size.y) {
      for (int x = 0; x < width; x += size.x) {
        BitBlt(dc, x, y, size.x, size.y, memory, origin.x, origin.y, SRCCOPY);
      }
    }
  }

  // The context's first bitmap goes back in before DeleteDC, since a bitmap still selected into a
  // context cannot be deleted.
  SelectObject(memory, previous);
  DeleteDC(memory);
  // Nonzero reports the background as erased.
  msg.Result = 1;
}

}  // namespace shell
