#pragma once
// Generation-checked handles. Every engine object (game object or component)
// owns a slot in its World's ObjectTable; a Ref<T> names the slot and the
// generation it was issued for, so once the object is destroyed the slot's
// generation moves on and every Ref to it reads empty.
//
// The slots live in a block that Refs share, so a Ref kept in a class-wide
// record (a service's instance) that outlives its world reads empty too,
// instead of reaching into a freed table.
#include <cstdint>
#include <memory>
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
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
  };
  struct Slots {
    std::vector<Slot> slots;
  };

  ObjectTable() : shared_(std::make_shared<Slots>()) {}
  ~ObjectTable() { shared_->slots.clear(); }  // every object of the world is gone
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  Handle add(Object* object);
  void remove(Handle handle);
  Object* get(Handle handle) const { return lookup(*shared_, handle); }
  std::size_t liveCount() const { return shared_->slots.size() - free_.size(); }

  // What a Ref keeps: the slot block, alive as long as any Ref needs it.
  std::shared_ptr<const Slots> shared() const { return shared_; }
  static Object* lookup(const Slots& block, Handle handle) {
    if (handle.generation == 0 || handle.index >= block.slots.size()) return nullptr;
    const Slot& slot = block.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }

 private:
  std::shared_ptr<Slots> shared_;
  std::vector<std::uint32_t> free_;
};

}  // namespace eng
