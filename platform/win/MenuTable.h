// The menu objects behind HMENU handles: a process-wide table of menus,
// each an ordered list of items, named by handles that carry a slot and a
// generation so that a handle to a destroyed menu is simply invalid.
//
// The table owns every menu it hands out; a menu owns the popups that are
// its items (Destroy takes them along). Pointers returned by Get stay valid
// until that menu is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win/Types.h"

namespace win {

struct MenuItem {
  UINT flags = 0;  // kMenuItemStateMask bits
  UINT id = 0;     // command id (not used for popups)
  std::string text;
  HMENU popup = nullptr;  // set with MF_POPUP
};

struct MenuData {
  bool isPopup = false;
  std::vector<MenuItem> items;
};

class MenuTable {
 public:
  static MenuTable& Instance();

  HMENU Create(bool isPopup);
  // Null for an invalid or stale handle.
  MenuData* Get(HMENU menu);
  // Destroys the menu and, recursively, the popups among its items.
  bool Destroy(HMENU menu);
  // Number of live menus (tests look for leaks).
  size_t LiveCount() const;

  // Finds an item by command (searching popups depth first) or by position.
  // On success sets *owner to the menu that holds it and returns its index.
  // Returns -1 when there is no such item.
  int Find(HMENU menu, UINT item, UINT flags, MenuData** owner);

 private:
  struct Slot {
    uint16_t generation = 0;
    bool live = false;
    MenuData data;
  };
  static HMENU MakeHandle(size_t index, uint16_t generation);

  std::vector<std::unique_ptr<Slot>> slots_;  // slots never move: Get's pointers stay put
  std::vector<size_t> free_;
  size_t live_ = 0;
};

}  // namespace win
