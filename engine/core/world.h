#pragma once
// The world runs the frame loop over the current scene and the objects that
// survive scene changes.
//
// Frame order (frame_phase.h names the phases systems register into):
// input snapshot -> reports from other threads -> UI pointer routing (sets
// the selected element, calls button handlers) -> what comes before starts
// (players that play when created) -> start() of behaviours not yet started
// -> update() -> timed sequences and delayed calls that are due -> physics
// -> animation (animators, the audio clock) -> draw -> end of frame:
// destructions, then a requested scene load -> commit (the preference
// store's system takes the frame's writes).
//
// The world itself is the tree, the behaviours' lifecycle and deferred
// destruction; pointer routing, audio, animation and the save's commit are
// systems in their phases (engine/scene_loading/standard_phases.h adds the
// engine's own).
//
// Two clocks. Every frame is one step of the loop and moves the loop's clock
// (loopTime()), on which the ad network lives. Game time (time()) moves only
// in frames where the game is not covered: while a full-screen ad shows or
// the window or page is hidden, a frame runs the reports phase (which holds
// the reports it is given), pointer routing, the behaviours that run while
// covered, and the end of the frame; no other behaviour starts or updates, no
// sequence or delayed call runs, physics and animators stand still, and the
// audio output is paused.
//
// Objects created or destroyed during a walk never disturb it: new
// behaviours join the next frame's walk; destruction is marked at once (from
// then on nothing of the object or below it starts, updates, steps or is
// called, and lookups by path and type skip it) and swept at the end of the
// frame, so Refs to it stay readable until then.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/event_system.h"
#include "engine/core/frame_phase.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace eng {

class AudioOutput;
class Behaviour;
class Device;
class HapticsOutput;
class PrefStore;
class Resources;
class SceneSource;

struct WorldServices {
  Log& log;
  PrefStore& prefs;
  Device& device;
  AudioOutput& audio;
  HapticsOutput& haptics;
};

// What may cover the game; any one of them pauses it.
enum class Cover : unsigned {
  FullScreenAd = 1u << 0,  // an interstitial or a rewarded video over the game
  Hidden = 1u << 1,        // the window minimised or hidden, the page's tab hidden
};

