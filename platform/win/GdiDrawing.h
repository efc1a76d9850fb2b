// A DC resolved for drawing: the surface it draws into (a window's cells, a
// memory bitmap's, the desktop's), the surface cell of its device origin
// and its clip, and the pen and brush it draws with. The GDI calls make one
// on the stack for each call; it holds pointers into the window system's
// tables that live only as long as the call. Internal to platform/win.
#pragma once

#include "win/CellPainter.h"
#include "win/Gdi.h"
#include "win/GdiObjects.h"
#include "win/WindowSystem.h"

namespace win {

struct Drawing {
  // Where a DC draws: the surface, the cell of its origin, its clip.
  struct Target {
    display::ScreenBuffer* surface = nullptr;
    int originX = 0, originY = 0;  // surface cell of device (0, 0)
    CellRect clip;                 // surface cells
    bool onScreen = false;         // a window or desktop surface: marks the screen dirty
  };

  WindowSystem::Impl* s = nullptr;
  DeviceContext* d = nullptr;
  Target t;
  bool ok = false;  // a live DC of a live window system, resolved

  // Resolves hdc; drawing on a window or the desktop marks the screen dirty.
  explicit Drawing(HDC hdc);

  CellPainter Painter() const { return CellPainter(*t.surface, t.clip); }
  // Logical to device pixels.
  int X(int x) const { return x + d->viewport.x; }
  int Y(int y) const { return y + d->viewport.y; }
  CellRect Cells(int l, int tp, int r, int b) const;
  const GdiObject* Pen() const;
  const GdiObject* Brush(HBRUSH b) const;  // a system colour index + 1 names its brush
  const GdiObject* Brush() const;
  bool PenVisible() const { return Pen()->style != PS_NULL; }
  bool BrushVisible() const { return Brush()->style != 1; }

 private:
  bool Resolve();
};

// The window system and the DC a handle names, or null (*d is then null
// as well).
WindowSystem::Impl* SysDC(HDC hdc, DeviceContext** d);

}  // namespace win
