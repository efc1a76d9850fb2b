// The GDI calls: device contexts, pens, brushes, fonts, bitmaps, drawing and
// text, on a screen of character cells (one cell = 8 x 16 pixels).
//
// A DC draws into a surface: a window's cells (GetDC, GetWindowDC,
// BeginPaint), a memory bitmap (CreateCompatibleDC + SelectObject) or the
// desktop (GetDC(0)). DCs and GDI objects are owned by whoever created them
// and must be released / deleted by that owner (ReleaseDC, EndPaint,
// DeleteDC, DeleteObject); stock objects are never deleted (DeleteObject on
// them is a harmless no-op). A bitmap selected into a DC must stay alive
// while selected; deleting a selected object fails (returns FALSE).
//
// How pixels become cells:
//   - a rectangle covers the cells whose centres lie inside it: its edges
//     round to the nearest cell boundary, halves rounding down
//     (CellFromPixelX / CellFromPixelY);
//   - text drawn at (x, y) starts in cell (floor(x / 8), floor(y / 16)),
//     one character per cell; code page 1252 bytes are shown as Unicode;
//   - a horizontal line at y lies on row floor(y / 16), a vertical one at x
//     on column floor(x / 8), drawn with box-drawing characters in the pen's
//     colour (crossing lines join); slanted lines are approximated by cells;
//   - colours (COLORREF) map to the nearest of the 16 palette colours
//     (display::Color). A brush fills cells with blanks on its colour.
//   - BitBlt copies cells (SRCCOPY); MERGECOPY copies them dimmed, as a
//     greyed picture; DSTINVERT / InvertRect swap foreground and background.
#pragma once

#include <string_view>

#include "win/Styles.h"
#include "win/Types.h"

namespace win {

// Rounding of pixel edges to cell boundaries (see above), and back.
int CellFromPixelX(int x);
int CellFromPixelY(int y);
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
HGDIOBJ GetStockObject(int index);

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Raster operations of BitBlt / PatBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD MERGECOPY = 0x00C000CA;  // source AND brush: shown as the source dimmed
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Mapping modes: only MM_TEXT (device units = logical units) is supported.
constexpr int MM_TEXT = 1;

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;  // otherwise '&' underlines the next character

struct TEXTMETRIC {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  LONG tmDigitizedAspectX = 0;
  LONG tmDigitizedAspectY = 0;
  BYTE tmFirstChar = 0;
  BYTE tmLastChar = 0;
  BYTE tmDefaultChar = 0;
  BYTE tmBreakChar = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;  // TMPF_FIXED_PITCH clear: fixed pitch (as on the original)
  BYTE tmCharSet = 0;
};
constexpr BYTE TMPF_FIXED_PITCH = 0x01;  // set means *variable* pitch

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;   // pixels
  LONG bmHeight = 0;  // pixels
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 4;
  void* bmBits = nullptr;
};

struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  POINT lopnWidth;
  COLORREF lopnColor = 0;
};

// ---- Device contexts --------------------------------------------------------
HDC GetDC(HWND hwnd);        // client area; 0: the desktop (the whole screen)
HDC GetWindowDC(HWND hwnd);  // the whole window, non-client parts included
int ReleaseDC(HWND hwnd, HDC hdc);
HDC CreateCompatibleDC(HDC hdc);  // a memory DC with a 1 x 1 cell bitmap selected
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);  // saved -1: the latest
HWND WindowFromDC(HDC hdc);

// Returns the object it replaces (0 on failure). A bitmap may be selected
// only into a memory DC.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
inline HPEN SelectObject(HDC hdc, HPEN pen) {
  return static_cast<HPEN>(SelectObject(hdc, static_cast<HGDIOBJ>(pen)));
}
inline HBRUSH SelectObject(HDC hdc, HBRUSH brush) {
  return static_cast<HBRUSH>(SelectObject(hdc, static_cast<HGDIOBJ>(brush)));
}
inline HFONT SelectObject(HDC hdc, HFONT font) {
  return static_cast<HFONT>(SelectObject(hdc, static_cast<HGDIOBJ>(font)));
}
inline HBITMAP SelectObject(HDC hdc, HBITMAP bitmap) {
  return static_cast<HBITMAP>(SelectObject(hdc, static_cast<HGDIOBJ>(bitmap)));
}
BOOL DeleteObject(HGDIOBJ object);
// BITMAP for a bitmap, LOGPEN for a pen; returns the bytes written, 0 on failure.
int GetObject(HGDIOBJ object, int size, void* out);

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);              // drawn as a solid brush
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);  // pixels, rounded up to cells
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);  // shared, never deleted

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL DPtoLP(HDC hdc, POINT* points, int count);
BOOL LPtoDP(HDC hdc, POINT* points, int count);
// Moves the drawing origin (logical (0,0) lands at the given device point).
DWORD SetViewportOrg(HDC hdc, int x, int y);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetClipBox(HDC hdc, RECT* r);
// Narrows the DC's clip rectangle (logical coordinates).
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int ERROR_REGION = 0;

// ---- Drawing ----------------------------------------------------------------
DWORD MoveTo(HDC hdc, int x, int y);  // returns the old position as MAKELONG(x, y)
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL LineTo(HDC hdc, int x, int y);  // the end point itself is not drawn
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);  // pen outline, brush inside
int FillRect(HDC hdc, const RECT* r, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* r, HBRUSH brush);  // box outline in the brush's colour
BOOL InvertRect(HDC hdc, const RECT* r);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL DrawFocusRect(HDC hdc, const RECT* r);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);

// ---- Text -------------------------------------------------------------------
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int length);
inline BOOL TextOut(HDC hdc, int x, int y, std::string_view text) {
  return TextOut(hdc, x, y, text.data(), static_cast<int>(text.size()));
}
// Clipped to r when opaque / clipped (ETO_ flags), text from (x, y).
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* r, LPCSTR text, int length,
                const int* dx);
// Returns the height of the text drawn. length -1: up to the NUL.
int DrawText(HDC hdc, LPCSTR text, int length, RECT* r, UINT format);
// Win16 form: MAKELONG(width, height) in pixels.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int length);
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int length, SIZE* size);
// Height 16, external leading 0, average and maximum width 8, fixed pitch.
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
// Selects the character attribute used by text drawn afterwards
// (display::Attr bits: bold, underline, reverse); returns the old one.
// Not an original call: it lets controls show mnemonics and emphasis.
int SetTextAttr(HDC hdc, int attr);

}  // namespace win
