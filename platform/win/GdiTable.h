// The GDI table of the window system: every pen, brush, font, bitmap, icon
// and cursor, every device context, and what exists from the start (the
// stock objects, the system colour brushes, the system cursors and icons).
// WindowSystem::Impl owns the one table.
//
// Ownership: the table owns its objects and DCs; handles name them, and a
// pointer the table hands out lives until its handle is removed. Stock
// objects and system icons are marked `stock` and are never removed.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "win/GdiObjects.h"
#include "win/HandleTable.h"
#include "win/Styles.h"

namespace win {

class GdiTable {
 public:
  // Makes the stock objects, system brushes, cursors and icons.
  GdiTable();

  // The object or DC a handle names, or null.
  GdiObject* Object(const void* h) const { return objects_.Get(reinterpret_cast<uintptr_t>(h)); }
  DeviceContext* Dc(HDC h) const { return dcs_.Get(reinterpret_cast<uintptr_t>(h)); }

  // Takes an object in; its handle, as the caller's handle type.
  template <class Handle>
  Handle Add(std::unique_ptr<GdiObject> o) {
    return reinterpret_cast<Handle>(objects_.Add(std::move(o)));
  }
  void Remove(const void* h) { objects_.Remove(reinterpret_cast<uintptr_t>(h)); }

  // A new DC of a kind (for a window, or none) with the stock pen, brush
  // and font selected.
  HDC MakeDC(DeviceContext::Kind kind, HWND hwnd);
  void RemoveDc(HDC h) { dcs_.Remove(reinterpret_cast<uintptr_t>(h)); }

  // REQUIRES: 0 <= index <= 16 (GetStockObject's indexes).
  HGDIOBJ Stock(int index) const { return stock_[index]; }
  // REQUIRES: 0 <= index < COLOR_COUNT.
  HBRUSH SystemBrush(int index) const { return systemBrushes_[index]; }
  HCURSOR ArrowCursor() const { return arrowCursor_; }
  // The system icon or cursor of a MAKEINTRESOURCE id, or null.
  HICON SystemIcon(uintptr_t id) const;

 private:
  HandleTable<GdiObject> objects_{0x47};
  HandleTable<DeviceContext> dcs_{0x44};
  HGDIOBJ stock_[17] = {};
  HBRUSH systemBrushes_[COLOR_COUNT] = {};
  HCURSOR arrowCursor_ = nullptr;
  std::vector<std::pair<uintptr_t, HICON>> systemIcons_;  // MAKEINTRESOURCE id -> icon
};

}  // namespace win
