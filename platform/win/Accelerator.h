// Accelerator tables: keys that stand for commands. Tables are registered by
// resource name (the program's resource module does it at start-up; the
// registry keeps its own copies) and loaded as HACCEL handles;
// TranslateAccelerator turns a matching key message into WM_COMMAND.
//
// A loaded table is shared by everyone who loads the same name and lives
// for the whole process, so a handle never dangles; DestroyAcceleratorTable
// is accepted and does nothing.
//
// Matching. An entry with FVIRTKEY names a virtual key and matches
// WM_KEYDOWN / WM_SYSKEYDOWN of that key with exactly the Shift, Ctrl and
// Alt state the entry asks for. An entry without it names a character code
// and matches WM_CHAR (WM_SYSCHAR when it asks for Alt) of that code, so an
// entry for code 12 is Ctrl+L as the terminal types it.
#pragma once

#include <string_view>
#include <vector>

#include "win/Types.h"

namespace win {

struct HACCEL__;
using HACCEL = HACCEL__*;

// Entry flags.
constexpr BYTE FVIRTKEY = 0x01;   // key is a virtual-key code, else a character code
constexpr BYTE FNOINVERT = 0x02;  // no menu title is highlighted (there never is here)
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt = 0;
  WORD key = 0;
  WORD cmd = 0;
};

// Registers (or replaces) a table under its name (names match without
// regard to case). Handles loaded before a replacement keep the old table.
void RegisterAcceleratorTable(std::string_view name, std::vector<ACCEL> entries);
void ClearAcceleratorTables();

// name may be MAKEINTRESOURCE(id) (looked up as "#id"); 0 when unknown.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
BOOL DestroyAcceleratorTable(HACCEL table);
// The entries of a loaded table (empty for an invalid handle).
std::vector<ACCEL> GetAcceleratorEntries(HACCEL table);

// Sends hwnd WM_COMMAND with MAKEWPARAM(cmd, 1) and lParam 0 for the first
// entry that matches msg, and returns TRUE. A command whose item in hwnd's
// menu is grayed or disabled is not sent, but the key is still used up.
// Returns FALSE, leaving the message alone, when nothing matches, when hwnd
// is disabled (a modal dialog is running) or while a menu is being worked.
BOOL TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);

}  // namespace win
