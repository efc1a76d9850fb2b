// Device contexts, GDI objects and drawing on cell surfaces.
#include "win/Gdi.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win/Palette.h"
#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;
using K = GdiObject::Kind;

int CellFromPixelX(int x) {
  return FloorDiv(x + 3, kCellWidth);
}
int CellFromPixelY(int y) {
  return FloorDiv(y + 7, kCellHeight);
}

// ---- DCs -----------------------------------------------------------------------------

HDC Impl::MakeDC(DeviceContext::Kind kind, HWND hwnd) {
  auto d = std::make_unique<DeviceContext>();
  d->kind = kind;
  d->hwnd = hwnd;
  d->pen = static_cast<HPEN>(stock[BLACK_PEN]);
  d->brush = static_cast<HBRUSH>(stock[WHITE_BRUSH]);
  d->font = static_cast<HFONT>(stock[SYSTEM_FONT]);
  return reinterpret_cast<HDC>(dcs.Add(std::move(d)));
}

bool Impl::Resolve(HDC hdc, Target* t) {
  DeviceContext* d = D(hdc);
  if (!d) return false;
  *t = Target{};
  switch (d->kind) {
    case DeviceContext::Kind::kClient:
    case DeviceContext::Kind::kWindow: {
      Window* w = W(d->hwnd);
      if (!w) return false;
      t->surface = &w->surface;
      t->onScreen = true;
      if (d->kind == DeviceContext::Kind::kClient) {
        NcLayout l = Layout(*w);
        t->originX = l.client.left;
        t->originY = l.client.top;
        t->clip = l.client;
      } else {
        t->clip = CellRect{0, 0, w->surface.Width(), w->surface.Height()};
      }
      break;
    }
    case DeviceContext::Kind::kDesktop: {
      Window* w = W(desktop);
      t->surface = &w->surface;
      t->onScreen = true;
      t->clip = CellRect{0, 0, w->surface.Width(), w->surface.Height()};
      break;
    }
    case DeviceContext::Kind::kMemory: {
      GdiObject* b = G(d->bitmap);
      if (!b || b->kind != K::kBitmap) return false;
      t->surface = &b->cells;
      t->clip = CellRect{0, 0, b->cells.Width(), b->cells.Height()};
      break;
    }
  }
  if (d->paint)
    t->clip = t->clip.Intersect(CellsOfRect(d->paintRect).Offset(t->originX, t->originY));
  if (d->hasClip) t->clip = t->clip.Intersect(CellsOfRect(d->clip).Offset(t->originX, t->originY));
  return true;
}

namespace {

struct Drawing {
  Impl* s = nullptr;
  DeviceContext* d = nullptr;
  Impl::Target t;
  bool ok = false;
  Drawing(HDC hdc) {
    s = Sys();
    if (!s) return;
    d = s->D(hdc);
    if (!d || !s->Resolve(hdc, &t)) return;
    ok = true;
    if (t.onScreen) s->screenDirty = true;
  }
  CellPainter Painter() const { return CellPainter(*t.surface, t.clip); }
  // Logical to device pixels.
  int X(int x) const { return x + d->viewport.x; }
  int Y(int y) const { return y + d->viewport.y; }
  CellRect Cells(int l, int tp, int r, int b) const {
    return CellsOfRect(RECT{X(l), Y(tp), X(r), Y(b)}).Offset(t.originX, t.originY);
  }
  const GdiObject* Pen() const {
    const GdiObject* p = s->G(d->pen);
    return p && p->kind == K::kPen ? p : s->G(s->stock[BLACK_PEN]);
  }
  const GdiObject* Brush(HBRUSH b) const {
    uintptr_t v = reinterpret_cast<uintptr_t>(b);
    if (v >= 1 && v <= COLOR_COUNT) return s->G(s->sysBrushes[v - 1]);
    const GdiObject* o = s->G(b);
    return o && o->kind == K::kBrush ? o : nullptr;
  }
  const GdiObject* Brush() const {
    const GdiObject* b = Brush(d->brush);
    return b ? b : s->G(s->stock[WHITE_BRUSH]);
  }
  bool PenVisible() const { return Pen()->style != PS_NULL; }
  bool BrushVisible() const { return Brush()->style != 1; }
};

Impl* SysDC(HDC hdc, DeviceContext** d) {
  Impl* s = Sys();
  *d = s ? s->D(hdc) : nullptr;
  return *d ? s : nullptr;
}

}  // namespace

