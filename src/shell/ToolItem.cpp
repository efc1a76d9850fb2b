#include "shell/ToolItem.h"

#include <cstring>

#include "owl/Application.h"
#include "win/Kernel.h"
#include "win/Resources.h"

namespace shell {

using namespace win;

namespace {

bool OptionOn(const char* option) {
  return option != nullptr && option[0] == 'Y';
}

HBITMAP LoadPicture(HINSTANCE instance, const char* name) {
  return name != nullptr ? LoadBitmap(instance, name) : nullptr;
}

HINSTANCE InstanceOf(const owl::TWindowsObject* window) {
  const owl::TApplication* app = window != nullptr ? window->GetApplication() : nullptr;
  return app != nullptr ? app->hInstance : GetModuleHandle(nullptr);
}

HPEN StockPen(int index) {
  return static_cast<HPEN>(GetStockObject(index));
}

}  // namespace

TToolItem::TToolItem(owl::TWindowsObject* window, const char* kind, int16_t command, int16_t x,
                     int16_t y, int16_t width, int16_t height, const char* upBitmap,
                     const char* downBitmap, const char* bevel, const char* border)
    : Command(command),
      UpBitmap(LoadPicture(InstanceOf(window), upBitmap)),
      DownBitmap(LoadPicture(InstanceOf(window), downBitmap)),
      IsButton(kind != nullptr && std::strcmp(kind, "Button") == 0),
      Border(OptionOn(border)),
      Bevel(OptionOn(bevel)),
      Rect{x, y, x + width, y + height} {}

TToolItem::~TToolItem() {
  if (UpBitmap) DeleteObject(UpBitmap);
  if (DownBitmap) DeleteObject(DownBitmap);
}

bool TToolItem::HitTest(POINT p) const {
  return Enabled == 1 && p.x >= Rect.left && p.x < Rect.right && p.y >= Rect.top &&
         p.y < Rect.bottom;
}

void TToolItem::Paint(HDC dc, HBRUSH brush, HPEN shadowPen) const {
  HPEN oldPen = SelectObject(dc, StockPen(BLACK_PEN));
  HBRUSH oldBrush = SelectObject(dc, brush);

  // a: how far the picture sits inside the frame lines; s: the extra pixel
  // a pressed bevelled button sinks by.
  const int a = (Border ? 1 : 0) + (Bevel ? 1 : 0);
  const int s = (Pressed && Bevel) ? 1 : 0;

  if (Border) {
    Rectangle(dc, Rect.left, Rect.top, Rect.right, Rect.bottom);
  } else {
    FillRect(dc, &Rect, brush);
  }
  if (UpBitmap) DrawBitmap(dc, a + s);
  if (Bevel) DrawBevel(dc, a, shadowPen);

  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

void TToolItem::DrawBitmap(HDC dc, int offset) const {
  HBITMAP picture = (Pressed && DownBitmap) ? DownBitmap : UpBitmap;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP oldBitmap = SelectObject(memory, picture);
  // A disabled item merges the picture with the face brush, which greys it.
  BitBlt(dc, Rect.left + offset, Rect.top + offset, Rect.right - Rect.left, Rect.bottom - Rect.top,
         memory, 0, 0, Enabled ? SRCCOPY : MERGECOPY);
  SelectObject(memory, oldBitmap);
  DeleteDC(memory);
}

void TToolItem::DrawBevel(HDC dc, int a, HPEN shadowPen) const {
  const int left = Rect.left, top = Rect.top, right = Rect.right, bottom = Rect.bottom;
  // Light from the top left: a raised button has a white top and left edge,
  // a pressed one a shadowed edge there and no shadow below.
  SelectObject(dc, Pressed ? shadowPen : StockPen(WHITE_PEN));
  MoveTo(dc, left + a - 1, bottom - a);
  LineTo(dc, left + a - 1, top + a - 1);
  LineTo(dc, right - a + 1, top + a - 1);
  if (Pressed) return;
  SelectObject(dc, shadowPen);
  MoveTo(dc, right - a, top + a - 1);
  LineTo(dc, right - a, bottom - a);
  LineTo(dc, left + a - 2, bottom - a);
  MoveTo(dc, right - a - 1, top + a);
  LineTo(dc, right - a - 1, bottom - a - 1);
  LineTo(dc, left + a - 1, bottom - a - 1);
}

}  // namespace shell
