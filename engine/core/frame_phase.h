#pragma once
// The frame's phases, and the systems that run in them.
//
// A frame runs, in this order:
//   input snapshot
//   Reports         work handed over from other threads (the ad network's
//                   reports: loaded, shown, closed, rewarded), first, so the
//                   rest of the frame sees it and handlers run on this thread
//   PointerRouting  presses and releases to UI elements; button handlers run
//   BeforeStarts    what must happen before any start(): players that play
//                   when created (a start() that silences one wins)
//   (starts, updates, timed sequences and delayed calls: the world's own)
//   Physics         the physics step, after the timed work of the frame
//   Animation       animators step; the audio output's clock moves on
//   Draw            the renderer
//   (end of frame: destructions, then a requested scene load; the world's own)
//   Commit          the preference store takes the frame's writes as one
//                   transaction (also after the quit hooks)
//
// A system is registered once, into one phase, under a name for logs and
// lookups: `world.addPhase(FramePhase::Physics, "physics", std::make_unique<PhysicsStep>(...))`.
// Systems of one phase run in the order they were added. Running a phase
// walks a kept list: nothing is allocated per frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Component;
class World;

enum class FramePhase : std::uint8_t { Reports, PointerRouting, BeforeStarts, Physics, Animation, Draw, Commit };
inline constexpr std::size_t kFramePhaseCount = 7;

class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  // This frame's work of the system.
  virtual void run(World& world) = 0;
  // Every component attached to an object of the world, after it is listed
  // (and, for a behaviour, after its awake/onEnable when it is active).
  virtual void componentAttached(Component&) {}
  // The current scene is about to be torn down (not the persistent objects).
  virtual void sceneUnloading() {}
};

// The systems of each phase, in order. The world owns one.
class FramePhases {
 public:
  FrameSystem& add(FramePhase phase, std::string name, std::unique_ptr<FrameSystem> system);
  void run(FramePhase phase, World& world) const {
    for (const Entry& e : phases_[static_cast<std::size_t>(phase)]) e.system->run(world);
  }
  void componentAttached(Component& component) const;
  void sceneUnloading() const;
  // The system added under `name`, or null.
  FrameSystem* find(std::string_view name) const;

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<FrameSystem> system;
  };
  std::array<std::vector<Entry>, kFramePhaseCount> phases_;
};

}  // namespace eng