HDC GetDC(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  if (!hwnd) return s->MakeDC(DeviceContext::Kind::kDesktop, nullptr);
  if (!s->W(hwnd)) return nullptr;
  return s->MakeDC(
      hwnd == s->desktop ? DeviceContext::Kind::kDesktop : DeviceContext::Kind::kClient, hwnd);
}

HDC GetWindowDC(HWND hwnd) {
  Impl* s = Sys();
  if (!s) return nullptr;
  if (!hwnd || hwnd == s->desktop) return s->MakeDC(DeviceContext::Kind::kDesktop, nullptr);
  if (!s->W(hwnd)) return nullptr;
  return s->MakeDC(DeviceContext::Kind::kWindow, hwnd);
}

int ReleaseDC(HWND, HDC hdc) {
  DeviceContext* d;
  Impl* s = SysDC(hdc, &d);
  if (!s || d->kind == DeviceContext::Kind::kMemory) return 0;
  s->dcs.Remove(reinterpret_cast<uintptr_t>(hdc));
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  Impl* s = Sys();
  if (!s) return nullptr;
  HDC dc = s->MakeDC(DeviceContext::Kind::kMemory, nullptr);
  HBITMAP own = CreateCompatibleBitmap(dc, 8, 16);
  DeviceContext* d = s->D(dc);
  d->ownBitmap = own;
  d->bitmap = own;
  s->G(own)->selections = 1;
  return dc;
}

BOOL DeleteDC(HDC hdc) {
  DeviceContext* d;
  Impl* s = SysDC(hdc, &d);
  if (!s) return FALSE;
  if (GdiObject* b = s->G(d->bitmap)) --b->selections;
  HBITMAP own = d->ownBitmap;
  s->dcs.Remove(reinterpret_cast<uintptr_t>(hdc));
  if (own) s->gdi.Remove(reinterpret_cast<uintptr_t>(own));
  return TRUE;
}

int SaveDC(HDC hdc) {
  DeviceContext* d;
  if (!SysDC(hdc, &d)) return 0;
  d->saved.push_back(DeviceContext::Saved{d->pen, d->brush, d->font, d->textColor, d->bkColor,
                                          d->bkMode, d->attr, d->pos, d->viewport, d->hasClip,
                                          d->clip});
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  DeviceContext* d;
  if (!SysDC(hdc, &d) || d->saved.empty()) return FALSE;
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
  d->saved.resize(index);
  return TRUE;
}

HWND WindowFromDC(HDC hdc) {
  DeviceContext* d;
  Impl* s = SysDC(hdc, &d);
  if (!s) return nullptr;
  return d->kind == DeviceContext::Kind::kDesktop ? s->desktop : d->hwnd;
}

