// Drawing through a DC: resolving it to its surface and clip, lines,
// rectangles, fills, blits, icons, pixels and text.
#include "win/GdiDrawing.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "win/Palette.h"
#include "win/WindowSystemImpl.h"

namespace win {

using K = GdiObject::Kind;

// ---- Resolving a DC ----------------------------------------------------------------------

Drawing::Drawing(HDC hdc) {
  s = Sys();
  if (!s) return;
  d = s->gdi.Dc(hdc);
  // When ok is not set, d may be null and t unfinished, so callers test ok before touching either.
  if (!d || !Resolve()) return;
  ok = true;
  // Marked as soon as an on-screen DC resolves, even if the call then draws nothing, as with
  // GetClipBox or the source side of BitBlt.
  if (t.onScreen) s->painter.MarkScreenDirty();
}

// Finds the surface behind the DC, the cell on it where the DC's (0, 0) lies, and the cells that
// may be drawn. It runs for each drawing call, so a window moved, resized or destroyed since GetDC
// is seen as it is now.
bool Drawing::Resolve() {
  t = Target{};
  switch (d->kind) {
    case DeviceContext::Kind::kClient:
    case DeviceContext::Kind::kWindow: {
      Window* w = s->tree.Get(d->hwnd);
      if (!w) return false;
      t.surface = &w->surface;
      t.onScreen = true;
      if (d->kind == DeviceContext::Kind::kClient) {
        // A client DC draws into the surface of the whole window, so its origin and clip come from
        // the client area within that surface. The other kinds keep the origin of a fresh Target.
        NcLayout l = s->tree.Layout(*w);
        t.originX = l.client.left;
        t.originY = l.client.top;
        t.clip = l.client;
      } else {
        t.clip = CellRect{0, 0, w->surface.Width(), w->surface.Height()};
      }
      break;
    }
    case DeviceContext::Kind::kDesktop: {
      Window* w = s->tree.Get(s->tree.Desktop());
      t.surface = &w->surface;
      t.onScreen = true;
      t.clip = CellRect{0, 0, w->surface.Width(), w->surface.Height()};
      break;
    }
    case DeviceContext::Kind::kMemory: {
      GdiObject* b = s->gdi.Object(d->bitmap);
      if (!b || b->kind != K::kBitmap) return false;
      t.surface = &b->cells;
      t.clip = CellRect{0, 0, b->cells.Width(), b->cells.Height()};
      break;
    }
  }
  // Both rectangles are in pixels relative to the DC's origin, so they are turned into cells and
  // shifted onto the surface first. With the client area at cell (1, 2), a clip of 0..16 by 0..16
  // pixels becomes columns 1..3 and row 2..3. Each step can only narrow the clip.
  if (d->paint) t.clip = t.clip.Intersect(CellsOfRect(d->paintRect).Offset(t.originX, t.originY));
  if (d->hasClip) t.clip = t.clip.Intersect(CellsOfRect(d->clip).Offset(t.originX, t.originY));
  return true;
}

// Turns logical pixel edges into surface cells. The result is not clipped: painters apply the clip
// themselves, and code that writes cells directly must intersect first.
CellRect Drawing::Cells(int l, int tp, int r, int b) const {
  return CellsOfRect(RECT{X(l), Y(tp), X(r), Y(b)}).Offset(t.originX, t.originY);
}

const GdiObject* Drawing::Pen() const {
  const GdiObject* p = s->gdi.Object(d->pen);
  // A handle that no longer names a pen falls back to the stock black pen, so LineTo and Rectangle
  // can use the result without a test.
  return p && p->kind == K::kPen ? p : s->gdi.Object(s->gdi.Stock(BLACK_PEN));
}

const GdiObject* Drawing::Brush(HBRUSH b) const {
  uintptr_t v = reinterpret_cast<uintptr_t>(b);
  // Small values are not handles but a system colour index plus one, the Windows convention for
  // brushes: 1 means colour 0. Null results are left to the caller, and FillRect and FrameRect
  // then return 0.
  if (v >= 1 && v <= COLOR_COUNT) return s->gdi.Object(s->gdi.SystemBrush(static_cast<int>(v - 1)));
  const GdiObject* o = s->gdi.Object(b);
  return o && o->kind == K::kBrush ? o : nullptr;
}

const GdiObject* Drawing::Brush() const {
  const GdiObject* b = Brush(d->brush);
  return b ? b : s->gdi.Object(s->gdi.Stock(WHITE_BRUSH));
}

// ---- Clip --------------------------------------------------------------------------------

BOOL GetClipBox(HDC hdc, RECT* r) {
  Drawing g(hdc);
  if (!g.ok || !r) return FALSE;
  // Undoes the mapping of Cells in reverse: off the surface origin, into pixels, then off the
  // viewport. Surface columns 1..3 with the origin at 1 give pixels 0..16, and a viewport at x = 8
  // turns that into -8..8. The answer is in whole cells, so it may differ from the rectangle given
  // to IntersectClipRect.
  CellRect c = g.t.clip.Offset(-g.t.originX, -g.t.originY);
  *r = PixelsOfCells(c);
  OffsetRect(r, -g.d->viewport.x, -g.d->viewport.y);
  return TRUE;
}

// ---- Drawing -----------------------------------------------------------------------------

DWORD MoveTo(HDC hdc, int x, int y) {
  POINT old;
  if (!MoveToEx(hdc, x, y, &old)) return 0;
  return MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  DeviceContext* d;
  // Only the DC is needed here, not its surface, so a move does not mark the screen dirty. The
  // position is kept in logical coordinates and LineTo applies the viewport in force when it
  // draws.
  if (!SysDC(hdc, &d)) return FALSE;
  if (old) *old = d->pos;
  d->pos = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Drawing g(hdc);
  if (!g.ok) return FALSE;
  POINT from = g.d->pos;
  // The position moves even when the pen draws nothing, so a chain of LineTo calls stays
  // connected.
  g.d->pos = POINT{x, y};
  if (!g.PenVisible()) return TRUE;
  uint8_t fg = PaletteIndex(g.Pen()->color);
  CellPainter p = g.Painter();
  int x0 = g.X(from.x), y0 = g.Y(from.y), x1 = g.X(x), y1 = g.Y(y);
  if (y0 == y1) {
    if (x0 == x1) return TRUE;
    // Ordering the ends makes both directions cover the same cells. The higher end is left out:
    // from 0 to 16 the last pixel is 15, in column 1, so the line gets columns 0 up to but not
    // including 2.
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
    // One dot for each step along the longer axis, with the end cell left out. From cell (0, 0) to
    // (4, 2) there are 4 steps: (0, 0), (1, 0), (2, 1), (3, 1). Two ends in the same cell give no
    // steps and no dot.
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
  // With a visible pen the outline takes the outermost cells, so the fill shrinks by one on each
  // side: 5 x 3 cells leave 3 x 1 inside. The outline still gets the brush colour as its
  // background.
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
  // A brush of this style paints nothing, yet the call counts as a success.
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
      // An invisible brush leaves the cells alone and still returns TRUE. Operations not listed in
      // this switch return FALSE.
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
  // These four operations read no source, so they are handled before src is resolved and src may
  // be null.
  if (rop == PATCOPY || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS)
    return PatBlt(dest, x, y, width, height, rop);
  Drawing g(dest);
  Drawing from(src);
  if (!g.ok || !from.ok) return FALSE;
  CellRect c = g.Cells(x, y, x + width, y + height);
  // The source corner is rounded to the nearest cell like a rectangle edge, not floored like a
  // text position, so that it lines up with the destination rectangle.
  int sx = from.t.originX + CellFromPixelX(from.X(srcX));
  int sy = from.t.originY + CellFromPixelY(from.Y(srcY));
  // Only what the source can show is copied: its clip applies too.
  display::ScreenBuffer source(from.t.surface->Width(), from.t.surface->Height());
  // The copy goes through a separate buffer because source and destination may be the same
  // surface; with overlapping areas, a direct copy could read cells it had already overwritten.
  // The buffer has the size of the surface, so coordinates stay the same.
  for (int yy = from.t.clip.top; yy < from.t.clip.bottom; ++yy)
    for (int xx = from.t.clip.left; xx < from.t.clip.right; ++xx)
      source.At(xx, yy) = from.t.surface->At(xx, yy);
  // The source clip expressed in destination cells. With sx = 2 and c.left = 5, source columns
  // 0..10 land on 3..13. Destination cells outside it have no source cell to show and keep their
  // content.
  CellRect visible = from.t.clip.Offset(-sx + c.left, -sy + c.top);
  CellPainter p(*g.t.surface, g.t.clip.Intersect(visible));
  p.Blit(c, source, sx, sy, rop == MERGECOPY);
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* r) {
  Drawing g(hdc);
  if (!g.ok || !r) return FALSE;
  // The loop writes cells without a painter, so it has to clip by itself; otherwise it could reach
  // outside the surface. Flipping the underline bit means a second call with the same rectangle
  // removes the mark.
  CellRect c = g.Cells(r->left, r->top, r->right, r->bottom).Intersect(g.t.clip);
  for (int yy = c.top; yy < c.bottom; ++yy)
    for (int xx = c.left; xx < c.right; ++xx)
      g.t.surface->At(xx, yy).attr ^= display::kAttrUnderline;
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  Drawing g(hdc);
  if (!g.ok) return FALSE;
  const GdiObject* o = g.s->gdi.Object(icon);
  if (!o || o->kind != K::kIcon) return FALSE;
  const Picture& pic = o->picture;
  CellPainter p = g.Painter();
  // A position is floored to the cell that contains it, unlike the edges of a rectangle: y = 15 is
  // still row 0.
  int cx = g.t.originX + FloorDiv(g.X(x), kCellWidth),
      cy = g.t.originY + FloorDiv(g.Y(y), kCellHeight);
  p.DrawPicture(cx, cy, pic, pic.Rows());
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Drawing g(hdc);
  // Failure is all bits set, which differs from 0, a valid black. On success the caller's colour
  // comes back, not the palette colour shown. The whole cell is painted with a full block,
  // replacing its character.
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
  // -1 stands for no background colour, so transparent text leaves the one already in the cell.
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
    // "E&xit" becomes "Exit" with index 1, and "A&&B" becomes "A&B" with no mark. A lone '&' at
    // the very end is kept as text. Only the first marked character counts, and its index refers
    // to the stripped text.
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
  // The fill uses the DC's own clip and happens before the text test, so a call with null text
  // still paints the rectangle.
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

// Works in stages: split and wrap into lines, strip prefixes, measure, then place and draw.
// DT_CALCRECT leaves after measuring, but it still needs a DC that resolves.
int DrawText(HDC hdc, LPCSTR text, int length, RECT* r, UINT format) {
  Drawing g(hdc);
  if (!g.ok || !text || !r) return 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  std::string_view all(text, static_cast<size_t>(length));
  CellRect box = g.Cells(r->left, r->top, r->right, r->bottom);
  // At least 1, because a width of 0 would cut nothing off the line and the wrapping loop would
  // not end.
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
      // Counts the cells the line needs, skipping prefix characters since they are stripped only
      // later. The space is noted before the width test, so one just past the last cell can still
      // be the break: "hello you" at width 5 breaks after "hello".
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '&' && !(format & DT_NOPREFIX) && i + 1 < line.size()) continue;
        if (line[i] == ' ') cut = i;
        if (++visible > static_cast<size_t>(width)) break;
      }
      if (visible <= static_cast<size_t>(width)) {
        lines.emplace_back(line);
        return;
      }
      // Without a usable space the line is cut hard at the width: "abcdefg" at 5 gives "abcde" and
      // "fg". A space at index 0 does not count, as breaking there would produce an empty line.
      size_t at = cut == std::string::npos || cut == 0 ? static_cast<size_t>(width) : cut;
      lines.emplace_back(line.substr(0, at));
      // The space at a break is dropped, so the next line starts with its word; a hard cut drops
      // nothing.
      line.remove_prefix(std::min(line.size(), at + (at == cut ? 1 : 0)));
    }
  };
  if (format & DT_SINGLELINE) {
    addLine(all);
  } else {
    size_t start = 0;
    // Running one past the end treats the end as a final newline. Empty text therefore gives one
    // empty line, and "a\n" gives two lines.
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
    // A tab becomes a single space, which keeps the length and so the underline index found just
    // before.
    if (format & DT_EXPANDTABS) std::replace(lines[i].begin(), lines[i].end(), '\t', ' ');
    longest = std::max(longest, lines[i].size());
  }
  int height = static_cast<int>(lines.size()) * kCellHeight;
  if (format & DT_CALCRECT) {
    // Left and top stay fixed. Lines of 5 and 3 characters give a width of 40 and a height of 32
    // pixels.
    r->right = r->left + static_cast<int>(longest) * kCellWidth;
    r->bottom = r->top + height;
    return height;
  }
  int rows = static_cast<int>(lines.size());
  int top = box.top;
  // Vertical centring applies to single lines only: a box of 3 or 4 rows puts the text on its
  // second row. DT_BOTTOM wins when both are given.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = box.top + (box.Height() - 1) / 2;
    if (format & DT_BOTTOM) top = box.bottom - 1;
  } else if (format & DT_BOTTOM) {
    top = box.bottom - rows;
  }
  // DT_NOCLIP lifts only the limit of the rectangle; the DC's clip still holds.
  CellRect clip = (format & DT_NOCLIP) ? g.t.clip : g.t.clip.Intersect(box);
  CellPainter p(*g.t.surface, clip);
  for (int i = 0; i < rows; ++i) {
    int len = static_cast<int>(lines[i].size());
    int x = box.left;
    // A 4-character line in a 10-cell box starts 3 cells in. A line longer than the box starts
    // left of it, and the clip cuts the overhang. DT_RIGHT wins over DT_CENTER.
    if (format & DT_CENTER) x = box.left + (box.Width() - len) / 2;
    if (format & DT_RIGHT) x = box.right - len;
    DrawRun(g, p, x, top + i, lines[i], marks[i]);
  }
  return height;
}

DWORD GetTextExtent(HDC, LPCSTR text, int length) {
  if (!text) return 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  // The width must fit in 16 bits, which holds up to 8191 characters (65528 pixels).
  // GetTextExtentPoint has no such packing. Prefix characters are counted like others here.
  return MAKELONG(static_cast<WORD>(length * kCellWidth), static_cast<WORD>(kCellHeight));
}

BOOL GetTextExtentPoint(HDC, LPCSTR text, int length, SIZE* size) {
  if (!size) return FALSE;
  // Null text is measured as empty; setting the length first also keeps strlen away from the null
  // pointer.
  if (!text) length = 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  *size = SIZE{length * kCellWidth, kCellHeight};
  return TRUE;
}

BOOL GetTextMetrics(HDC, TEXTMETRIC* tm) {
  if (!tm) return FALSE;
  *tm = TEXTMETRIC{};
  tm->tmHeight = kCellHeight;
  // Ascent and descent add up to the cell height of 16, so they must change together with
  // kCellHeight.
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
