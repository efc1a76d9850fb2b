// The registered window classes, in the order they were registered (the
// desktop's class is not among them). WindowSystem::Impl owns the one
// table; it shares each class with the windows made of it, and
// UnregisterClass refuses a class while such a window lives.
#pragma once

#include <memory>
#include <vector>

#include "win/WindowData.h"

namespace win {

class ClassTable {
 public:
  // The class of a name (case-blind), or null; integer atoms name none.
  std::shared_ptr<WindowClass> Find(LPCSTR name) const;
  // Registers a class; its atom.
  ATOM Add(std::shared_ptr<WindowClass> c);
  void Remove(const std::shared_ptr<WindowClass>& c);

 private:
  std::vector<std::shared_ptr<WindowClass>> classes_;
};

}  // namespace win