// ---- Objects -------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index) {
  Impl* s = Sys();
  if (!s || index < 0 || index > 16) return nullptr;
  return s->stock[index];
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* d;
  Impl* s = SysDC(hdc, &d);
  if (!s) return nullptr;
  GdiObject* o = s->G(object);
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
      if (d->kind != DeviceContext::Kind::kMemory) return nullptr;
      old = d->bitmap;
      if (GdiObject* b = s->G(d->bitmap)) --b->selections;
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
  GdiObject* o = s ? s->G(object) : nullptr;
  if (!o || o->kind == K::kIcon) return FALSE;
  if (o->stock) return TRUE;
  if (o->kind == K::kBitmap && o->selections > 0) return FALSE;
  s->gdi.Remove(reinterpret_cast<uintptr_t>(object));
  return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* out) {
  Impl* s = Sys();
  GdiObject* o = s ? s->G(object) : nullptr;
  if (!o || !out) return 0;
  if (o->kind == K::kBitmap && size >= static_cast<int>(sizeof(BITMAP))) {
    BITMAP bm;
    bm.bmWidth = o->pixelWidth;
    bm.bmHeight = o->pixelHeight;
    bm.bmWidthBytes = (o->pixelWidth + 1) / 2;
    *static_cast<BITMAP*>(out) = bm;
    return sizeof(BITMAP);
  }
  if (o->kind == K::kPen && size >= static_cast<int>(sizeof(LOGPEN))) {
    LOGPEN lp;
    lp.lopnStyle = static_cast<UINT>(o->style);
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
  return reinterpret_cast<HPEN>(s->gdi.Add(std::move(o)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  Impl* s = Sys();
  if (!s) return nullptr;
  auto o = std::make_unique<GdiObject>();
  o->kind = K::kBrush;
  o->color = color;
  return reinterpret_cast<HBRUSH>(s->gdi.Add(std::move(o)));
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
  o->cells.Resize((width + kCellWidth - 1) / kCellWidth, (height + kCellHeight - 1) / kCellHeight);
  return reinterpret_cast<HBITMAP>(s->gdi.Add(std::move(o)));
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
  return s->sysBrushes[index];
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
  d->viewport = POINT{x, y};
  return TRUE;
}

DWORD SetViewportOrg(HDC hdc, int x, int y) {
  POINT old;
  if (!SetViewportOrgEx(hdc, x, y, &old)) return 0;
  return MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y));
}

BOOL GetClipBox(HDC hdc, RECT* r) {
  Drawing g(hdc);
  if (!g.ok || !r) return FALSE;
  CellRect c = g.t.clip.Offset(-g.t.originX, -g.t.originY);
  *r = PixelsOfCells(c);
  OffsetRect(r, -g.d->viewport.x, -g.d->viewport.y);
  return TRUE;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* d;
  if (!SysDC(hdc, &d)) return ERROR_REGION;
  RECT r{left + d->viewport.x, top + d->viewport.y, right + d->viewport.x, bottom + d->viewport.y};
  if (d->hasClip) {
    RECT both;
    IntersectRect(&both, &d->clip, &r);
    d->clip = both;
  } else {
    d->clip = r;
    d->hasClip = true;
  }
  return IsRectEmpty(&d->clip) ? NULLREGION : SIMPLEREGION;
}

// ---- Drawing -----------------------------------------------------------------------------

DWORD MoveTo(HDC hdc, int x, int y) {
  POINT old;
  if (!MoveToEx(hdc, x, y, &old)) return 0;
  return MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  DeviceContext* d;
  if (!SysDC(hdc, &d)) return FALSE;
  if (old) *old = d->pos;
  d->pos = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Drawing g(hdc);
  if (!g.ok) return FALSE;
  POINT from = g.d->pos;
  g.d->pos = POINT{x, y};
  if (!g.PenVisible()) return TRUE;
  uint8_t fg = PaletteIndex(g.Pen()->color);
  CellPainter p = g.Painter();
  int x0 = g.X(from.x), y0 = g.Y(from.y), x1 = g.X(x), y1 = g.Y(y);
  if (y0 == y1) {
    if (x0 == x1) return TRUE;
    int lo = std::min(x0, x1), hi = std::max(x0, x1);
    p.HLine(g.t.originY + FloorDiv(y0, kCellHeight), g.t.originX + FloorDiv(lo, kCellWidth),
            g.t.originX + FloorDiv(hi - 1, kCellWidth) + 1, fg, -1);
  } else if (x0 == x1) {
    int lo = std::min(y0, y1), hi = std::max(y0, y1);
    p.VLine(g.t.originX + FloorDiv(x0, kCellWidth), g.t.originY + FloorDiv(lo, kCellHeight),
            g.t.originY + FloorDiv(hi - 1, kCellHeight) + 1, fg, -1);
  } else {
    // Slanted lines: the cells a straight walk passes through.
    int cx0 = FloorDiv(x0, kCellWidth), cy0 = FloorDiv(y0, kCellHeight);
    int cx1 = FloorDiv(x1, kCellWidth), cy1 = FloorDiv(y1, kCellHeight);
    int steps = std::max(std::abs(cx1 - cx0), std::abs(cy1 - cy0));
    for (int i = 0; i < steps; ++i) {
      int cx = cx0 + (cx1 - cx0) * i / std::max(1, steps);
      int cy = cy0 + (cy1 - cy0) * i / std::max(1, steps);
      p.Put(g.t.originX + cx, g.t.originY + cy, U'\u00B7', fg, -1, display::kAttrNone);
    }
  }
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Drawing g(hdc);
  if (!g.ok) return FALSE;
  CellRect c = g.Cells(left, top, right, bottom);
  CellPainter p = g.Painter();
  bool pen = g.PenVisible(), brush = g.BrushVisible();
  int bg = brush ? PaletteIndex(g.Brush()->color) : -1;
  if (brush)
    p.Fill(pen ? CellRect{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1} : c,
           static_cast<uint8_t>(bg));
  if (pen) p.Box(c, PaletteIndex(g.Pen()->color), bg, false);
  return TRUE;
}

int FillRect(HDC hdc, const RECT* r, HBRUSH brush) {
  Drawing g(hdc);
  if (!g.ok || !r) return 0;
  const GdiObject* b = g.Brush(brush);
  if (!b) return 0;
  if (b->style == 1) return 1;
  g.Painter().Fill(g.Cells(r->left, r->top, r->right, r->bottom), PaletteIndex(b->color));
  return 1;
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH brush) {
  Drawing g(hdc);
  if (!g.ok || !r) return 0;
  const GdiObject* b = g.Brush(brush);
  if (!b) return 0;
  g.Painter().Box(g.Cells(r->left, r->top, r->right, r->bottom), PaletteIndex(b->color), -1, false);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* r) {
  Drawing g(hdc);
  if (!g.ok || !r) return FALSE;
  g.Painter().Invert(g.Cells(r->left, r->top, r->right, r->bottom));
  return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  Drawing g(hdc);
  if (!g.ok) return FALSE;
  CellRect c = g.Cells(x, y, x + width, y + height);
  CellPainter p = g.Painter();
  switch (rop) {
    case PATCOPY:
      if (g.BrushVisible()) p.Fill(c, PaletteIndex(g.Brush()->color));
      return TRUE;
    case DSTINVERT:
      p.Invert(c);
      return TRUE;
    case BLACKNESS:
      p.Fill(c, display::kBlack);
      return TRUE;
    case WHITENESS:
      p.Fill(c, display::kWhite);
      return TRUE;
  }
  return FALSE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  if (rop == PATCOPY || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS)
    return PatBlt(dest, x, y, width, height, rop);
  Drawing g(dest);
  Drawing from(src);
  if (!g.ok || !from.ok) return FALSE;
  CellRect c = g.Cells(x, y, x + width, y + height);
  int sx = from.t.originX + CellFromPixelX(from.X(srcX));
  int sy = from.t.originY + CellFromPixelY(from.Y(srcY));
  // Only what the source can show is copied: its clip applies too.
  display::ScreenBuffer source(from.t.surface->Width(), from.t.surface->Height());
  for (int yy = from.t.clip.top; yy < from.t.clip.bottom; ++yy)
    for (int xx = from.t.clip.left; xx < from.t.clip.right; ++xx)
      source.At(xx, yy) = from.t.surface->At(xx, yy);
  CellRect visible = from.t.clip.Offset(-sx + c.left, -sy + c.top);
  CellPainter p(*g.t.surface, g.t.clip.Intersect(visible));
  p.Blit(c, source, sx, sy, rop == MERGECOPY);
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* r) {
  Drawing g(hdc);
  if (!g.ok || !r) return FALSE;
  CellRect c = g.Cells(r->left, r->top, r->right, r->bottom).Intersect(g.t.clip);
  for (int yy = c.top; yy < c.bottom; ++yy)
    for (int xx = c.left; xx < c.right; ++xx)
      g.t.surface->At(xx, yy).attr ^= display::kAttrUnderline;
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  Drawing g(hdc);
  if (!g.ok) return FALSE;
  const GdiObject* o = g.s->G(icon);
  if (!o || o->kind != K::kIcon) return FALSE;
  const Picture& pic = o->picture;
  CellPainter p = g.Painter();
  int cx = g.t.originX + FloorDiv(g.X(x), kCellWidth),
      cy = g.t.originY + FloorDiv(g.Y(y), kCellHeight);
  int cols = pic.Columns();
  for (int row = 0; row < pic.Rows(); ++row) {
    size_t pos = 0;
    for (int col = 0; pos < pic.rows[row].size(); ++col) {
      char32_t ch = NextUtf8(pic.rows[row], &pos);
      size_t cell = static_cast<size_t>(row) * cols + col;
      uint8_t fg = cell < pic.cellFg.size()                      ? pic.cellFg[cell]
                   : static_cast<size_t>(row) < pic.rowFg.size() ? pic.rowFg[row]
                                                                 : pic.fg;
      uint8_t bg = cell < pic.cellBg.size()                      ? pic.cellBg[cell]
                   : static_cast<size_t>(row) < pic.rowBg.size() ? pic.rowBg[row]
                                                                 : pic.bg;
      p.Put(cx + col, cy + row, ch, fg, bg, display::kAttrNone);
    }
  }
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Drawing g(hdc);
  if (!g.ok) return static_cast<COLORREF>(-1);
  g.Painter().Put(g.t.originX + FloorDiv(g.X(x), kCellWidth),
                  g.t.originY + FloorDiv(g.Y(y), kCellHeight), U'\u2588', PaletteIndex(color), -1,
                  display::kAttrNone);
  return color;
}

// ---- Text ---------------------------------------------------------------------------------

namespace {

void DrawRun(const Drawing& g, CellPainter& p, int cx, int cy, std::string_view text,
             size_t underline = std::string::npos) {
  uint8_t fg = PaletteIndex(g.d->textColor);
  int bg = g.d->bkMode == OPAQUE ? PaletteIndex(g.d->bkColor) : -1;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t attr = static_cast<uint8_t>(g.d->attr);
    if (i == underline) attr |= display::kAttrUnderline;
    p.Put(cx + static_cast<int>(i), cy, AnsiToScreenChar(static_cast<unsigned char>(text[i])), fg,
          bg, attr);
  }
}

// Removes '&' prefixes; *underline gets the index of the marked character.
std::string StripPrefix(std::string_view text, size_t* underline) {
  std::string out;
  *underline = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && *underline == std::string::npos) *underline = out.size();
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int length) {
  Drawing g(hdc);
  if (!g.ok || !text) return FALSE;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  CellPainter p = g.Painter();
  DrawRun(g, p, g.t.originX + FloorDiv(g.X(x), kCellWidth),
          g.t.originY + FloorDiv(g.Y(y), kCellHeight),
          std::string_view(text, static_cast<size_t>(length)));
  return TRUE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* r, LPCSTR text, int length,
                const int*) {
  Drawing g(hdc);
  if (!g.ok) return FALSE;
  CellRect clip = g.t.clip;
  if (r && (options & ETO_OPAQUE))
    g.Painter().Fill(g.Cells(r->left, r->top, r->right, r->bottom), PaletteIndex(g.d->bkColor));
  if (r && (options & ETO_CLIPPED))
    clip = clip.Intersect(g.Cells(r->left, r->top, r->right, r->bottom));
  if (!text) return TRUE;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  CellPainter p(*g.t.surface, clip);
  DrawRun(g, p, g.t.originX + FloorDiv(g.X(x), kCellWidth),
          g.t.originY + FloorDiv(g.Y(y), kCellHeight),
          std::string_view(text, static_cast<size_t>(length)));
  return TRUE;
}

