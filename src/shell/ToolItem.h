// One button of the toolbar: its rectangle in toolbar client coordinates,
// the command it sends, its pressed / enabled state and the two pictures it
// draws itself from.
//
// The item owns the two bitmaps it loads and deletes them with itself; the
// toolbar owns its items. The window given to the constructor only lends the
// instance handle the bitmaps are loaded with and is not kept.
//
// States of a push button (IsButton 1): up -> down on a press over it,
// following the pointer while the mouse button is held, up on the release.
// A latching button (IsButton 0) flips on every press over it and keeps its
// state on the release. The toolbar moves items between these states; the
// item only answers the hit test and paints what its fields say.
#pragma once

#include <cstdint>

#include "owl/WindowsObject.h"
#include "win/Gdi.h"
#include "win/Types.h"

namespace shell {

class TToolItem {
 public:
  // kind "Button" makes a push button, any other text a latching button;
  // bevel and border are options that are on when they begin with 'Y'.
  // A bitmap name that is null or names no resource leaves that bitmap 0.
  TToolItem(owl::TWindowsObject* window, const char* kind, int16_t command, int16_t x, int16_t y,
            int16_t width, int16_t height, const char* upBitmap, const char* downBitmap,
            const char* bevel, const char* border);
  ~TToolItem();
  TToolItem(const TToolItem&) = delete;
  TToolItem& operator=(const TToolItem&) = delete;

  // Two items are the same button when they send the same command.
  bool operator==(const TToolItem& other) const { return Command == other.Command; }

  // Enabled, and p inside Rect (left and top edges in, right and bottom out).
  bool HitTest(win::POINT p) const;

  // Draws the item on dc with the given brush (its face) and shadow pen.
  // Pens, brush and the DC's other state are as before afterwards.
  void Paint(win::HDC dc, win::HBRUSH brush, win::HPEN shadowPen) const;

  int16_t Command;
  win::HBITMAP UpBitmap;
  win::HBITMAP DownBitmap;
  int16_t Pressed = 0;
  int16_t IsButton;
  int16_t Border;
  int16_t Bevel;
  int16_t Enabled = 1;
  win::RECT Rect;

 private:
  void DrawBitmap(win::HDC dc, int offset) const;
  void DrawBevel(win::HDC dc, int a, win::HPEN shadowPen) const;
};

}  // namespace shell
