// Window classes: registering, unregistering, their information and the
// class longs of a window's class.
#include <algorithm>
#include <cstring>

#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;

// ---- Classes --------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
  Impl* s = Sys();
  // A name given as an integer atom is refused, since the name is read as a string below.
  if (!s || !wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName))
    return 0;
  // The first registration stays as it is; a second one never overwrites the record that windows
  // may share.
  if (s->classes.Find(wc->lpszClassName)) return 0;
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  // An integer resource id is not a pointer to text and must not be copied as a string. The name
  // then stays empty, which GetClassInfo reports as null.
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
  return s->classes.Add(std::move(c));
}

BOOL UnregisterClass(LPCSTR name, HINSTANCE) {
  Impl* s = Sys();
  if (!s) return FALSE;
  auto c = s->classes.Find(name);
  if (!c) return FALSE;
  // A class with windows still using it stays registered and the call fails. The instance argument
  // plays no part in the match.
  if (s->tree.AnyOfClass(c.get())) return FALSE;
  s->classes.Remove(c);
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR name, WNDCLASS* out) {
  Impl* s = Sys();
  WindowClass* c = s ? s->classes.Find(name).get() : nullptr;
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  // Both strings point into the class record, not to copies, so the caller must not free them or
  // keep them beyond the class.
  out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  Window* w = Lookup(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // Leaves room for the terminator: "Button" with a size of 5 copies "Butt" and returns 4.
  int n = std::min(static_cast<int>(w->cls->name.size()), size - 1);
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = 0;
  return n;
}

LONG_PTR GetClassLong(HWND hwnd, int index) {
  Window* w = Lookup(hwnd);
  if (!w) return 0;
  const WindowClass& c = *w->cls;
  switch (index) {
    case GCL_HBRBACKGROUND:
      return reinterpret_cast<LONG_PTR>(c.background);
    case GCL_HCURSOR:
      return reinterpret_cast<LONG_PTR>(c.cursor);
    case GCL_HICON:
      return reinterpret_cast<LONG_PTR>(c.icon);
    case GCL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(c.proc);
    case GCL_STYLE:
      return static_cast<LONG_PTR>(c.style);
    case GCL_MENUNAME:
      return reinterpret_cast<LONG_PTR>(c.menuName.c_str());
  }
  return 0;
}

LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR v) {
  Window* w = Lookup(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetClassLong(hwnd, index);
  // The record is shared, so a change made through one window's handle shows for all windows of
  // that class.
  WindowClass& c = *w->cls;
  switch (index) {
    case GCL_HBRBACKGROUND:
      c.background = reinterpret_cast<HBRUSH>(v);
      break;
    case GCL_HCURSOR:
      c.cursor = reinterpret_cast<HCURSOR>(v);
      break;
    case GCL_HICON:
      c.icon = reinterpret_cast<HICON>(v);
      break;
    case GCL_WNDPROC:
      // Existing windows keep the procedure in their own record; to subclass one of them, use
      // SetWindowLong with GWL_WNDPROC.
      c.proc = reinterpret_cast<WNDPROC>(v);
      break;
    case GCL_STYLE:
      c.style = static_cast<UINT>(v);
      break;
    default:
      // GCL_MENUNAME can be read but not set, so it ends here with nothing changed.
      return 0;
  }
  return old;
}

}  // namespace win
