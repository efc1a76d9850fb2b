// The registered window classes, in the order they were registered.
// WindowSystem::Impl owns the one table. A class is shared with the windows
// made of it, so one unregistered while such windows live (UnregisterClass
// refuses that, but the desktop's class is never in the table) stays alive
// until the last of them goes.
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
