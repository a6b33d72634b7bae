#pragma once
// Generation-checked handles. Every engine object (game object or component)
// owns a slot in its World's ObjectTable; a Ref<T> names the slot and the
// generation it was issued for, so once the object is destroyed the slot's
// generation moves on and every Ref to it reads empty.
#include <cstdint>
#include <vector>

namespace eng {

class Object;

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: the empty handle
  friend bool operator==(Handle, Handle) = default;
};

class ObjectTable {
 public:
  Handle add(Object* object);
  void remove(Handle handle);
  Object* get(Handle handle) const {
    if (handle.generation == 0 || handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }
  std::size_t liveCount() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

}  // namespace eng
