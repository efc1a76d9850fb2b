// Menus: templates registered by resource name, menu objects made from them
// (or built item by item), and the USER calls that read and change them.
// The menu bar of a window and its drop-down popups are painted and run by
// the menu bar module (MenuBar.h) through the window system's hook.
//
// Ownership: a menu belongs to whoever made it until it is set on a window
// with SetMenu; from then on the window owns it and destroys it when the
// window is destroyed. DestroyMenu destroys a menu with all its popups; a
// popup that is an item of another menu belongs to that menu. Handles of
// destroyed menus are invalid and every call accepts them safely.
//
// Templates live in a process-wide registry that the program's resource
// module fills at start-up; it keeps its own copies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win/Types.h"

namespace win {

// Item flags. MF_BYCOMMAND / MF_BYPOSITION say how an item is named in the
// calls below; the others describe the item.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;    // shown grey, cannot be chosen
constexpr UINT MF_DISABLED = 0x0002;  // cannot be chosen (shown normally)
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;  // the item opens a popup menu (id is its HMENU)
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
// The flags that describe an item (as stored and as GetMenuState reports).
constexpr UINT kMenuItemStateMask = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR;

// ---- Templates ----------------------------------------------------------------
// An item of a menu template. text uses '&' before the mnemonic letter
// ("&&" for a plain '&') and '\t' before the key name shown at the right
// ("&Keyword Search...\tCtrl+K").
struct MenuItemTemplate {
  std::string text;
  UINT id = 0;
  UINT flags = MF_STRING;               // MF_GRAYED, MF_CHECKED, MF_SEPARATOR ...
  std::vector<MenuItemTemplate> items;  // the items of a popup (MF_POPUP)
};

struct MenuTemplate {
  std::string name;                     // resource name, e.g. "MAIN"
  std::vector<MenuItemTemplate> items;  // the menu bar: normally popups
};

// Registers (or replaces) a template under its name (names match without
// regard to case).
void RegisterMenuTemplate(MenuTemplate menu);
// The template of that name, or nullptr. The pointer stays valid until the
// template is replaced or the registry cleared.
const MenuTemplate* FindMenuTemplate(std::string_view name);
void ClearMenuTemplates();

// Builders in the manner of a resource script.
MenuItemTemplate MenuCommand(std::string text, UINT id, UINT flags = MF_STRING);
MenuItemTemplate MenuSeparator();
MenuItemTemplate MenuPopup(std::string text, std::vector<MenuItemTemplate> items,
                           UINT flags = MF_STRING);

// ---- Menu objects ---------------------------------------------------------------
HMENU CreateMenu();       // an empty menu bar
HMENU CreatePopupMenu();  // an empty popup
// A new menu built from the registered template; name may be
// MAKEINTRESOURCE(id) (looked up as "#id"). 0 when there is no such template.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

int GetMenuItemCount(HMENU menu);  // -1 for an invalid menu
// The popup at a position, or 0 when that item is not a popup.
HMENU GetSubMenu(HMENU menu, int position);
// The command id at a position; 0xFFFFFFFF for a popup or no such item.
UINT GetMenuItemID(HMENU menu, int position);
// The item's text as written (with '&' and '\t'); returns its length.
// By command, popups are searched too.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// The item's MF_ flags (kMenuItemStateMask), or 0xFFFFFFFF when there is no
// such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// idOrPopup is the command id, or the HMENU of a popup with MF_POPUP (the
// popup then belongs to this menu). text may be null for a separator.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
// Inserts before the item named by position (by command or by position);
// by position, -1 (0xFFFFFFFF) appends.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
// Replaces the item with a new one.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
// Removes the item; a popup item's menu is destroyed with it.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Removes the item; a popup item's menu is left alive for the caller.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);

// enable is MF_ENABLED, MF_GRAYED or MF_DISABLED with MF_BYCOMMAND or
// MF_BYPOSITION; returns the previous state (MF_GRAYED | MF_DISABLED bits)
// or 0xFFFFFFFF when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
// check is MF_CHECKED or MF_UNCHECKED with MF_BYCOMMAND or MF_BYPOSITION;
// returns the previous state or 0xFFFFFFFF.
UINT CheckMenuItem(HMENU menu, UINT item, UINT check);

// ---- Menu tracking ----------------------------------------------------------------
// The window whose menu the user is working in (bar selected or a popup
// open), or 0. While it is set, keyboard input belongs to the menu:
// accelerators and the MDI keys are not translated.
HWND GetMenuTrackingWindow();
// Closes an open menu without a command.
void EndMenu();

}  // namespace win
