#pragma once
// A behaviour is game code attached to an object. The engine calls:
//   awake()     once, when the object is first active in the hierarchy;
//   onEnable()  each time it becomes active in the hierarchy (and enabled);
//   start()     once, before its first update();
//   update()    each frame while active and enabled;
//   onDisable() when it stops being active; onDestroy() before it is freed.
// It owns its timed sequences and delayed calls; they end with it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/sequence.h"

namespace eng {

class Input;
class Log;
class PrefStore;
class Random;
class Resources;
class Device;
class World;

class Behaviour : public Component {
 public:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // The app is about to quit (the window closed, a SIGTERM, the end of a
  // bounded run): the last chance to write to the save before it is flushed.
  virtual void onApplicationQuit() {}
  virtual void declareFields(Fields&) {}
  // True for the few behaviours that are not the game but what covers it
  // (the ad network's full-screen ad): they start and update while the game
  // is paused, when nothing else does.
  virtual bool runsWhileCovered() const { return false; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // --- timed sequences --------------------------------------------------
  // Runs `sequence` to its first wait now, then keeps it until it finishes.
  void startSequence(Sequence sequence);
  Wait wait(double seconds) const;
  std::size_t runningSequences() const;

  // --- delayed calls ----------------------------------------------------
  template <class T>
  void invoke(void (T::*method)(), std::string name, double delay) {
    T* self = static_cast<T*>(this);
    scheduleCall(std::move(name), [self, method] { (self->*method)(); }, delay);
  }
  void cancelInvokes();
  bool isInvoking(std::string_view name) const;

  // --- what every behaviour reaches through its world ---------------------
  PrefStore& prefs() const;
  Log& log() const;
  Input& input() const;
  Random& random() const;
  Resources& resources() const;
  Device& device() const;
  double time() const;       // game time at the start of this frame
  float deltaTime() const;   // this frame's duration
  // The single active instance of T, looked up now (null if none).
  template <class T>
  T* findLive() const;

 private:
  friend class World;
  struct DelayedCall {
    std::string name;
    std::function<void()> call;
    double start;
    double delay;
    std::uint64_t frame;
  };
  void scheduleCall(std::string name, std::function<void()> call, double delay);
  // Runs what is due this frame; returns false when nothing is pending.
  bool runTimed(double now, std::uint64_t frame);
  // Destroyed, or on an object whose destruction is under way: nothing more
  // of it runs, though it stays readable until the end-of-frame sweep.
  bool ending() const;
  // The earliest game time at which a pending wait or delayed call can be
  // due (+infinity when nothing is pending). A hint for skipping; the exact
  // test is made when it has come.
  double nextDue() const;

  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledNotified_ = false;  // onEnable sent and not yet matched by onDisable
  bool inTimedList_ = false;
  std::size_t timedSlot_ = 0;  // index in the world's timed list while in it
  std::size_t walkSlot_ = 0;  // index in the world's behaviour list
  std::uint64_t cancelGeneration_ = 0;
  std::vector<Sequence> sequences_;
  std::vector<DelayedCall> calls_;
};

}  // namespace eng

#include "engine/core/world.h"

namespace eng {
template <class T>
T* Behaviour::findLive() const {
  return world().findLive<T>();
}
}  // namespace eng
