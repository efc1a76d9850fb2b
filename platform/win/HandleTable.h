// A table of objects named by handle values: slot index, a kind tag and a
// generation count packed into one integer, so a stale handle (its object
// destroyed, the slot reused) never finds the new object.
//
// The table owns its objects. Pointers returned by Get stay valid until the
// object is removed; callers that may run code which removes objects
// (sending messages) look the handle up again afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace win {

template <class T>
class HandleTable {
 public:
  explicit HandleTable(uint8_t tag) : tag_(tag) {}

  uintptr_t Add(std::unique_ptr<T> object) {
    size_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = slots_.size();
      slots_.push_back(Slot{});
    }
    Slot& s = slots_[index];
    s.generation = (s.generation + 1) & 0xFFFFFF;
    if (s.generation == 0) s.generation = 1;
    s.object = std::move(object);
    ++count_;
    return Encode(index, s.generation);
  }

  T* Get(uintptr_t handle) const {
    size_t index;
    if (!Decode(handle, &index)) return nullptr;
    return slots_[index].object.get();
  }

  std::unique_ptr<T> Remove(uintptr_t handle) {
    size_t index;
    if (!Decode(handle, &index) || !slots_[index].object) return nullptr;
    --count_;
    free_.push_back(index);
    return std::move(slots_[index].object);
  }

  size_t Count() const { return count_; }

  // Handles of every object, in slot order.
  std::vector<uintptr_t> Handles() const {
    std::vector<uintptr_t> out;
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].object) out.push_back(Encode(i, slots_[i].generation));
    return out;
  }

  void Clear() {
    slots_.clear();
    free_.clear();
    count_ = 0;
  }

 private:
  struct Slot {
    uint32_t generation = 0;
    std::unique_ptr<T> object;
  };

  // generation (24 bits) | tag (8 bits) | index (16 bits, +1 so no value is small).
  uintptr_t Encode(size_t index, uint32_t generation) const {
    return (static_cast<uintptr_t>(generation) << 24) | (static_cast<uintptr_t>(tag_) << 16) |
           static_cast<uintptr_t>(index + 1);
  }
  bool Decode(uintptr_t handle, size_t* index) const {
    if (((handle >> 16) & 0xFF) != tag_) return false;
    size_t i = handle & 0xFFFF;
    if (i == 0 || i > slots_.size()) return false;
    const Slot& s = slots_[i - 1];
    if (!s.object || s.generation != ((handle >> 24) & 0xFFFFFF)) return false;
    *index = i - 1;
    return true;
  }

  uint8_t tag_;
  std::vector<Slot> slots_;
  std::vector<size_t> free_;
  size_t count_ = 0;
};

}  // namespace win
