// What the window system keeps for each window class and each window.
// Internal to platform/win: program code sees only handles.
//
// The window system's tables own these records; a Window refers to its
// class by shared pointer (a class unregistered while windows of it live
// stays alive until the last of them goes) and to related windows by
// handle, never by pointer, so destruction order never leaves a dangling
// reference.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/Cell.h"
#include "win/User.h"

namespace win {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  bool registered = true;
};

struct ScrollState {
  int min = 0;
  int max = 100;
  int pos = 0;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;  // WS_VISIBLE, WS_DISABLED, WS_MINIMIZE, WS_MAXIMIZE track the state
  DWORD exStyle = 0;
  int id = 0;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::string text;
  std::string resourceName;
  std::map<std::string, HANDLE> props;

  HWND parent = nullptr;  // internal parent: the desktop for top-level windows
  HWND owner = nullptr;
  std::vector<HWND> children;  // top of the z-order first

  RECT rect;         // pixels, relative to the parent's client area
  RECT restoreRect;  // the normal rectangle while iconic or maximised
  bool zoomedBeforeIconic = false;

  display::ScreenBuffer surface;  // the whole window, non-client parts included
  bool hasUpdate = false;
  bool eraseUpdate = false;
  RECT update;  // client pixels, whole cells
  // The client size in pixels the painter last worked out for this window,
  // with everything it was worked out from. The painter uses it only while
  // all of those still hold, so no change of size, style or menu has to
  // drop it.
  struct ClientMemo {
    DWORD style = 0, exStyle = 0;
    int width = -1, height = -1;  // surface cells
    bool menu = false;
    int clientWidth = 0, clientHeight = 0;
  } clientMemo;
  bool ncDirty = false;
  bool captionActive = false;
  bool destroying = false;
  ScrollState scroll[2];                 // SB_HORZ, SB_VERT
  int clientCols = -1, clientRows = -1;  // client size last told with WM_SIZE

  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  bool Iconic() const { return (style & WS_MINIMIZE) != 0; }
  bool Zoomed() const { return (style & WS_MAXIMIZE) != 0; }
  bool Child() const { return (style & WS_CHILD) != 0; }
};

}  // namespace win