int DrawText(HDC hdc, LPCSTR text, int length, RECT* r, UINT format) {
  Drawing g(hdc);
  if (!g.ok || !text || !r) return 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  std::string_view all(text, static_cast<size_t>(length));
  CellRect box = g.Cells(r->left, r->top, r->right, r->bottom);
  int width = std::max(1, box.Width());
  // Split into lines (and wrap words when asked).
  std::vector<std::string> lines;
  auto addLine = [&](std::string_view line) {
    if (!(format & DT_WORDBREAK)) {
      lines.emplace_back(line);
      return;
    }
    while (true) {
      size_t visible = 0, cut = std::string::npos;
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '&' && !(format & DT_NOPREFIX) && i + 1 < line.size()) continue;
        if (line[i] == ' ') cut = i;
        if (++visible > static_cast<size_t>(width)) break;
      }
      if (visible <= static_cast<size_t>(width)) {
        lines.emplace_back(line);
        return;
      }
      size_t at = cut == std::string::npos || cut == 0 ? static_cast<size_t>(width) : cut;
      lines.emplace_back(line.substr(0, at));
      line.remove_prefix(std::min(line.size(), at + (at == cut ? 1 : 0)));
    }
  };
  if (format & DT_SINGLELINE) {
    addLine(all);
  } else {
    size_t start = 0;
    for (size_t i = 0; i <= all.size(); ++i) {
      if (i == all.size() || all[i] == '\n') {
        std::string_view line = all.substr(start, i - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        addLine(line);
        start = i + 1;
      }
    }
  }
  std::vector<size_t> marks(lines.size(), std::string::npos);
  size_t longest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!(format & DT_NOPREFIX)) lines[i] = StripPrefix(lines[i], &marks[i]);
    if (format & DT_EXPANDTABS) std::replace(lines[i].begin(), lines[i].end(), '\t', ' ');
    longest = std::max(longest, lines[i].size());
  }
  int height = static_cast<int>(lines.size()) * kCellHeight;
  if (format & DT_CALCRECT) {
    r->right = r->left + static_cast<int>(longest) * kCellWidth;
    r->bottom = r->top + height;
    return height;
  }
  int rows = static_cast<int>(lines.size());
  int top = box.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = box.top + (box.Height() - 1) / 2;
    if (format & DT_BOTTOM) top = box.bottom - 1;
  } else if (format & DT_BOTTOM) {
    top = box.bottom - rows;
  }
  CellRect clip = (format & DT_NOCLIP) ? g.t.clip : g.t.clip.Intersect(box);
  CellPainter p(*g.t.surface, clip);
  for (int i = 0; i < rows; ++i) {
    int len = static_cast<int>(lines[i].size());
    int x = box.left;
    if (format & DT_CENTER) x = box.left + (box.Width() - len) / 2;
    if (format & DT_RIGHT) x = box.right - len;
    DrawRun(g, p, x, top + i, lines[i], marks[i]);
  }
  return height;
}

DWORD GetTextExtent(HDC, LPCSTR text, int length) {
  if (!text) return 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  return MAKELONG(static_cast<WORD>(length * kCellWidth), static_cast<WORD>(kCellHeight));
}

BOOL GetTextExtentPoint(HDC, LPCSTR text, int length, SIZE* size) {
  if (!size) return FALSE;
  if (!text) length = 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  *size = SIZE{length * kCellWidth, kCellHeight};
  return TRUE;
}

BOOL GetTextMetrics(HDC, TEXTMETRIC* tm) {
  if (!tm) return FALSE;
  *tm = TEXTMETRIC{};
  tm->tmHeight = kCellHeight;
  tm->tmAscent = 12;
  tm->tmDescent = 4;
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = kCellWidth;
  tm->tmMaxCharWidth = kCellWidth;
  tm->tmWeight = 400;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmPitchAndFamily = 0;  // fixed pitch
  return TRUE;
}

}  // namespace win
