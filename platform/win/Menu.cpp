/*
 * Turns registered item templates into live menus and serves the calls that read or edit menu
 * items. LoadMenu finds a template in the name-keyed registry and builds its items recursively
 * through AppendMenu. The editing calls share a pattern: MenuTable resolves the handle or item,
 * MakeItem checks and builds the new item where one is needed, and the owning menu's list is then
 * changed. Nothing here redraws a bar, so a change to a visible menu does not show by itself.
 */
#include "win/Menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "win/Mdi.h"
#include "win/MenuTable.h"
#include "win/NameCompare.h"

namespace win {

namespace {

// Built on first use, so templates can be registered even while other globals are still being
// constructed.
std::map<std::string, std::unique_ptr<MenuTemplate>, NameLess>& Templates() {
  static std::map<std::string, std::unique_ptr<MenuTemplate>, NameLess> templates;
  return templates;
}

// An integer id is carried in the pointer itself, so it must be recognised before the name is read
// as a string: id 101 becomes "#101".
std::string ResourceName(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  return name;
}

MenuTable& Table() {
  return MenuTable::Instance();
}

// Works depth first: a popup receives all its items before it is attached to its parent.
bool AddItems(HMENU menu, const std::vector<MenuItemTemplate>& items) {
  for (const MenuItemTemplate& t : items) {
    // Tested first, so a separator's text, id and child items are ignored.
    if (t.flags & MF_SEPARATOR) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else if ((t.flags & MF_POPUP) || !t.items.empty()) {
      HMENU popup = CreatePopupMenu();
      if (!AddItems(popup, t.items)) return false;
      // MF_POPUP is added because a template entry may be a popup merely by having child items;
      // the flag tells MakeItem to read the argument as a handle, not as a command id.
      AppendMenu(menu, (t.flags & ~MF_SEPARATOR) | MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                 t.text.c_str());
    } else {
      AppendMenu(menu, t.flags, t.id, t.text.c_str());
    }
  }
  return true;
}

// Builds the stored item, or fails when a popup handle is not a menu or
// would make a menu its own descendant.
bool MakeItem(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text, MenuItem* out) {
  MenuItem item;
  // Callers pass addressing and state in one word, and only the state is stored: MF_BYPOSITION |
  // MF_CHECKED (0x0408) is kept as 0x0008.
  item.flags = flags & kMenuItemStateMask;
  if (item.flags & MF_SEPARATOR) {
    // A separator keeps no other flag, and its text and id stay empty.
    item.flags = MF_SEPARATOR;
    *out = item;
    return true;
  }
  if (text != nullptr) item.text = text;
  if (item.flags & MF_POPUP) {
    item.popup = reinterpret_cast<HMENU>(idOrPopup);
    // A menu listed in itself would send the by-command search of MenuTable::Find into endless
    // recursion.
    if (item.popup == menu) return false;
    MenuData* popup = Table().Get(item.popup);
    if (popup == nullptr) return false;
    // This also turns a menu made by CreateMenu into a popup once it is attached.
    popup->isPopup = true;
  } else {
    item.id = static_cast<UINT>(idOrPopup);
  }
  *out = item;
  return true;
}

}  // namespace

// ---- Templates ----------------------------------------------------------------

void RegisterMenuTemplate(MenuTemplate menu) {
  // The name is copied first because the assignment below evaluates its right side, which moves
  // from menu, before the map key.
  std::string name = menu.name;
  Templates()[name] = std::make_unique<MenuTemplate>(std::move(menu));
}

const MenuTemplate* FindMenuTemplate(std::string_view name) {
  auto it = Templates().find(std::string(name));
  return it == Templates().end() ? nullptr : it->second.get();
}

void ClearMenuTemplates() {
  Templates().clear();
}

MenuItemTemplate MenuCommand(std::string text, UINT id, UINT flags) {
  MenuItemTemplate item;
  item.text = std::move(text);
  item.id = id;
  item.flags = flags;
  return item;
}

MenuItemTemplate MenuSeparator() {
  MenuItemTemplate item;
  item.flags = MF_SEPARATOR;
  return item;
}

MenuItemTemplate MenuPopup(std::string text, std::vector<MenuItemTemplate> items, UINT flags) {
  MenuItemTemplate item;
  item.text = std::move(text);
  // The flag is set here so that a popup with no items yet is still built as a popup by AddItems.
  item.flags = flags | MF_POPUP;
  item.items = std::move(items);
  return item;
}

// ---- Menu objects ---------------------------------------------------------------

HMENU CreateMenu() {
  // Runs on each creation, as in CreatePopupMenu, so it does not matter which kind of menu a
  // program makes first.
  InstallMenusAndMdi();
  return Table().Create(false);
}

HMENU CreatePopupMenu() {
  InstallMenusAndMdi();
  return Table().Create(true);
}

// Each call builds a separate menu, so editing one changes neither the template nor menus loaded
// earlier. The instance is ignored: the registry serves the whole process.
HMENU LoadMenu(HINSTANCE, LPCSTR name) {
  if (name == nullptr) return nullptr;
  const MenuTemplate* t = FindMenuTemplate(ResourceName(name));
  if (t == nullptr) return nullptr;
  HMENU menu = CreateMenu();
  AddItems(menu, t->items);
  return menu;
}

BOOL DestroyMenu(HMENU menu) {
  return Table().Destroy(menu) ? TRUE : FALSE;
}

BOOL IsMenu(HMENU menu) {
  return Table().Get(menu) != nullptr ? TRUE : FALSE;
}

int GetMenuItemCount(HMENU menu) {
  MenuData* data = Table().Get(menu);
  return data == nullptr ? -1 : static_cast<int>(data->items.size());
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuData* data = Table().Get(menu);
  // The sign is tested as well as the upper bound, because position is an int and would otherwise
  // index before the first item.
  if (data == nullptr || position < 0 || position >= static_cast<int>(data->items.size())) {
    return nullptr;
  }
  const MenuItem& item = data->items[position];
  return (item.flags & MF_POPUP) ? item.popup : nullptr;
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuData* data = Table().Get(menu);
  if (data == nullptr || position < 0 || position >= static_cast<int>(data->items.size())) {
    return 0xFFFFFFFFu;
  }
  const MenuItem& item = data->items[position];
  if (item.flags & MF_POPUP) return 0xFFFFFFFFu;
  return item.id;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  MenuData* owner = nullptr;
  int i = Table().Find(menu, item, flags, &owner);
  // Emptied before the lookup result is tested, so a caller that ignores the return value still
  // finds a terminated string.
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (i < 0) return 0;
  const std::string& text = owner->items[i].text;
  // Without a usable buffer the full length is returned; a caller sizing a buffer adds one for the
  // terminator.
  if (buffer == nullptr || size <= 0) return static_cast<int>(text.size());
  // One byte is kept for the terminator: "Options" with size 5 gives n = min(7, 4) = 4, so "Opti"
  // is stored and 4 returned.
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuData* owner = nullptr;
  int i = Table().Find(menu, item, flags, &owner);
  // This value has bits outside the state mask (0x081B), so it cannot be mistaken for a real
  // state.
  if (i < 0) return 0xFFFFFFFFu;
  return owner->items[i].flags & kMenuItemStateMask;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  MenuData* data = Table().Get(menu);
  MenuItem item;
  if (data == nullptr || !MakeItem(menu, flags, idOrPopup, text, &item)) return FALSE;
  data = Table().Get(menu);
  data->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  MenuData* data = Table().Get(menu);
  MenuItem item;
  if (data == nullptr || !MakeItem(menu, flags, idOrPopup, text, &item)) return FALSE;
  // By command, Find may point owner at a nested popup, and the new item then goes into that
  // popup.
  MenuData* owner = data;
  int at;
  // The unsigned comparison covers -1 (0xFFFFFFFF) and any other position past the end: position 7
  // in a menu of three items inserts at 3.
  if ((flags & MF_BYPOSITION) && position >= data->items.size()) {
    at = static_cast<int>(data->items.size());
  } else {
    at = Table().Find(menu, position, flags & MF_BYPOSITION, &owner);
    if (at < 0) {
      // By command, an unknown item appends, as by position -1 does.
      if (flags & MF_BYPOSITION) return FALSE;
      owner = data;
      at = static_cast<int>(data->items.size());
    }
  }
  // The item at this index and those after it move up by one; an index equal to the size appends.
  owner->items.insert(owner->items.begin() + at, std::move(item));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  MenuData* owner = nullptr;
  int at = Table().Find(menu, position, flags & MF_BYPOSITION, &owner);
  if (at < 0) return FALSE;
  MenuItem item;
  // The replacement is built before the old item is touched, so a refused popup handle leaves the
  // menu unchanged.
  if (!MakeItem(menu, flags, idOrPopup, text, &item)) return FALSE;
  MenuItem& old = owner->items[at];
  // The old popup goes unless the new item keeps it.
  HMENU oldPopup = (old.flags & MF_POPUP) ? old.popup : nullptr;
  // From here on old names the new item, which is why the previous popup handle was saved first.
  // Overwriting before destroying also means the menu does not list a dead popup.
  old = std::move(item);
  if (oldPopup != nullptr && !((old.flags & MF_POPUP) && old.popup == oldPopup)) {
    Table().Destroy(oldPopup);
  }
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  MenuData* owner = nullptr;
  int at = Table().Find(menu, position, flags & MF_BYPOSITION, &owner);
  if (at < 0) return FALSE;
  // Once the item is gone, destroying this menu no longer reaches its popup; the caller must
  // attach the popup elsewhere or destroy it.
  owner->items.erase(owner->items.begin() + at);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  MenuData* owner = nullptr;
  int at = Table().Find(menu, position, flags & MF_BYPOSITION, &owner);
  if (at < 0) return FALSE;
  // Read before the erase, which destroys the item holding the handle.
  HMENU popup = (owner->items[at].flags & MF_POPUP) ? owner->items[at].popup : nullptr;
  owner->items.erase(owner->items.begin() + at);
  if (popup != nullptr) Table().Destroy(popup);
  return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  MenuData* owner = nullptr;
  int at = Table().Find(menu, item, enable & MF_BYPOSITION, &owner);
  if (at < 0) return 0xFFFFFFFFu;
  MenuItem& it = owner->items[at];
  UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together. MF_ENABLED is 0, so it clears them: a grayed item (1) becomes
  // 0 and the call returns 1.
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT check) {
  MenuData* owner = nullptr;
  int at = Table().Find(menu, item, check & MF_BYPOSITION, &owner);
  if (at < 0) return 0xFFFFFFFFu;
  MenuItem& it = owner->items[at];
  UINT old = it.flags & MF_CHECKED;
  // MF_UNCHECKED is 0, so passing it clears the mark; the other state bits are kept.
  it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

}  // namespace win
