/*
 * Turns key messages into WM_COMMAND through one process-wide registry with two layers: the tables
 * registered by name, and the copies made from them by loading. LoadAccelerators copies a named
 * table the first time and afterwards gives the same handle for that name, until registering or
 * clearing drops the name from the cache. TranslateAccelerator resolves the handle with Table and
 * tests the entries in order with Matches, so the earlier of two entries for one key wins.
 */
#include "win/Accelerator.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>

#include "win/Menu.h"
#include "win/NameCompare.h"
#include "win/User.h"

namespace win {

namespace {

struct Registry {
  std::map<std::string, std::vector<ACCEL>, NameLess> byName;
  // Loaded tables; a handle is its index + 1. Never shrinks, so handles stay valid.
  std::vector<std::unique_ptr<std::vector<ACCEL>>> loaded;
  std::map<std::string, size_t, NameLess> loadedByName;
};

Registry& Reg() {
  static Registry registry;
  return registry;
}

// Handle 1 is loaded[0]; zero and numbers past the end give null. The returned table stays put
// when loaded grows, because the vector moves only the unique_ptrs.
const std::vector<ACCEL>* Table(HACCEL handle) {
  uintptr_t index = reinterpret_cast<uintptr_t>(handle);
  if (index == 0 || index > Reg().loaded.size()) return nullptr;
  return Reg().loaded[index - 1].get();
}

bool Matches(const ACCEL& a, const MSG& msg) {
  bool alt = (a.fVirt & FALT) != 0;
  if (a.fVirt & FVIRTKEY) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (msg.wParam != a.key) return false;
    bool shiftDown = GetKeyState(VK_SHIFT) < 0;
    bool ctrlDown = GetKeyState(VK_CONTROL) < 0;
    bool altDown = (msg.lParam & KF_ALTDOWN_BIT) != 0 || GetKeyState(VK_MENU) < 0;
    // Each modifier has to be equal, not merely present: an entry with only FCONTROL fails while
    // Ctrl and Shift are both down.
    return shiftDown == ((a.fVirt & FSHIFT) != 0) && ctrlDown == ((a.fVirt & FCONTROL) != 0) &&
           altDown == alt;
  }
  // A character already says what Shift and Ctrl made of the key.
  if (msg.message == WM_CHAR) return !alt && msg.wParam == a.key;
  if (msg.message == WM_SYSCHAR) return alt && msg.wParam == a.key;
  return false;
}

std::string ResourceName(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  return name;
}

}  // namespace

void RegisterAcceleratorTable(std::string_view name, std::vector<ACCEL> entries) {
  std::string key(name);
  Reg().byName[key] = std::move(entries);
  // Without this the next load would find the cached index and return the old entries.
  Reg().loadedByName.erase(key);
}

void ClearAcceleratorTables() {
  Reg().byName.clear();
  Reg().loadedByName.clear();
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
  if (name == nullptr) return nullptr;
  std::string key = ResourceName(name);
  Registry& reg = Reg();
  auto loaded = reg.loadedByName.find(key);
  if (loaded != reg.loadedByName.end()) {
    return reinterpret_cast<HACCEL>(static_cast<uintptr_t>(loaded->second + 1));
  }
  auto it = reg.byName.find(key);
  if (it == reg.byName.end()) return nullptr;
  reg.loaded.push_back(std::make_unique<std::vector<ACCEL>>(it->second));
  size_t index = reg.loaded.size() - 1;
  reg.loadedByName[key] = index;
  return reinterpret_cast<HACCEL>(static_cast<uintptr_t>(index + 1));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  return Table(table) != nullptr ? TRUE : FALSE;
}

std::vector<ACCEL> GetAcceleratorEntries(HACCEL table) {
  const std::vector<ACCEL>* entries = Table(table);
  return entries == nullptr ? std::vector<ACCEL>{} : *entries;
}

BOOL TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
  const std::vector<ACCEL>* entries = Table(table);
  if (entries == nullptr || msg == nullptr || !IsWindow(hwnd)) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
      break;
    default:
      return FALSE;
  }
  if (!IsWindowEnabled(hwnd) || GetMenuTrackingWindow() != nullptr) return FALSE;
  for (const ACCEL& a : *entries) {
    if (!Matches(a, *msg)) continue;
    UINT state = GetMenuState(GetMenu(hwnd), a.cmd, MF_BYCOMMAND);
    // 0xFFFFFFFF means the menu has no such item, and the command is then sent. It has every bit
    // set, so it must be ruled out before the gray and disabled bits are tested.
    if (state != 0xFFFFFFFFu && (state & (MF_GRAYED | MF_DISABLED))) return TRUE;
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace win
