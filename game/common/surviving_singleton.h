#pragma once
// The rule of a service that survives scene changes: the first instance to
// start keeps the job for the whole run and is moved out of its scene; a
// copy (a later load of the scene that holds it) removes itself in awake(),
// before it starts anything of its own. The sound and music services keep
// it, and so does any later service that must exist once per run.
//
// The owner keeps a SurvivingSingleton<Self> as a static, and calls:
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
  bool claim(T& self) {
    if (instance_ && instance_.get() != &self) {
      self.world().destroy(&self.gameObject());
      return false;
    }
    return true;
  }
  // Records `self` as the instance and takes its object out of the scene;
  // false for a copy (two woken in one frame: the first to start wins, the
  // other goes as a copy does).
  bool keep(T& self) {
    if (!claim(self)) return false;
    instance_ = &self;
    self.world().dontDestroyOnLoad(&self.gameObject());
    return true;
  }
  void release(const T& self) {
    if (instance_.get() == &self) instance_.reset();
  }
  // Another instance holds the job.
  bool isCopy(const T& self) const { return instance_ && instance_.get() != &self; }
  // The recorded instance (empty until the first one's start).
  T* get() const { return instance_.get(); }
  explicit operator bool() const { return instance_.get() != nullptr; }

 private:
  eng::Ref<T> instance_;
};

}  // namespace game
