/*
 * Hands out menu handles and checks them on every use. Create takes a freed slot or adds one and
 * raises its generation, which makes older handles to that slot stale. Destroy and Find both
 * resolve handles through Get and recurse through the popups among a menu's items.
 */
#include "win/MenuTable.h"

#include "win/Menu.h"

namespace win {

MenuTable& MenuTable::Instance() {
  static MenuTable table;
  return table;
}

HMENU MenuTable::MakeHandle(size_t index, uint16_t generation) {
  // Slot numbers start at 1 and the generation sits above them, so no handle
  // is 0, 1 or 2 and a reused slot never repeats a recent handle.
  uintptr_t value = (static_cast<uintptr_t>(generation) << 20) | (index + 1);
  // The first slot at generation 1 gives (1 << 20) | 1 = 0x100001.
  return reinterpret_cast<HMENU>(value);
}

HMENU MenuTable::Create(bool isPopup) {
  size_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = slots_.size();
    slots_.push_back(std::make_unique<Slot>());
  }
  Slot& slot = *slots_[index];
  slot.generation = static_cast<uint16_t>(slot.generation + 1);
  // After 65535 the counter wraps to 0, which is skipped so that the part above the slot number is
  // not empty.
  if (slot.generation == 0) slot.generation = 1;
  slot.live = true;
  slot.data = MenuData{};
  slot.data.isPopup = isPopup;
  ++live_;
  return MakeHandle(index, slot.generation);
}

MenuData* MenuTable::Get(HMENU menu) {
  uintptr_t value = reinterpret_cast<uintptr_t>(menu);
  size_t index = (value & 0xFFFFF);
  // The low 20 bits hold a slot number that starts at 1, so 0 names no slot.
  if (index == 0 || index > slots_.size()) return nullptr;
  Slot& slot = *slots_[index - 1];
  if (!slot.live || slot.generation != static_cast<uint16_t>(value >> 20)) return nullptr;
  // The cast above keeps 16 bits of generation; rebuilding the handle rejects values with stray
  // bits higher up.
  if (MakeHandle(index - 1, slot.generation) != menu) return nullptr;
  return &slot.data;
}

bool MenuTable::Destroy(HMENU menu) {
  MenuData* data = Get(menu);
  if (data == nullptr) return false;
  // The items are moved out and the slot is retired before the recursion, so a popup chain that
  // leads back to this menu meets a stale handle and stops.
  std::vector<MenuItem> items = std::move(data->items);
  size_t index = (reinterpret_cast<uintptr_t>(menu) & 0xFFFFF) - 1;
  slots_[index]->live = false;
  slots_[index]->data = MenuData{};
  free_.push_back(index);
  --live_;
  for (const MenuItem& item : items) {
    if (item.flags & MF_POPUP) Destroy(item.popup);
  }
  return true;
}

size_t MenuTable::LiveCount() const {
  return live_;
}

int MenuTable::Find(HMENU menu, UINT item, UINT flags, MenuData** owner) {
  MenuData* data = Get(menu);
  if (data == nullptr) return -1;
  if (flags & MF_BYPOSITION) {
    // By position only this menu is looked at; popups are not entered.
    if (item >= data->items.size()) return -1;
    *owner = data;
    return static_cast<int>(item);
  }
  for (size_t i = 0; i < data->items.size(); ++i) {
    const MenuItem& it = data->items[i];
    // A popup item itself does not match by command; only its contents are searched. A match
    // inside an earlier popup therefore wins over a later item of this menu.
    if (it.flags & MF_POPUP) {
      int found = Find(it.popup, item, flags, owner);
      if (found >= 0) return found;
    } else if (!(it.flags & MF_SEPARATOR) && it.id == item) {
      *owner = data;
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace win
