/*
 * Fills the GDI table with the objects that exist from the start and hands out new device
 * contexts. The constructor puts each of them in through Add, so a stock pen or a system cursor
 * has an ordinary handle and is found through Object like any other; stock_, systemBrushes_ and
 * systemIcons_ only remember those handles. MakeDC takes its default pen, brush and font from
 * stock_, which the constructor has filled by then.
 */
#include "win/GdiTable.h"

#include "display/Cell.h"
#include "win/Gdi.h"
#include "win/Palette.h"

namespace win {
namespace {

Picture OneCellPicture(const char* utf8, uint8_t fg, uint8_t bg) {
  Picture p;
  p.rows = {utf8};
  p.fg = fg;
  p.bg = bg;
  return p;
}

}  // namespace

GdiTable::GdiTable() {
  auto add = [&](GdiObject::Kind kind, COLORREF color, int style) {
    auto o = std::make_unique<GdiObject>();
    o->kind = kind;
    o->color = color;
    o->style = style;
    o->stock = true;
    return Add<HGDIOBJ>(std::move(o));
  };
  using K = GdiObject::Kind;
  stock_[WHITE_BRUSH] = add(K::kBrush, RGB(255, 255, 255), 0);
  stock_[LTGRAY_BRUSH] = add(K::kBrush, RGB(192, 192, 192), 0);
  stock_[GRAY_BRUSH] = add(K::kBrush, RGB(128, 128, 128), 0);
  stock_[DKGRAY_BRUSH] = add(K::kBrush, RGB(64, 64, 64), 0);
  stock_[BLACK_BRUSH] = add(K::kBrush, RGB(0, 0, 0), 0);
  // Style 1 is what makes a brush invisible: Drawing::BrushVisible tests the style, so colour 0
  // does not mean black here.
  stock_[NULL_BRUSH] = add(K::kBrush, 0, 1);
  stock_[WHITE_PEN] = add(K::kPen, RGB(255, 255, 255), PS_SOLID);
  stock_[BLACK_PEN] = add(K::kPen, RGB(0, 0, 0), PS_SOLID);
  stock_[NULL_PEN] = add(K::kPen, 0, PS_NULL);
  for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                SYSTEM_FIXED_FONT})
    stock_[i] = add(K::kFont, 0, 0);
  for (int i = 0; i < COLOR_COUNT; ++i)
    systemBrushes_[i] = static_cast<HBRUSH>(add(K::kBrush, SystemColor(i), 0));
  // System cursors and icons.
  auto icon = [&](const Picture& p, bool wait) {
    auto o = std::make_unique<GdiObject>();
    o->kind = K::kIcon;
    o->stock = true;
    o->picture = p;
    o->waitCursor = wait;
    return Add<HICON>(std::move(o));
  };
  // The arrow has an empty picture. One handle answers both ArrowCursor() and SystemIcon(32512).
  arrowCursor_ = icon(Picture{}, false);
  HCURSOR waitCursor = icon(OneCellPicture("\u29D7", display::kBlack, display::kLightGray), true);
  systemIcons_ = {
      {32512, arrowCursor_},
      {32514, waitCursor},
      {32513, icon(OneCellPicture("I", display::kBlack, display::kLightGray), false)},
      {32515, icon(OneCellPicture("+", display::kBlack, display::kLightGray), false)},
      {32516, icon(OneCellPicture("\u2191", display::kBlack, display::kLightGray), false)},
      {32640, icon(OneCellPicture("\u2195", display::kBlack, display::kLightGray), false)},
      {32641, icon(OneCellPicture("\u25A1", display::kBlack, display::kLightGray), false)},
      {32648, icon(OneCellPicture("\u2205", display::kBlack, display::kLightGray), false)},
  };
}

HDC GdiTable::MakeDC(DeviceContext::Kind kind, HWND hwnd) {
  auto d = std::make_unique<DeviceContext>();
  d->kind = kind;
  d->hwnd = hwnd;
  d->pen = static_cast<HPEN>(stock_[BLACK_PEN]);
  d->brush = static_cast<HBRUSH>(stock_[WHITE_BRUSH]);
  d->font = static_cast<HFONT>(stock_[SYSTEM_FONT]);
  // The first DC gets the handle 0x01440001: generation 1, tag 0x44, slot 0 plus 1. Object()
  // returns null for it, since the object table expects tag 0x47.
  return reinterpret_cast<HDC>(dcs_.Add(std::move(d)));
}

HICON GdiTable::SystemIcon(uintptr_t id) const {
  for (const auto& [known, icon] : systemIcons_)
    if (known == id) return icon;
  return nullptr;
}

}  // namespace win