class World {
 public:
  explicit World(WorldServices services, std::uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void setContent(Resources* resources, SceneSource* scenes);

  // --- objects ----------------------------------------------------------
  // A new object at the roots of the current scene, or under `parent`
  // (local position 0). Objects created inactive start when first shown.
  GameObject* createObject(std::string name, GameObject* parent = nullptr, bool active = true);
  // Adds a component to `object`; awake/onEnable follow the object's activity.
  template <class T, class... Args>
  T* addComponent(GameObject& object, Args&&... args) {
    return object.addComponent<T>(std::forward<Args>(args)...);
  }
  // Marks `object` (a game object with its subtree, or one component) for
  // destruction at the end of this frame, or at the end of the first frame
  // at which `delaySeconds` have passed.
  void destroy(Object* object, double delaySeconds = 0);
  void dontDestroyOnLoad(GameObject* object);
  // "Root/Child/Leaf" from the roots of the current scene, then the persistent ones.
  GameObject* find(std::string_view path) const;
  const std::vector<std::unique_ptr<GameObject>>& sceneRoots() const { return roots_; }
  const std::vector<std::unique_ptr<GameObject>>& persistentRoots() const { return persistent_; }
  // Every root in draw order (sorting order, then creation), persistent ones included.
  std::vector<GameObject*> rootsInDrawOrder() const;
  // The same into `out` (cleared first); allocation-free once `out` has grown,
  // for code that asks every frame.
  void rootsInDrawOrder(std::vector<GameObject*>& out) const;

  // The single active instance of T (oldest first), or null.
  template <class T>
  T* findLive() const {
    auto it = byType_.find(std::type_index(typeid(T)));
    if (it == byType_.end()) return nullptr;
    for (Component* c : it->second)
      if (c != nullptr && !c->isDestroying() && c->gameObject().activeInHierarchy() &&
          !c->gameObject().destroyingInHierarchy())
        return static_cast<T*>(c);
    return nullptr;
  }

  // Every component of exactly type T's dynamic type, live or being
  // destroyed, in creation order. The list stays where it is for the
  // world's life, so a system may keep a reference to it.
  const std::vector<Component*>& componentsOfType(std::type_index type) { return byType_[type]; }

  // --- frames -----------------------------------------------------------
  // One step of `deltaSeconds` (the loops use a fixed 1/60 s), drawn unless
  // `draw` is false: a loop that runs several steps for one displayed frame
  // draws only the last.
  void runFrame(FrameInput input, double deltaSeconds, bool draw = true);
  // Tells every started behaviour that the app quits; the app then flushes the save.
  void quit();
  // Adds `system` to `phase`, after the systems already there; the world
  // owns it. `name` is for lookups and logs ("physics", "ad reports").
  template <class S>
  S& addPhase(FramePhase phase, std::string name, std::unique_ptr<S> system) {
    return static_cast<S&>(phases_.add(phase, std::move(name), std::move(system)));
  }
  // The system added under `name`, or null.
  FrameSystem* phaseSystem(std::string_view name) const { return phases_.find(name); }
  // Called in the draw phase of each frame, after its systems (the app's
  // renderer, if any).
  void setDrawHook(std::function<void(World&)> hook) { drawHook_ = std::move(hook); }

  // --- scenes -----------------------------------------------------------
  // Loads at the end of the current frame (or at once, before the first frame).
  void loadScene(int index);
  // Loads at once when called between frames; inside a frame (a hook, a
  // handler, a sequence) it waits for the end of the frame like loadScene,
  // so the scene is never torn down under a running walk.
  void loadSceneNow(int index);
  int sceneIndex() const { return sceneIndex_; }

  // --- pause ------------------------------------------------------------
  // Sets or clears one reason for the game to be paused; the audio output is
  // paused or resumed at once. A change inside a frame counts from the next.
  void setCovered(Cover why, bool covered);
  bool covered(Cover why) const { return (covers_ & static_cast<unsigned>(why)) != 0; }
  bool paused() const { return covers_ != 0; }
  // This frame runs covered (decided after its reports phase).
  bool frameCovered() const { return frameCovered_; }

  // --- time -------------------------------------------------------------
  // Game time: the sum of the frames' durations while not covered.
  double time() const { return time_; }
  // The loop's clock: the sum of every frame's duration, covered or not.
  double loopTime() const { return loopTime_; }
  float deltaTime() const { return static_cast<float>(deltaTime_); }
  // The frame's duration at full precision, for fixed-step accumulators.
  double frameSeconds() const { return deltaTime_; }
  double deltaSeconds() const { return deltaTime_; }  // unrounded, for clocks that add it up
  std::uint64_t frameCount() const { return frame_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // --- services ---------------------------------------------------------
  Log& log() const { return services_.log; }
  PrefStore& prefs() const { return services_.prefs; }
  Device& device() const { return services_.device; }
  AudioOutput& audio() const { return services_.audio; }
  HapticsOutput& haptics() const { return services_.haptics; }
  Resources& resources() const;
  Input& input() { return input_; }
  Random& random() { return random_; }
  EventSystem& eventSystem() { return eventSystem_; }
  const ObjectTable& objects() const { return table_; }

  // --- records of the code above the engine ---------------------------------
  // One T per world, made on first use and ended with the world (after its
  // objects): what a game keeps across scenes lives here, not in a process
  // global, so two worlds in one process share nothing.
  template <class T>
  T& record() {
    if (T* found = findRecord<T>()) return *found;
    records_.push_back({recordKey<T>(), std::make_shared<T>()});
    return *static_cast<T*>(records_.back().value.get());
  }
  // The T of this world, or null before its first use.
  template <class T>
  T* findRecord() const {
    // A handful per world, asked for every frame: a short list beats hashing a type.
    for (const Record& r : records_)
      if (r.key == recordKey<T>()) return static_cast<T*>(r.value.get());
    return nullptr;
  }

  // --- for the engine's own pieces ----------------------------------------
  // While a scope is open, new objects and components get no awake/onEnable:
  // loaders build a whole tree, bind its fields, then call activateTree().
  class BuildScope {
   public:
    explicit BuildScope(World& world) : world_(world) { ++world_.building_; }
    ~BuildScope() { --world_.building_; }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
  };
  bool building() const { return building_ > 0; }
  // Registers a freshly constructed object (called by GameObject and loaders).
  void adopt(Object& object);
  void componentAttached(Component& component);
  // Sends awake/onEnable to everything under `root` that is now active.
  void activateTree(GameObject& root);
  void behaviourHasTimedWork(Behaviour& behaviour);
  void activeChanged(GameObject& object, bool wasActiveInHierarchy);
  // Takes `object` out of its parent or root list (for re-parenting).
  std::unique_ptr<GameObject> detach(GameObject& object);
  void attachRoot(std::unique_ptr<GameObject> object);

 private:
  void runStarts();
  void runUpdates();
  void runCoveredFrame();
  void runTimed();
  void endOfFrame();
  void sweep();
  void collectDestroyed(GameObject& object);
  void release(Component& component);
  void releaseTree(GameObject& object);
  void notifyEnabled(GameObject& object, bool nowActive);
  void unloadScene();
  void compactBehaviours();

  WorldServices services_;
  // Before everything else: the last to go, so objects ending with the world may still read them.
  struct Record {
    const void* key;  // recordKey<T>()
    std::shared_ptr<void> value;
  };
  template <class T>
  static const void* recordKey() {
    static constexpr char tag = 0;  // one address per type: the record's name
    return &tag;
  }
  std::vector<Record> records_;
  Resources* resources_ = nullptr;
  SceneSource* scenes_ = nullptr;
  ObjectTable table_;
  Input input_;
  Random random_;
  EventSystem eventSystem_;
  FramePhases phases_;

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> persistent_;
  std::vector<Behaviour*> behaviours_;  // creation order; null once released, until compacted
  bool behaviourGaps_ = false;
  // Behaviours with sequences or delayed calls, each with the earliest time
  // its work can be due, so the frame passes over the waiting ones without
  // touching them.
  struct TimedEntry {
    Behaviour* behaviour;  // null once released
    double nextDue;
  };
  std::vector<TimedEntry> timed_;
  bool timedGaps_ = false;
  std::vector<Behaviour*> unstarted_;  // woken or not, not yet started; null once started or released
  std::unordered_map<std::type_index, std::vector<Component*>> byType_;
  struct PendingDestroy {
    Handle handle;
    double start;
    double delay;
  };
  std::vector<PendingDestroy> pendingDestroy_;
  std::vector<Handle> walkStack_;  // snapshots of the activation walks, innermost last
  int building_ = 0;
  bool inFrame_ = false;
  bool loading_ = false;

  std::function<void(World&)> drawHook_;
  std::optional<int> pendingScene_;
  int sceneIndex_ = -1;
  double time_ = 0;
  double timeCarry_ = 0;  // what the running sum of frame durations has rounded away
  double loopTime_ = 0;
  double loopCarry_ = 0;
  unsigned covers_ = 0;
  bool frameCovered_ = false;
  bool audioPaused_ = false;
  double deltaTime_ = 0;
  std::uint64_t frame_ = 0;
  int targetFrameRate_ = 60;
  std::uint64_t creationCounter_ = 0;
};

}  // namespace eng
