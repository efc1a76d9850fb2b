// The painter: update regions and their counts, WM_NCPAINT and the default
// look of frames, captions, scroll bars and icons, composing the windows
// into the screen and presenting it, and the cursor's shape.
#include "win/Painter.h"

#include <algorithm>
#include <vector>

#include "win/Gdi.h"
#include "win/MenuBarHandler.h"
#include "win/Palette.h"
#include "win/WindowSystemImpl.h"

namespace win {

using namespace display;

namespace {

// A minimized window counts even with no frame, caption, menu or bars, because its whole icon and
// title are drawn as non-client content.
bool HasNonClient(const NcLayout& l, const Window& w) {
  return w.Iconic() || l.frame || l.captionRow >= 0 || l.menuRow >= 0 || l.vbar || l.hbar;
}

// Rounds a pixel rectangle outwards to whole cells, since a cell can only be repainted entire.
// Negating before and after FloorDiv turns it into a round up: with cells 8 pixels wide, 3 to 17
// would give columns 0 to 3, that is pixels 0 to 24.
RECT OuterCellsPx(const RECT& r) {
  CellRect c{FloorDiv(r.left, kCellWidth), FloorDiv(r.top, kCellHeight),
             -FloorDiv(-r.right, kCellWidth), -FloorDiv(-r.bottom, kCellHeight)};
  return PixelsOfCells(c);
}

// Walks depth first, testing a parent before its children and taking children from the back of the
// list, so lower windows are painted first. Once the walk has entered the filter window, inFilter
// stays true for everything below it. The desktop itself is never returned.
HWND FindUpdate(const WindowTree& tree, HWND h, HWND filter, bool inFilter) {
  const Window* w = tree.Get(h);
  if (!w) return nullptr;
  inFilter = inFilter || !filter || h == filter;
  if (inFilter && w->hasUpdate && h != tree.Desktop()) return h;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if (HWND f = FindUpdate(tree, *it, filter, inFilter)) return f;
  return nullptr;
}

// Gathers handles first and sends nothing, because a WM_NCPAINT handler may change the tree while
// it is being walked.
void CollectNcDirty(const WindowTree& tree, HWND h, std::vector<HWND>* out) {
  const Window* w = tree.Get(h);
  if (!w) return;
  if (w->ncDirty) out->push_back(h);
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    CollectNcDirty(tree, *it, out);
}

void PutMark(CellPainter& p, int x, int y, const char32_t* mark, uint8_t fg, uint8_t bg) {
  for (int i = 0; mark[i]; ++i) p.Put(x + i, y, mark[i], fg, bg, kAttrNone);
}

}  // namespace

Painter::Painter(WindowSystem::Impl& sys, display::Display& display)
    : s_(sys), display_(display), cursor_(sys.gdi.ArrowCursor()) {
  screen_.Resize(display.Width(), display.Height());
}

HWND Painter::FindWindowToPaint(HWND filterHwnd) const {
  // A nonzero count may come from dirty frames alone, so the walk below can still return null.
  if (pendingPaints_ == 0) return nullptr;
  return FindUpdate(s_.tree, s_.tree.Desktop(), filterHwnd, false);
}

void Painter::PaintNonClientNow(HWND h) {
  Window* w = s_.tree.Get(h);
  if (!w || !w->ncDirty) return;
  // The flag and counts are settled before the message goes out. A handler that dirties the frame
  // again is then counted afresh, and one that destroys the window does not have it subtracted
  // twice.
  w->ncDirty = false;
  --ncPending_;
  // pendingPaints_ counts a window once, whichever reasons it has to wait, so it drops only when
  // no update region is left.
  if (!w->hasUpdate) --pendingPaints_;
  SendMessage(h, WM_NCPAINT, 0, 0);
}

void Painter::PaintAllNonClient() {
  if (ncPending_ == 0) return;
  std::vector<HWND> dirty;
  CollectNcDirty(s_.tree, s_.tree.Desktop(), &dirty);
  // A handler may have destroyed or already painted a later window in the list; PaintNonClientNow
  // looks each handle up again and skips those.
  for (HWND h : dirty) PaintNonClientNow(h);
}

// Draws into the window's own surface, with cell 0,0 at the window's top left corner. Nothing
// reaches the screen until the next Compose copies the surface, which is why the screen is marked
// dirty here.
void Painter::DrawDefaultNonClient(HWND h) {
  Window* w = s_.tree.Get(h);
  if (!w || h == s_.tree.Desktop()) return;
  screenDirty_ = true;
  NcLayout l = s_.tree.Layout(*w);
  CellPainter p(w->surface, CellRect{0, 0, l.width, l.height});
  bool active = w->captionActive;
  uint8_t capFg = active ? kWhite : kBlack, capBg = active ? kDarkBlue : kLightGray;
  if (w->Iconic()) {
    p.Fill(CellRect{0, 0, l.width, l.height}, kLightGray);
    const Picture* pic = nullptr;
    if (GdiObject* icon = s_.gdi.Object(w->cls->icon)) pic = &icon->picture;
    if (pic && !pic->rows.empty()) {
      // The bottom row is kept for the title, so the picture loses any rows that would reach it.
      p.DrawPicture((l.width - pic->Columns()) / 2, 0, *pic, std::min(pic->Rows(), l.height - 1));
    } else {
      PutMark(p, (l.width - 3) / 2, 0, kCloseMark, kBlack, kLightGray);
    }
    // Cutting the title to the width first keeps the centred start from going negative: 4
    // characters in 10 columns start at column 3.
    std::string title = w->text.substr(0, static_cast<size_t>(l.width));
    int tx = (l.width - static_cast<int>(title.size())) / 2;
    CellRect row{0, l.height - 1, l.width, l.height};
    p.Fill(row, capBg);
    p.Text(tx, l.height - 1, title, capFg, capBg, kAttrNone);
    return;
  }
  if (l.frame) {
    bool heavy = active && !w->Child();
    p.Box(CellRect{0, 0, l.width, l.height}, kBlack, kLightGray, heavy || active);
  }
  // The caption comes after the box so that its line and corners, in caption colours, replace the
  // border cells on that row.
  if (l.captionRow >= 0) {
    int y = l.captionRow;
    int x0 = l.frame ? 1 : 0, x1 = l.width - (l.frame ? 1 : 0);
    for (int x = x0; x < x1; ++x)
      p.Put(x, y, l.frame ? (active ? U'\u2550' : U'\u2500') : U' ', capFg, capBg, kAttrNone);
    if (l.frame) {
      p.Put(0, y, active ? U'\u2554' : U'\u250C', capFg, capBg, kAttrNone);
      p.Put(l.width - 1, y, active ? U'\u2557' : U'\u2510', capFg, capBg, kAttrNone);
    }
    if (l.closeCol >= 0) PutMark(p, l.closeCol, y, kCloseMark, capFg, capBg);
    if (l.minCol >= 0) PutMark(p, l.minCol, y, kMinimizeMark, capFg, capBg);
    if (l.maxCol >= 0)
      PutMark(p, l.maxCol, y, w->Zoomed() ? kRestoreMark : kMaximizeMark, capFg, capBg);
    // Two columns are set aside for the blanks around the title. With titleLeft 4 and titleRight
    // 20 the room is 14; a text of 5 becomes 7 with its blanks and starts at 4 + (16 - 7) / 2 = 8.
    int room = l.titleRight - l.titleLeft - 2;
    if (room > 0 && !w->text.empty()) {
      std::string title(1, ' ');
      title.append(w->text, 0, static_cast<size_t>(room));
      title.push_back(' ');
      int tx = l.titleLeft + (l.titleRight - l.titleLeft - static_cast<int>(title.size())) / 2;
      p.Text(tx, y, title, capFg, capBg, active ? kAttrBold : kAttrNone);
    }
  }
  if (l.vbar || l.hbar) {
    auto drawBar = [&](bool vert) {
      const CellRect& r = vert ? l.vbarRect : l.hbarRect;
      int length = vert ? r.Height() : r.Width();
      const int bar = vert ? SB_VERT : SB_HORZ;
      // A copy, so that showing a dragged position leaves the window's own scroll state alone.
      ScrollState shown = w->scroll[bar];
      // A dragged thumb follows the pointer, whether or not the window
      // moves its contents before the thumb is let go.
      s_.router.DraggedThumb(h, bar, &shown.pos);
      ScrollGeometry g = ComputeScrollGeometry(shown, length);
      for (int i = 0; i < length; ++i) {
        int x = vert ? r.left : r.left + i, y = vert ? r.top + i : r.top;
        char32_t ch = U'\u2591';
        uint8_t fg = kDarkGray;
        // The arrows are tested before the thumb and so keep the end cells. The thumb is counted
        // from the cell after the first arrow, hence i - 1 below: thumb 0 is drawn at i = 1.
        if (i == 0) {
          ch = vert ? U'\u25B2' : U'\u25C4';
          fg = kBlack;
        } else if (i == length - 1) {
          ch = vert ? U'\u25BC' : U'\u25BA';
          fg = kBlack;
        } else if (i - 1 == g.thumb) {
          ch = U'\u25A0';
          fg = kBlack;
        }
        p.Put(x, y, ch, fg, kLightGray, kAttrNone);
      }
    };
    if (l.vbar) drawBar(true);
    if (l.hbar) drawBar(false);
    // The cell where the two bars meet is blanked separately, in the column of one and the row of
    // the other.
    if (l.vbar && l.hbar) p.Put(l.vbarRect.left, l.hbarRect.top, U' ', kBlack, kLightGray, 0);
  }
  if (l.menuRow >= 0) {
    int x0 = l.frame ? 1 : 0, x1 = l.width - (l.frame ? 1 : 0);
    p.Fill(CellRect{x0, l.menuRow, x1, l.menuRow + 1}, kLightGray);
    if (MenuBarHandler* menus = s_.MenuHandler()) {
      HDC dc = GetWindowDC(h);
      RECT bar = PixelsOfCells(CellRect{x0, l.menuRow, x1, l.menuRow + 1});
      // The clip keeps the menu handler's drawing inside the menu row, away from the frame and the
      // client area.
      IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
      menus->Paint(h, w->menu, dc, bar);
      ReleaseDC(h, dc);
    }
  }
}

// Compares the waiting state before and after, so the count moves only when the window starts or
// stops waiting. Giving an update region to a window whose frame is already dirty changes it by 0.
void Painter::SetUpdate(Window& w, bool has) {
  bool before = w.hasUpdate || w.ncDirty;
  w.hasUpdate = has;
  if (!has) w.eraseUpdate = false;
  bool after = w.hasUpdate || w.ncDirty;
  pendingPaints_ += (after ? 1 : 0) - (before ? 1 : 0);
}

void Painter::MarkNcDirty(Window& w) {
  // Set ahead of the early return, so a window with no non-client parts still causes a refresh.
  screenDirty_ = true;
  // An already dirty frame must not be counted again, as PaintNonClientNow subtracts it only once.
  if (w.ncDirty || !HasNonClient(s_.tree.Layout(w), w)) return;
  bool before = w.hasUpdate;
  w.ncDirty = true;
  ++ncPending_;
  if (!before) ++pendingPaints_;
}

namespace {

// Whether the memo was worked out from what the window is now.
bool ClientMemoCurrent(const Window& w) {
  // These are the values the remembered client size is checked against; a change in any of them
  // makes the memo stale. The menu matters only by its presence, not by which menu it is.
  const Window::ClientMemo& m = w.clientMemo;
  return m.width == w.surface.Width() && m.height == w.surface.Height() && m.style == w.style &&
         m.exStyle == w.exStyle && m.menu == (w.menu != nullptr);
}

bool Contains(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

// An update region that already holds what is asked for, with nothing to
// add to its erase flag, stays as it is whatever the layout: the union
// cannot grow. Counters on screen invalidate their whole client area many
// times between two paints, so this skips working out the frame for them.
bool Painter::AlreadyPending(const Window& w, const RECT* r, bool erase) const {
  // A false result is always harmless, since Invalidate then does the full work. Asking to erase a
  // region not yet marked for erasing must take that path, or the flag would be lost.
  if (!w.hasUpdate || IsRectEmpty(&w.update) || (erase && !w.eraseUpdate)) return false;
  if (r) return Contains(w.update, OuterCellsPx(*r));
  if (!ClientMemoCurrent(w)) return false;
  return Contains(w.update, RECT{0, 0, w.clientMemo.clientWidth, w.clientMemo.clientHeight});
}

// Adds whole cells, clipped to the client area, to the update region. The erase request is sticky:
// a later call without erase does not withdraw it, and only SetUpdate with false clears it.
void Painter::Invalidate(Window& w, const RECT* r, bool erase) {
  if (AlreadyPending(w, r, erase)) return;
  NcLayout l = s_.tree.Layout(w);
  RECT client{0, 0, l.client.Width() * kCellWidth, l.client.Height() * kCellHeight};
  w.clientMemo =
      Window::ClientMemo{w.style,           w.exStyle,    w.surface.Width(), w.surface.Height(),
                         w.menu != nullptr, client.right, client.bottom};
  RECT want = r ? OuterCellsPx(*r) : client;
  RECT a;
  // A rectangle outside the client area, or an empty client area, leaves the window without a
  // pending paint.
  if (!IntersectRect(&a, &want, &client)) return;
  if (w.hasUpdate) {
    RECT u;
    // The region is a single rectangle, so joining two distant parts also takes in the cells
    // between them.
    UnionRect(&u, &w.update, &a);
    w.update = u;
  } else {
    w.update = a;
  }
  if (erase) w.eraseUpdate = true;
  SetUpdate(w, true);
  if (erase) w.eraseUpdate = true;
}

void Painter::InvalidateTree(HWND h, bool erase) {
  Window* w = s_.tree.Get(h);
  if (!w) return;
  Invalidate(*w, nullptr, erase);
  MarkNcDirty(*w);
  // Marking only sets flags and counts and sends no message, so the child list cannot change
  // during this loop.
  for (HWND c : w->children) InvalidateTree(c, erase);
}

// Clears the update region's claim only; a dirty frame goes on waiting and being counted.
void Painter::Validate(Window& w) {
  if (w.hasUpdate) SetUpdate(w, false);
}

// Adjusts the counts but leaves the window's flags set, so it must be called just once for a
// window that goes.
void Painter::Forget(const Window& w) {
  if (w.hasUpdate || w.ncDirty) --pendingPaints_;
  if (w.ncDirty) --ncPending_;
}

// Copies a window's surface and then its children over it, back of the list first, so the front
// child is written last and wins. A hidden window hides its whole subtree.
void Painter::ComposeWindow(const Window& w, CellRect clip) {
  if (!w.Visible()) return;
  CellRect cells = s_.tree.ScreenCells(w);
  CellRect area = cells.Intersect(clip);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      int sx = x - cells.left, sy = y - cells.top;
      // The surface may not cover the window's full rectangle; cells beyond it keep what was
      // composed underneath.
      if (w.surface.Contains(sx, sy)) screen_.At(x, y) = w.surface.At(sx, sy);
    }
  if (w.Iconic() || w.children.empty()) return;
  // Children are cut to the client area as well as to the inherited clip, so they cannot cover
  // their parent's frame.
  CellRect childClip = s_.tree.ClientScreenCells(w).Intersect(clip);
  if (childClip.Empty()) return;
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
    if (const Window* c = s_.tree.Get(*it)) ComposeWindow(*c, childClip);
}

void Painter::Compose() {
  if (screen_.Width() != display_.Width() || screen_.Height() != display_.Height())
    screen_.Resize(display_.Width(), display_.Height());
  ComposeWindow(*s_.tree.Get(s_.tree.Desktop()), CellRect{0, 0, screen_.Width(), screen_.Height()});
  if (cursorCount_ < 0) return;
  GdiObject* c = s_.gdi.Object(cursor_);
  if (c && c->waitCursor) {
    // The busy mark sits in the caption row of the bottom-most captioned
    // top-level window (the program's frame), left of its marks.
    int x = screen_.Width() - 6, y = 0;
    const Window* d = s_.tree.Get(s_.tree.Desktop());
    // The search runs from the bottom of the stack and stops at the first match. Without one, the
    // mark stays in the top right corner of the screen.
    for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) {
      const Window* t = s_.tree.Get(*it);
      if (!t || !t->Visible() || t->Iconic()) continue;
      NcLayout l = s_.tree.Layout(*t);
      if (l.captionRow < 0) continue;
      CellRect cells = s_.tree.ScreenCells(*t);
      x = cells.left + l.titleRight - 6;
      y = cells.top + l.captionRow;
      break;
    }
    // Each cell is checked by itself, so a mark partly off the screen shows the part that fits.
    for (int i = 0; i < 6; ++i)
      if (screen_.Contains(x + i, y))
        screen_.At(x + i, y) =
            display::Cell{static_cast<char32_t>(kBusyMark[i]), display::kYellow, display::kRed};
  } else if (c && !c->picture.rows.empty() && s_.router.PointerKnown() &&
             screen_.Contains(s_.router.Pointer().x, s_.router.Pointer().y)) {
    const Picture& p = c->picture;
    size_t pos = 0;
    char32_t ch = U' ';
    // A cursor takes up one cell, so only the character at the picture's hot spot is shown. The
    // row is stepped through by code point, not byte: hotX 2 picks the third character, and a row
    // too short for hotX gives a blank.
    const std::string& row = p.rows[std::clamp(p.hotY, 0, p.Rows() - 1)];
    for (int i = 0; pos < row.size(); ++i) {
      char32_t cp = NextUtf8(row, &pos);
      if (i == p.hotX) {
        ch = cp;
        break;
      }
    }
    display::Cell& cell = screen_.At(s_.router.Pointer().x, s_.router.Pointer().y);
    cell.ch = ch;
    cell.fg = p.fg;
    cell.bg = p.bg;
  }
}

void Painter::Refresh() {
  // Frames go first, because painting them changes the surfaces that Compose copies.
  PaintAllNonClient();
  bool caretVisible = false;
  int cx = 0, cy = 0;
  const FocusState& f = s_.focus;
  if (Window* o = s_.tree.Get(f.CaretOwner());
      o && f.CaretShown() && s_.tree.ShownOnScreen(f.CaretOwner())) {
    POINT org = s_.tree.ClientOriginCell(*o);
    cx = org.x + FloorDiv(f.CaretPos().x, kCellWidth);
    cy = org.y + FloorDiv(f.CaretPos().y, kCellHeight);
    // A caret scrolled or placed outside its owner's client area is hidden, not drawn over a
    // neighbour.
    caretVisible = screen_.Contains(cx, cy) && s_.tree.ClientScreenCells(*o).Contains(cx, cy);
  }
  Compose();
  // Cleared only after composing, so that the marks set by the frame painting above do not ask for
  // another refresh.
  screenDirty_ = false;
  display_.Present(screen_, cx, cy, caretVisible);
}

// ---- The cursor ----------------------------------------------------------------------

HCURSOR Painter::SetCursor(HCURSOR cursor) {
  HCURSOR old = cursor_;
  GdiObject* o = s_.gdi.Object(cursor);
  // Null, unknown handles and objects of another kind all end up as the arrow, so cursor_ is not
  // left on something that cannot be shown.
  cursor_ = o && o->kind == GdiObject::Kind::kIcon ? cursor : s_.gdi.ArrowCursor();
  if (cursor_ != old) screenDirty_ = true;
  return old;
}

int Painter::ShowCursor(bool show) {
  // The count nests: after two hides it is -2, and two shows are needed before the cursor appears
  // again.
  cursorCount_ += show ? 1 : -1;
  screenDirty_ = true;
  return cursorCount_;
}

void Painter::CursorDestroyed(HCURSOR cursor) {
  if (cursor_ == cursor) cursor_ = s_.gdi.ArrowCursor();
}

bool Painter::CursorIsArrow() const {
  return cursor_ == s_.gdi.ArrowCursor();
}

}  // namespace win
