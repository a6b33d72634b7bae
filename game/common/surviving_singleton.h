#pragma once
// The rule of a service that survives scene changes: the first instance to
// start keeps the job for the rest of its world's run and is moved out of its
// scene; a copy (a later load of the scene that holds it) removes itself in
// awake(), before it starts anything of its own. The sound and music
// services keep it, and so does any later service that must exist once per
// run.
//
// Which instance holds the job is a record of the world (World::record), so
// each world has its own and nothing outlives it. The owner keeps a
// SurvivingSingleton<Self> as a static constant (it holds nothing), and calls:
//   awake():     singleton.claim(*this);                // a copy: it is going
//   start():     if (!singleton.keep(*this)) return;    // records, persists
//   onDestroy(): singleton.release(*this);
// and asks isCopy(*this) where it must do nothing as a copy.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

template <class T>
class SurvivingSingleton {
 public:
  // False for a copy, which is destroyed with its object at the end of the frame.
  bool claim(T& self) const {
    const eng::Ref<T>& holder = held(self.world());
    if (holder && holder.get() != &self) {
      self.world().destroy(&self.gameObject());
      return false;
    }
    return true;
  }
  // Records `self` as the instance and takes its object out of the scene;
  // false for a copy (two woken in one frame: the first to start wins, the
  // other goes as a copy does).
  bool keep(T& self) const {
    if (!claim(self)) return false;
    held(self.world()) = &self;
    self.world().dontDestroyOnLoad(&self.gameObject());
    return true;
  }
  void release(const T& self) const {
    if (Record* r = self.world().template findRecord<Record>(); r != nullptr && r->instance.get() == &self)
      r->instance.reset();
  }
  // Another instance holds the job.
  bool isCopy(const T& self) const {
    const Record* r = self.world().template findRecord<Record>();
    return r != nullptr && r->instance && r->instance.get() != &self;
  }
  // The instance of `world` (null until the first one's start).
  T* get(const eng::World& world) const {
    const Record* r = world.findRecord<Record>();
    return r != nullptr ? r->instance.get() : nullptr;
  }

 private:
  struct Record {
    eng::Ref<T> instance;
  };
  static eng::Ref<T>& held(eng::World& world) { return world.record<Record>().instance; }
};

}  // namespace game
