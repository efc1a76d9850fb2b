// GDI objects and device contexts as the window system keeps them.
// Internal to platform/win.
//
// The window system's GDI table owns every object; a DC refers to the
// objects selected into it and to its window by handle. A bitmap counts the
// DCs it is selected into, so it cannot be deleted from under one.
#pragma once

#include <string>
#include <vector>

#include "display/Cell.h"
#include "win/Resources.h"
#include "win/Types.h"

namespace win {

struct GdiObject {
  enum class Kind { kPen, kBrush, kFont, kBitmap, kIcon };
  Kind kind = Kind::kPen;
  bool stock = false;  // stock objects and system icons are never freed
  COLORREF color = 0;
  int style = 0;                // pen style; brushes: 1 for the null brush
  display::ScreenBuffer cells;  // bitmaps
  int pixelWidth = 0, pixelHeight = 0;
  int selections = 0;  // bitmaps: DCs holding it
  Picture picture;     // icons and cursors
  bool waitCursor = false;
};

struct DeviceContext {
  enum class Kind { kClient, kWindow, kMemory, kDesktop };
  Kind kind = Kind::kClient;
  HWND hwnd = nullptr;
  HBITMAP bitmap = nullptr;     // memory DCs: the selected bitmap
  HBITMAP ownBitmap = nullptr;  // the 1 x 1 bitmap a memory DC starts with
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = 2;  // OPAQUE
  int attr = 0;
  int mapMode = 1;
  POINT pos;
  POINT viewport;        // device pixels of logical (0, 0)
  bool hasClip = false;  // an extra clip rectangle (device pixels) applies
  RECT clip;
  bool paint = false;  // from BeginPaint: clipped to the update rectangle
  RECT paintRect;      // device pixels
  struct Saved {
    HPEN pen;
    HBRUSH brush;
    HFONT font;
    COLORREF textColor, bkColor;
    int bkMode, attr;
    POINT pos, viewport;
    bool hasClip;
    RECT clip;
  };
  std::vector<Saved> saved;
};

}  // namespace win
