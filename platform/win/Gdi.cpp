// Device contexts, GDI objects and the state of a DC (colours, modes,
// viewport, clip). Drawing through a DC is in GdiDrawing.cpp; the table
// that holds objects and DCs is GdiTable.
#include "win/Gdi.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win/GdiDrawing.h"
#include "win/Palette.h"
#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;
using K = GdiObject::Kind;

// Adding 3 before the floor division moves the switch point just past the middle of a cell: x = 4
// gives 7 / 8 = 0 and x = 5 gives 8 / 8 = 1. Negative edges follow the same rule, so -4 gives -1
// and -3 gives 0.
int CellFromPixelX(int x) {
  return FloorDiv(x + 3, kCellWidth);
}
// The same rounding for 16-pixel rows: y = 8 gives 15 / 16 = 0, y = 9 gives 16 / 16 = 1.
int CellFromPixelY(int y) {
  return FloorDiv(y + 7, kCellHeight);
}

// Looks up a DC for the calls below. *d is set on both outcomes, and the result is non-null only
// when the window system and the DC both exist, so callers need to test just one of the two
// pointers.
Impl* SysDC(HDC hdc, DeviceContext** d) {
  Impl* s = Sys();
  *d = s ? s->gdi.Dc(hdc) : nullptr;
  return *d ? s : nullptr;
}

// ---- DCs -----------------------------------------------------------------------------

HDC GetDC(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  if (!hwnd) return s->gdi.MakeDC(DeviceContext::Kind::kDesktop, nullptr);
  if (!s->tree.Get(hwnd)) return nullptr;
  // The desktop's own handle gets the same kind of DC as a null handle, so both draw on the whole
  // screen.
  return s->gdi.MakeDC(
      hwnd == s->tree.Desktop() ? DeviceContext::Kind::kDesktop : DeviceContext::Kind::kClient,
      hwnd);
}

HDC GetWindowDC(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  if (!hwnd || hwnd == s->tree.Desktop())
    return s->gdi.MakeDC(DeviceContext::Kind::kDesktop, nullptr);
  if (!s->tree.Get(hwnd)) return nullptr;
  return s->gdi.MakeDC(DeviceContext::Kind::kWindow, hwnd);
}

int ReleaseDC(HWND, HDC hdc) {
  DeviceContext* d;
  Impl* s = SysDC(hdc, &d);
  // Memory DCs are refused here because they own a bitmap that only DeleteDC frees.
  if (!s || d->kind == DeviceContext::Kind::kMemory) return 0;
  s->gdi.RemoveDc(hdc);
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  Impl* s = Sys();
  if (!s) return nullptr;
  HDC dc = s->gdi.MakeDC(DeviceContext::Kind::kMemory, nullptr);
  // 8 x 16 pixels come out as one cell. ownBitmap remembers this bitmap so that DeleteDC can free
  // it even after the caller has selected another one.
  HBITMAP own = CreateCompatibleBitmap(dc, 8, 16);
  DeviceContext* d = s->gdi.Dc(dc);
  d->ownBitmap = own;
  d->bitmap = own;
  // The count marks the bitmap as selected, which makes DeleteObject refuse it while the DC still
  // draws into it.
  s->gdi.Object(own)->selections = 1;
  return dc;
}

BOOL DeleteDC(HDC hdc) {
  DeviceContext* d;
  Impl* s = SysDC(hdc, &d);
  if (!s) return FALSE;
  // Whichever bitmap is selected now loses one selection, so a caller's bitmap can be deleted once
  // the DC is gone.
  if (GdiObject* b = s->gdi.Object(d->bitmap)) --b->selections;
  // Read before RemoveDc, because d must not be used after its DC is removed.
  HBITMAP own = d->ownBitmap;
  s->gdi.RemoveDc(hdc);
  if (own) s->gdi.Remove(own);
  return TRUE;
}

int SaveDC(HDC hdc) {
  DeviceContext* d;
  if (!SysDC(hdc, &d)) return 0;
  // The selected bitmap is not part of the saved state, so saving and restoring leave the
  // selection counts alone. The result is the new depth: the first save returns 1.
  d->saved.push_back(DeviceContext::Saved{d->pen, d->brush, d->font, d->textColor, d->bkColor,
                                          d->bkMode, d->attr, d->pos, d->viewport, d->hasClip,
                                          d->clip});
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  DeviceContext* d;
  if (!SysDC(hdc, &d) || d->saved.empty()) return FALSE;
  // Positive values are the 1-based depths SaveDC returned; negative ones count back from the
  // latest. With three states saved, 1 gives index 0 and -1 gives index 2. Zero, or a negative
  // value reaching too far back, wraps to a huge index and fails the next test.
  size_t index = saved < 0 ? d->saved.size() + saved : static_cast<size_t>(saved) - 1;
  if (index >= d->saved.size()) return FALSE;
  const DeviceContext::Saved& v = d->saved[index];
  d->pen = v.pen;
  d->brush = v.brush;
  d->font = v.font;
  d->textColor = v.textColor;
  d->bkColor = v.bkColor;
  d->bkMode = v.bkMode;
  d->attr = v.attr;
  d->pos = v.pos;
  d->viewport = v.viewport;
  d->hasClip = v.hasClip;
  d->clip = v.clip;
  // Drops the restored state and those saved after it. This has to come last, since v refers into
  // the vector being cut.
  d->saved.resize(index);
  return TRUE;
}

