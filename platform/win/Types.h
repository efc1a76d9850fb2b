// Basic types of the window system: integers, handles, points, rectangles
// and the message record, with the usual word-packing helpers.
//
// Handles are opaque values, never dereferenced: a handle names a slot in a
// table of the window system (or the kernel's memory table) together with a
// generation count, so a handle to a destroyed object is simply invalid and
// is never mistaken for a newer one. 0 (nullptr) means none; handles compare
// with == and convert to and from WPARAM / LPARAM with casts, as the program
// expects. The values 1 and 2 are never real handles (HWND_BOTTOM and the
// like use them).
#pragma once

#include <cstdint>

namespace win {

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using INT = int;
using SHORT = int16_t;
using LONG = int32_t;
using BOOL = int;
using ATOM = uint16_t;
using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;  // 0x00bbggrr, as RGB() builds it
using LPSTR = char*;
using LPCSTR = const char*;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// Opaque handle kinds. Each is a distinct pointer type so that overloads
// (SelectObject) and mistakes are caught by the compiler.
struct HWND__;
struct HDC__;
struct HBRUSH__;
struct HPEN__;
struct HFONT__;
struct HBITMAP__;
struct HICON__;
struct HMENU__;
struct HGLOBAL__;
struct HINSTANCE__;
using HWND = HWND__*;
using HDC = HDC__*;
using HBRUSH = HBRUSH__*;
using HPEN = HPEN__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HICON = HICON__*;
using HCURSOR = HICON;   // cursors and icons share one kind, as on the original
using HMENU = HMENU__*;  // values are made by the menu module, stored here only
using HGLOBAL = HGLOBAL__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HANDLE = void*;
using HGDIOBJ = void*;  // any of HBRUSH, HPEN, HFONT, HBITMAP

struct POINT {
  LONG x = 0;
  LONG y = 0;
  bool operator==(const POINT&) const = default;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
  bool operator==(const SIZE&) const = default;
};

// right and bottom are outside the rectangle.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  bool operator==(const RECT&) const = default;
};

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;  // milliseconds on the display's clock
  POINT pt;        // pointer position in screen pixels when the message was made
};

inline constexpr WORD LOWORD(uintptr_t v) {
  return static_cast<WORD>(v & 0xFFFF);
}
inline constexpr WORD HIWORD(uintptr_t v) {
  return static_cast<WORD>((v >> 16) & 0xFFFF);
}
inline constexpr BYTE LOBYTE(uintptr_t v) {
  return static_cast<BYTE>(v & 0xFF);
}
inline constexpr BYTE HIBYTE(uintptr_t v) {
  return static_cast<BYTE>((v >> 8) & 0xFF);
}
inline constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
  return static_cast<LPARAM>(
      static_cast<int32_t>(static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16)));
}
inline constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
  return static_cast<WPARAM>(static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16));
}
inline constexpr LRESULT MAKELRESULT(WORD lo, WORD hi) {
  return MAKELPARAM(lo, hi);
}
inline constexpr DWORD MAKELONG(WORD lo, WORD hi) {
  return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}
// Signed coordinates packed in an LPARAM (mouse messages may carry negative
// client coordinates while the mouse is captured).
inline constexpr int GET_X_LPARAM(LPARAM l) {
  return static_cast<SHORT>(LOWORD(l));
}
inline constexpr int GET_Y_LPARAM(LPARAM l) {
  return static_cast<SHORT>(HIWORD(l));
}
inline constexpr POINT MAKEPOINT(LPARAM l) {
  return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) {
  return static_cast<BYTE>(c & 0xFF);
}
inline constexpr BYTE GetGValue(COLORREF c) {
  return static_cast<BYTE>((c >> 8) & 0xFF);
}
inline constexpr BYTE GetBValue(COLORREF c) {
  return static_cast<BYTE>((c >> 16) & 0xFF);
}

// Resource names are texts or small integers smuggled in a pointer.
inline LPCSTR MAKEINTRESOURCE(WORD id) {
  return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
  return reinterpret_cast<uintptr_t>(name) < 0x10000;
}

// Rectangle and point helpers (USER names).
BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* r);
BOOL PtInRect(const RECT* r, POINT pt);  // left/top inside, right/bottom outside
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL InflateRect(RECT* r, int dx, int dy);
// Returns FALSE (and an empty *dst) when the two do not meet.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);

}  // namespace win
