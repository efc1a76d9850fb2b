/*
 * Registers the client window class and gives frames and MDI children their default message
 * handling, plus the key translation for a message loop. The functions keep no state of their own:
 * they find the MdiClient behind a window handle and call it, or send WM_MDI messages to the
 * client window. Keys become system commands to the active child, and DefMDIChildProc turns those
 * into client operations, so a key and a system-menu choice take the same path.
 */
#include "win/Mdi.h"

#include "win/Gdi.h"
#include "win/MdiClient.h"
#include "win/Menu.h"
#include "win/MenuBar.h"
#include "win/User.h"

namespace win {

namespace {

HWND TopLevelOf(HWND hwnd) {
  while (GetParent(hwnd) != nullptr) hwnd = GetParent(hwnd);
  return hwnd;
}

}  // namespace

void InstallMenusAndMdi() {
  InstallMenuBar();
  WNDCLASS wc;
  if (GetClassInfo(nullptr, kMdiClientClass, &wc)) return;
  wc = WNDCLASS{};
  wc.lpfnWndProc = &MdiClient::Proc;
  wc.hbrBackground = GetSysColorBrush(COLOR_APPWORKSPACE);
  wc.lpszClassName = kMdiClientClass;
  RegisterClass(&wc);
}

LRESULT DefFrameProc(HWND hwnd, HWND hwndClient, UINT msg, WPARAM wParam, LPARAM lParam) {
  MdiClient* client = MdiClient::From(hwndClient);
  switch (msg) {
    case WM_COMMAND: {
      if (client == nullptr) break;
      UINT id = LOWORD(wParam);
      // Child ids are tried before the system command range below, so an id that falls in both
      // picks the child.
      if (HWND child = client->ChildForId(id)) {
        if (IsIconic(child)) {
          client->Restore(child);
        } else {
          client->Activate(child);
        }
        return 0;
      }
      // System commands chosen for the maximised child.
      if (id >= 0xF000 && client->ShowsMaximized()) {
        return SendMessage(client->Active(), WM_SYSCOMMAND, id, lParam);
      }
      break;
    }
    case WM_SIZE:
      // An open popup would hang in the old place.
      if (GetMenuTrackingWindow() == hwnd) EndMenu();
      // A minimised frame leaves the client at its last size, so a maximised child is not resized
      // along with it.
      if (IsWindow(hwndClient) && wParam != SIZE_MINIMIZED) {
        MoveWindow(hwndClient, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      }
      return 0;
    case WM_SETFOCUS:
      if (IsWindow(hwndClient) && IsWindowVisible(hwndClient)) {
        SetFocus(hwndClient);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A child still being created is not in the client's list, because Create adds it after
  // CreateWindowEx returns. Messages sent meanwhile find a null client here and get the plain
  // default handling.
  MdiClient* client = MdiClient::OfChild(hwnd);
  HWND clientWindow = GetParent(hwnd);
  switch (msg) {
    case WM_CLOSE:
      if (client == nullptr) break;
      SendMessage(clientWindow, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
      return 0;
    case WM_SYSCOMMAND:
      if (client == nullptr) break;
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
          client->Minimize(hwnd);
          return 0;
        case SC_MAXIMIZE:
          SendMessage(clientWindow, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hwnd), 0);
          return 0;
        case SC_RESTORE:
          SendMessage(clientWindow, WM_MDIRESTORE, reinterpret_cast<WPARAM>(hwnd), 0);
          return 0;
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
          SendMessage(clientWindow, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd),
                      (wParam & 0xFFF0) == SC_PREVWINDOW ? 1 : 0);
          return 0;
        case SC_KEYMENU:
          // Alt+- opens the child's own system menu; it has no menu bar, so
          // Alt+letter and F10 open the frame's.
          if (lParam == '-') break;
          return SendMessage(TopLevelOf(hwnd), msg, wParam, lParam);
        default:
          break;
      }
      break;
    case WM_MOUSEACTIVATE:
    case WM_CHILDACTIVATE:
      if (client != nullptr && client->Active() != hwnd) client->Activate(hwnd);
      break;
    case WM_SETFOCUS:
      // Activate sets active_ before it moves the focus, so the WM_SETFOCUS caused by its own
      // SetFocus finds the child active already and does not start a second activation.
      if (client != nullptr && client->Active() != hwnd) client->Activate(hwnd);
      break;
    case WM_SETTEXT: {
      // The default handling has to store the new title first, since the menu rebuild reads it
      // back from the window.
      LRESULT result = DefWindowProc(hwnd, msg, wParam, lParam);
      if (client != nullptr) client->RefreshWindowMenu();
      return result;
    }
    case WM_DESTROY:
      if (client != nullptr) client->ChildGone(hwnd);
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND hwndClient, MSG* msg) {
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
    return FALSE;
  }
  MdiClient* client = MdiClient::From(hwndClient);
  if (client == nullptr || GetMenuTrackingWindow() != nullptr) return FALSE;
  // A modal dialog disables the frame: its documents take no keys then.
  if (!IsWindowEnabled(TopLevelOf(hwndClient))) return FALSE;
  // GetKeyState sets the high bit while a key is down, so a value of zero or more means Ctrl is
  // up.
  if (GetKeyState(VK_CONTROL) >= 0) return FALSE;
  HWND active = client->Active();
  if (!IsWindow(active) || !IsWindowEnabled(active)) return FALSE;
  switch (msg->wParam) {
    case VK_F4:
      // Sent as a system command, so the close reaches the child's own procedure as WM_CLOSE
      // before the client destroys anything.
      SendMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
      return TRUE;
    case VK_F6:
    case VK_TAB:
      SendMessage(active, WM_SYSCOMMAND, GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW,
                  0);
      return TRUE;
    default:
      return FALSE;
  }
}

HWND CreateMDIWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND hwndClient, HINSTANCE instance, LPARAM lParam) {
  MDICREATESTRUCT cs;
  cs.szClass = className;
  cs.szTitle = windowName;
  cs.hOwner = instance;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = style;
  cs.lParam = lParam;
  return reinterpret_cast<HWND>(
      SendMessage(hwndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs)));
}

}  // namespace win
