// The program's string table: every text loaded by number (LoadText), as
// one constant table. RegisterResources hands it to the window system's
// string registry; nothing here is owned or allocated.
#pragma once

#include <span>

namespace resources {

struct StringEntry {
  int id;
  const char* text;  // code page 1252 (all plain ASCII)
};

// Entries 1 to 30, in number order.
std::span<const StringEntry> StringTable();

}  // namespace resources
