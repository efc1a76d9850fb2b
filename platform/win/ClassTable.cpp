/*
 * Keeps shared class pointers in a vector and searches it linearly by name.
 */
#include "win/ClassTable.h"

#include <algorithm>

#include "win/NameCompare.h"

namespace win {

std::shared_ptr<WindowClass> ClassTable::Find(LPCSTR name) const {
  // An integer atom is no string pointer, so it must be turned away before the comparison.
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  for (const auto& c : classes_) {
    if (SameName(c->name, name)) return c;
  }
  return nullptr;
}

ATOM ClassTable::Add(std::shared_ptr<WindowClass> c) {
  classes_.push_back(std::move(c));
  // The first class gets 0xC001.
  return static_cast<ATOM>(0xC000 + classes_.size());
}

void ClassTable::Remove(const std::shared_ptr<WindowClass>& c) {
  classes_.erase(std::remove(classes_.begin(), classes_.end(), c), classes_.end());
}

}  // namespace win