HWND WindowFromDC(HDC hdc) {
  DeviceContext* d;
  Impl* s = SysDC(hdc, &d);
  if (!s) return nullptr;
  // A desktop DC made by GetDC(0) holds a null window handle, so the kind decides here. A memory
  // DC returns null.
  return d->kind == DeviceContext::Kind::kDesktop ? s->tree.Desktop() : d->hwnd;
}

// ---- Objects -------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index) {
  Impl* s = Sys();
  if (!s || index < 0 || index > 16) return nullptr;
  return s->gdi.Stock(index);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* d;
  Impl* s = SysDC(hdc, &d);
  if (!s) return nullptr;
  GdiObject* o = s->gdi.Object(object);
  if (!o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case K::kPen:
      old = d->pen;
      d->pen = static_cast<HPEN>(object);
      break;
    case K::kBrush:
      old = d->brush;
      d->brush = static_cast<HBRUSH>(object);
      break;
    case K::kFont:
      old = d->font;
      d->font = static_cast<HFONT>(object);
      break;
    case K::kBitmap:
      // This test comes before any change, so a refused bitmap leaves the DC and both counts as
      // they were.
      if (d->kind != DeviceContext::Kind::kMemory) return nullptr;
      old = d->bitmap;
      // Only bitmaps count their selections. Selecting the same bitmap again takes one off and
      // adds it back, leaving the count unchanged.
      if (GdiObject* b = s->gdi.Object(d->bitmap)) --b->selections;
      d->bitmap = static_cast<HBITMAP>(object);
      ++o->selections;
      break;
    case K::kIcon:
      return nullptr;
  }
  return old;
}

BOOL DeleteObject(HGDIOBJ object) {
  Impl* s = Sys();
  GdiObject* o = s ? s->gdi.Object(object) : nullptr;
  if (!o || o->kind == K::kIcon) return FALSE;
  // Must precede the removal below: stock objects are shared, so the call reports success and
  // keeps them.
  if (o->stock) return TRUE;
  if (o->kind == K::kBitmap && o->selections > 0) return FALSE;
  s->gdi.Remove(object);
  return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* out) {
  Impl* s = Sys();
  GdiObject* o = s ? s->gdi.Object(object) : nullptr;
  if (!o || !out) return 0;
  if (o->kind == K::kBitmap && size >= static_cast<int>(sizeof(BITMAP))) {
    BITMAP bm;
    bm.bmWidth = o->pixelWidth;
    bm.bmHeight = o->pixelHeight;
    // Four bits per pixel put two pixels in a byte, rounded up: a width of 9 gives 5 bytes.
    bm.bmWidthBytes = (o->pixelWidth + 1) / 2;
    *static_cast<BITMAP*>(out) = bm;
    return sizeof(BITMAP);
  }
  if (o->kind == K::kPen && size >= static_cast<int>(sizeof(LOGPEN))) {
    LOGPEN lp;
    lp.lopnStyle = static_cast<UINT>(o->style);
    // CreatePen drops the requested width, so each pen reports a width of 1.
    lp.lopnWidth = POINT{1, 0};
    lp.lopnColor = o->color;
    *static_cast<LOGPEN*>(out) = lp;
    return sizeof(LOGPEN);
  }
  return 0;
}

HPEN CreatePen(int style, int, COLORREF color) {
  Impl* s = Sys();
  if (!s) return nullptr;
  auto o = std::make_unique<GdiObject>();
  o->kind = K::kPen;
  o->style = style;
  o->color = color;
  return s->gdi.Add<HPEN>(std::move(o));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  Impl* s = Sys();
  if (!s) return nullptr;
  auto o = std::make_unique<GdiObject>();
  o->kind = K::kBrush;
  o->color = color;
  return s->gdi.Add<HBRUSH>(std::move(o));
}

