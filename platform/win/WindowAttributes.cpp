// What a window carries: its text, its window longs, its properties and its
// resource name.
#include <algorithm>
#include <cstring>

#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;

// The text goes out as a WM_SETTEXT message rather than straight into the record, so a subclassed
// procedure can handle it itself. A null text is sent as "", so the handler gets a readable string
// in lParam.
BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                      : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Terminated before anything else can fail, so the caller reads an empty string for a stale
  // handle.
  buffer[0] = 0;
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(
      SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

std::string GetWindowTextString(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  if (n <= 0) return std::string();
  // One byte more than the text, for the terminator WM_GETTEXT writes: a length of 5 gives 6 bytes
  // and a size of 6. The resize below then cuts to the count really returned.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowText(hwnd, out.data(), n + 1);
  out.resize(static_cast<size_t>(std::max(0, got)));
  return out;
}

LONG_PTR GetWindowLong(HWND hwnd, int index) {
  Window* w = Lookup(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    case GWL_STYLE:
      // Passes through int32_t so that a style with bit 31 set widens to a negative value, as a
      // 32-bit LONG would: 0x80000000 comes back as -2147483648.
      return static_cast<LONG_PTR>(static_cast<int32_t>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA:
      return w->userData;
    case GWL_ID:
      return w->id;
  }
  return 0;
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR v) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return 0;
  // Read before the switch overwrites it. Indexes that can be read but have no case here, such as
  // GWL_HINSTANCE, change nothing and return 0.
  LONG_PTR old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(v);
      break;
    case GWL_USERDATA:
      w->userData = v;
      break;
    case GWL_ID:
      w->id = static_cast<int>(v);
      break;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(v);
      break;
    case GWL_STYLE: {
      constexpr DWORD kState = WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE;
      // The state bits come from the window and the rest from the caller, so a visible window
      // given a style without WS_VISIBLE stays visible. Relayout must follow the store, because it
      // works from the new style.
      w->style = (static_cast<DWORD>(v) & ~kState) | (w->style & kState);
      s->tree.Relayout(hwnd);
      break;
    }
    default:
      return 0;
  }
  return old;
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE value) {
  Window* w = Lookup(hwnd);
  if (!w || !name) return FALSE;
  // Replaces an earlier value of the same name. The key is a copy of the string and is compared
  // with regard to case, unlike class names.
  w->props[name] = value;
  return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
  Window* w = Lookup(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  // A property stored as null looks the same to the caller as a missing one.
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  Window* w = Lookup(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  // Taken out first, because erase invalidates the iterator.
  HANDLE v = it->second;
  w->props.erase(it);
  return v;
}

void SetWindowResourceName(HWND hwnd, std::string_view name) {
  if (Window* w = Lookup(hwnd)) w->resourceName = std::string(name);
}

std::string GetWindowResourceName(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w ? w->resourceName : std::string();
}

}  // namespace win
