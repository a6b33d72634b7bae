/*
 * Keeps the systems of each phase in the order they were added, and passes component and scene
 * notices to them phase by phase in enum order.
 */
#include "engine/core/frame_phase.h"

namespace eng {

FrameSystem& FramePhases::add(FramePhase phase, std::string name, std::unique_ptr<FrameSystem> system) {
  // Taken before the move empties `system`; growth of the vector moves only the owning pointer, so
  // the reference stays good.
  FrameSystem& added = *system;
  phases_[static_cast<std::size_t>(phase)].push_back({std::move(name), std::move(system)});
  return added;
}

void FramePhases::componentAttached(Component& component) const {
  for (const auto& phase : phases_)
    for (const Entry& e : phase) e.system->componentAttached(component);
}

void FramePhases::sceneUnloading() const {
  for (const auto& phase : phases_)
    for (const Entry& e : phase) e.system->sceneUnloading();
}

FrameSystem* FramePhases::find(std::string_view name) const {
  for (const auto& phase : phases_)
    for (const Entry& e : phase)
      if (e.name == name) return e.system.get();
  return nullptr;
}

}  // namespace eng
