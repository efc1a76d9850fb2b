// The program's resources as the window system serves them: pictures
// (bitmaps, icons, cursors) and the string table, plus the cursor calls.
//
// The resource module fills the registry once at start-up
// (RegisterBitmapResource and friends); the registry copies what it is
// given and lives for the whole process, independent of any WindowSystem.
// Load* calls hand out new objects that the caller owns: a bitmap from
// LoadBitmap is deleted with DeleteObject, an icon with DestroyIcon, a
// cursor with DestroyCursor. System cursors and icons (IDC_, IDI_) are
// shared and never freed. Dialog templates, menus and accelerator tables
// live in the registries of the dialog and menu modules.
//
// A picture is character art: rows of UTF-8 text, one character per cell,
// with colours per row or per cell, and the pixel size the program sees
// (GetObject on a bitmap reports it; it need not be a whole number of
// cells: a 24 x 22 bitmap is drawn on the 3 x 1 cells it rounds to, or on
// the rows the art has).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win/Types.h"

namespace win {

struct Picture {
  int pixelWidth = 0;             // reported size; 0: columns * 8
  int pixelHeight = 0;            // reported size; 0: rows * 16
  std::vector<std::string> rows;  // UTF-8; shorter rows are padded with blanks
  // Colours (display::Color values). Per cell (rows x columns, row-major)
  // when cellFg/cellBg are filled, else per row when rowFg/rowBg are, else
  // the defaults below.
  std::vector<uint8_t> rowFg, rowBg;
  std::vector<uint8_t> cellFg, cellBg;
  uint8_t fg = 0;  // display::kBlack
  uint8_t bg = 7;  // display::kLightGray
  // Cursors: the cell of the art drawn at the pointer (its hot spot).
  int hotX = 0;
  int hotY = 0;

  int Columns() const;  // the longest row, in characters
  // The colours of a cell by the rule above; cell = row * Columns() + column.
  uint8_t FgAt(int row, size_t cell) const;
  uint8_t BgAt(int row, size_t cell) const;
  int Rows() const { return static_cast<int>(rows.size()); }
};

// ---- Registry ---------------------------------------------------------------
// Names match without regard to case. A name registered again replaces the
// old entry (objects already loaded keep their copy).
void RegisterBitmapResource(std::string_view name, const Picture& picture);
void RegisterIconResource(std::string_view name, const Picture& picture);
void RegisterCursorResource(std::string_view name, const Picture& picture);
void RegisterStringResource(UINT id, std::string_view text);  // text in code page 1252
// Removes every registered resource (tests).
void ClearResources();
// The registered picture, or null. The pointer stays valid until the name is
// registered again or the registry is cleared.
const Picture* FindBitmapResource(std::string_view name);
const Picture* FindIconResource(std::string_view name);
const Picture* FindCursorResource(std::string_view name);

// ---- Loading ----------------------------------------------------------------
// name may be a text or MAKEINTRESOURCE(id) (looked up as "#id"). Returns 0
// when there is no such resource. The instance is accepted and ignored: the
// program has one set of resources (instance 0 means the system's own).
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
// The picture of a loaded icon or cursor (null for an invalid handle).
const Picture* GetIconPicture(HICON icon);
// Copies the text of string id into buffer (at most size - 1 bytes and a
// NUL; a longer text is cut). Returns the bytes copied, 0 when there is no
// such string (the buffer then holds an empty text).
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// System cursors and icons.
inline LPCSTR const IDC_ARROW = MAKEINTRESOURCE(32512);
inline LPCSTR const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline LPCSTR const IDC_WAIT = MAKEINTRESOURCE(32514);
inline LPCSTR const IDC_CROSS = MAKEINTRESOURCE(32515);
inline LPCSTR const IDC_UPARROW = MAKEINTRESOURCE(32516);
inline LPCSTR const IDC_SIZE = MAKEINTRESOURCE(32640);
inline LPCSTR const IDC_ICON = MAKEINTRESOURCE(32641);
inline LPCSTR const IDC_NO = MAKEINTRESOURCE(32648);
inline LPCSTR const IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline LPCSTR const IDI_HAND = MAKEINTRESOURCE(32513);
inline LPCSTR const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline LPCSTR const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline LPCSTR const IDI_ASTERISK = MAKEINTRESOURCE(32516);

// ---- Cursor -----------------------------------------------------------------
// The cursor is shown when the display count is 0 or more (it starts at 0).
// The wait cursor is shown as a busy mark in the caption row of the first
// top-level window (or the top-right cell of the screen); the program's own
// cursors as their hot-spot character at the pointer; the arrow as nothing
// (the terminal shows its own pointer). Returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);  // returns the new display count
BOOL SetCursorPos(int x, int y);

}  // namespace win