HBRUSH CreateHatchBrush(int, COLORREF color) {
  return CreateSolidBrush(color);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  Impl* s = Sys();
  if (!s || width < 0 || height < 0) return nullptr;
  auto o = std::make_unique<GdiObject>();
  o->kind = K::kBitmap;
  o->pixelWidth = width;
  o->pixelHeight = height;
  // Rounds up so that a partly covered cell still exists: 9 x 16 pixels make (9 + 7) / 8 = 2
  // columns and 31 / 16 = 1 row. A size of zero is accepted and gives zero cells.
  o->cells.Resize((width + kCellWidth - 1) / kCellWidth, (height + kCellHeight - 1) / kCellHeight);
  return s->gdi.Add<HBITMAP>(std::move(o));
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT, const void*) {
  return CreateCompatibleBitmap(nullptr, width, height);
}

COLORREF GetSysColor(int index) {
  return SystemColor(index);
}

HBRUSH GetSysColorBrush(int index) {
  Impl* s = Sys();
  if (!s || index < 0 || index >= COLOR_COUNT) return nullptr;
  return s->gdi.SystemBrush(index);
}

// ---- DC state ----------------------------------------------------------------------------

#define DC_SETTER(Name, Type, field)        \
  Type Name(HDC hdc, Type value) {          \
    DeviceContext* d;                       \
    if (!SysDC(hdc, &d)) return Type{};     \
    Type old = static_cast<Type>(d->field); \
    d->field = value;                       \
    return old;                             \
  }
// Each setter returns the previous value, or zero when the DC does not exist; for a colour that
// zero looks the same as black. The map mode is only stored and reported: the conversions below
// use the viewport alone.
DC_SETTER(SetTextColor, COLORREF, textColor)
DC_SETTER(SetBkColor, COLORREF, bkColor)
DC_SETTER(SetBkMode, int, bkMode)
DC_SETTER(SetMapMode, int, mapMode)
DC_SETTER(SetTextAttr, int, attr)
#undef DC_SETTER

COLORREF GetTextColor(HDC hdc) {
  DeviceContext* d;
  return SysDC(hdc, &d) ? d->textColor : 0;
}
COLORREF GetBkColor(HDC hdc) {
  DeviceContext* d;
  return SysDC(hdc, &d) ? d->bkColor : 0;
}
int GetBkMode(HDC hdc) {
  DeviceContext* d;
  return SysDC(hdc, &d) ? d->bkMode : 0;
}
int GetMapMode(HDC hdc) {
  DeviceContext* d;
  return SysDC(hdc, &d) ? d->mapMode : 0;
}

BOOL DPtoLP(HDC hdc, POINT* pts, int count) {
  DeviceContext* d;
  if (!SysDC(hdc, &d) || !pts) return FALSE;
  for (int i = 0; i < count; ++i) {
    // With the viewport at (10, 20), device point (15, 25) becomes logical (5, 5). LPtoDP is the
    // exact inverse.
    pts[i].x -= d->viewport.x;
    pts[i].y -= d->viewport.y;
  }
  return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT* pts, int count) {
  DeviceContext* d;
  if (!SysDC(hdc, &d) || !pts) return FALSE;
  for (int i = 0; i < count; ++i) {
    pts[i].x += d->viewport.x;
    pts[i].y += d->viewport.y;
  }
  return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  DeviceContext* d;
  if (!SysDC(hdc, &d)) return FALSE;
  if (old) *old = d->viewport;
  // The clip rectangle is kept in device coordinates, so moving the origin does not move a clip
  // set earlier.
  d->viewport = POINT{x, y};
  return TRUE;
}

DWORD SetViewportOrg(HDC hdc, int x, int y) {
  POINT old;
  if (!SetViewportOrgEx(hdc, x, y, &old)) return 0;
  // Each coordinate is cut to 16 bits, x in the low half. An old origin of (0, 0) returns 0, just
  // as a failure does; SetViewportOrgEx tells them apart.
  return MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y));
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* d;
  if (!SysDC(hdc, &d)) return ERROR_REGION;
  // Stored in device coordinates: with the viewport at x = 8, logical 0..16 becomes 8..24.
  RECT r{left + d->viewport.x, top + d->viewport.y, right + d->viewport.x, bottom + d->viewport.y};
  if (d->hasClip) {
    // Repeated calls can only shrink the clip; a SaveDC before and a RestoreDC after bring the
    // wider one back. hasClip stays set when nothing is left, so an empty clip blocks drawing
    // instead of meaning no clip.
    RECT both;
    IntersectRect(&both, &d->clip, &r);
    d->clip = both;
  } else {
    d->clip = r;
    d->hasClip = true;
  }
  return IsRectEmpty(&d->clip) ? NULLREGION : SIMPLEREGION;
}

}  // namespace win
