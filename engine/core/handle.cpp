/*
 * Hands out table slots, reusing the most recently freed index first. Generations advance on both
 * add and remove and skip 0, the empty handle's mark.
 */
#include "engine/core/handle.h"

namespace eng {

Handle ObjectTable::add(Object* object) {
  std::vector<Slot>& slots = shared_->slots;
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.push_back({});
  }
  Slot& slot = slots[index];
  slot.object = object;
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  return {index, slot.generation};
}

void ObjectTable::remove(Handle handle) {
  // A stale handle stops here, so removing twice cannot list an index as free twice.
  if (get(handle) == nullptr) return;
  Slot& slot = shared_->slots[handle.index];
  slot.object = nullptr;
  ++slot.generation;  // every outstanding Ref now reads empty
  if (slot.generation == 0) slot.generation = 1;
  free_.push_back(handle.index);
}

}  // namespace eng
