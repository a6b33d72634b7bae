#include "engine/core/world.h"

#include <algorithm>
#include <limits>

#include "engine/audio/audio_output.h"
#include "engine/core/scene_source.h"
#include "engine/core/behaviour.h"

namespace eng {

namespace {
// What the frame walks ask of every behaviour: enabled, active in the
// hierarchy, and nothing on its way up being destroyed.
bool runnable(const Behaviour& b) {
  if (!b.enabled() || b.isDestroying()) return false;
  const GameObject& o = b.gameObject();
  return o.activeInHierarchy() && !o.destroyingInHierarchy();
}
}  // namespace

World::World(WorldServices services, std::uint64_t seed)
    : services_(services), random_(seed) {}

World::~World() {
  unloadScene();
  while (!persistent_.empty()) {
    std::unique_ptr<GameObject> root = std::move(persistent_.back());
    persistent_.pop_back();
    releaseTree(*root);
  }
}

void World::setContent(Resources* resources, SceneSource* scenes) {
  resources_ = resources;
  scenes_ = scenes;
}

Resources& World::resources() const { return *resources_; }

// --- objects --------------------------------------------------------------

void World::adopt(Object& object) {
  object.world_ = this;
  object.table_ = &table_;
  object.handle_ = table_.add(&object);
  if (auto* go = dynamic_cast<GameObject*>(&object)) go->createdAt_ = time_;
}

GameObject* World::createObject(std::string name, GameObject* parent, bool active) {
  auto object = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = object.get();
  adopt(*raw);
  raw->activeSelf_ = active;
  if (parent != nullptr) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(object));
  } else {
    roots_.push_back(std::move(object));
  }
  raw->refreshHierarchy();
  return raw;
}

void World::componentAttached(Component& component) {
  byType_[std::type_index(typeid(component))].push_back(&component);
  phases_.componentAttached(component);
  auto* b = dynamic_cast<Behaviour*>(&component);
  if (b == nullptr) return;
  b->walkSlot_ = behaviours_.size();
  behaviours_.push_back(b);
  unstarted_.push_back(b);
  if (building_ > 0 || !component.gameObject().activeInHierarchy()) return;
  b->awoken_ = true;
  b->awake();
  if (b->enabled_ && !b->isDestroying() && component.gameObject().activeInHierarchy()) {
    b->enabledNotified_ = true;
    b->onEnable();
  }
}

void World::activateTree(GameObject& root) {
  if (root.activeInHierarchy()) notifyEnabled(root, true);
}

void World::activeChanged(GameObject& object, bool wasActiveInHierarchy) {
  const bool now = object.activeInHierarchy();
  if (now != wasActiveInHierarchy && building_ == 0) notifyEnabled(object, now);
}

void World::notifyEnabled(GameObject& object, bool nowActive) {
  // The hooks run here may edit the tree under the walk: re-parent an
  // object, destroy one, create one, hide a later sibling. So the walk goes
  // over a snapshot of what was here when it began, by handle (anything
  // freed meanwhile reads empty), and asks each object again, when its turn
  // comes, whether it still takes the change. The per-behaviour flags keep
  // anything reached twice (moved under a later sibling, made by a hook)
  // from hearing a hook twice. The snapshot lives on one stack shared by
  // the nested walks, so a walk allocates nothing once the stack has grown.
  const std::size_t base = walkStack_.size();
  for (const auto& c : object.components_) walkStack_.push_back(c->handle());
  const std::size_t firstChild = walkStack_.size();
  for (const auto& c : object.children_) walkStack_.push_back(c->handle());
  const std::size_t end = walkStack_.size();
  struct Unwind {
    std::vector<Handle>& stack;
    std::size_t base;
    ~Unwind() { stack.resize(base); }
  } unwind{walkStack_, base};

  for (std::size_t i = base; i < firstChild; ++i) {
    auto* b = dynamic_cast<Behaviour*>(table_.get(walkStack_[i]));
    if (b == nullptr || b->isDestroying() || &b->gameObject() != &object) continue;
    if (nowActive) {
      if (!object.activeInHierarchy()) return;  // a hook hid it again
      if (!b->awoken_) {
        b->awoken_ = true;
        b->awake();
      }
      if (b->enabled_ && !b->enabledNotified_ && object.activeInHierarchy()) {
        b->enabledNotified_ = true;
        b->onEnable();
      }
    } else if (b->enabledNotified_ && !object.activeInHierarchy()) {
      b->enabledNotified_ = false;
      b->onDisable();
    }
  }
  for (std::size_t i = firstChild; i < end; ++i) {
    auto* c = static_cast<GameObject*>(table_.get(walkStack_[i]));
    // Going out, a child hidden by a hook of this walk is still visited: it
    // left the active tree with this one and owes its onDisable.
    if (c == nullptr || c->activeInHierarchy() != nowActive) continue;
    if (nowActive && c->destroyingInHierarchy()) continue;  // on its way out: it never joins the active tree
    notifyEnabled(*c, nowActive);
  }
}

std::unique_ptr<GameObject> World::detach(GameObject& object) {
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) -> std::unique_ptr<GameObject> {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    return owned;
  };
  if (object.parent_ != nullptr) return take(object.parent_->children_);
  if (auto owned = take(roots_)) return owned;
  return take(persistent_);
}

void World::attachRoot(std::unique_ptr<GameObject> object) {
  if (object->persistent_)
    persistent_.push_back(std::move(object));
  else
    roots_.push_back(std::move(object));
}

void World::dontDestroyOnLoad(GameObject* object) {
  if (object == nullptr) return;
  GameObject* root = object;
  while (root->parent_ != nullptr) root = root->parent_;
  if (root->persistent_) return;
  std::unique_ptr<GameObject> owned = detach(*root);
  if (!owned) return;
  root->persistent_ = true;
  persistent_.push_back(std::move(owned));
}

GameObject* World::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (const auto* list : {&roots_, &persistent_})
    for (const auto& root : *list)
      if (root->name() == first && !root->isDestroying())
        if (GameObject* hit = root->find(rest)) return hit;
  return nullptr;
}

std::vector<GameObject*> World::rootsInDrawOrder() const {
  std::vector<GameObject*> all;
  rootsInDrawOrder(all);
  return all;
}

void World::rootsInDrawOrder(std::vector<GameObject*>& out) const {
  out.clear();
  out.reserve(roots_.size() + persistent_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  for (const auto& r : persistent_) out.push_back(r.get());
  // Insertion sort: stable, allocates nothing, and linear on the usual
  // input (a few roots, mostly in order already).
  for (std::size_t i = 1; i < out.size(); ++i) {
    GameObject* o = out[i];
    std::size_t j = i;
    for (; j > 0 && out[j - 1]->sortingOrder() > o->sortingOrder(); --j) out[j] = out[j - 1];
    out[j] = o;
  }
}

void World::destroy(Object* object, double delaySeconds) {
  if (object == nullptr || object->destroying_ || object->world_ != this) return;
  if (delaySeconds <= 0) {
    object->destroying_ = true;
    if (auto* go = dynamic_cast<GameObject*>(object)) go->refreshHierarchy();
  }
  pendingDestroy_.push_back({object->handle(), time_, delaySeconds});
}

void World::behaviourHasTimedWork(Behaviour& behaviour) {
  // New work may be due sooner than what the entry knew: look at it next frame.
  constexpr double kAtOnce = -std::numeric_limits<double>::infinity();
  if (behaviour.inTimedList_) {
    timed_[behaviour.timedSlot_].nextDue = kAtOnce;
    return;
  }
  behaviour.inTimedList_ = true;
  behaviour.timedSlot_ = timed_.size();
  timed_.push_back({&behaviour, kAtOnce});
}

// --- frames ---------------------------------------------------------------

namespace {
// Compensated sum: after hours of fixed steps a clock still sits within an
// ulp of frames x step, so waits keep ending on their exact frame.
void addUp(double& sum, double& carry, double seconds) {
  const double step = seconds - carry;
  const double next = sum + step;
  carry = (next - sum) - step;
  sum = next;
}
}  // namespace

void World::setCovered(Cover why, bool covered) {
  const unsigned bit = static_cast<unsigned>(why);
  covers_ = covered ? covers_ | bit : covers_ & ~bit;
  // Music and voices stop where they are and go on from there; a page whose
  // tab is hidden runs no frame that could do it later.
  if (paused() != audioPaused_) {
    audioPaused_ = paused();
    services_.audio.setPaused(audioPaused_);
  }
}

void World::runFrame(FrameInput input, double deltaSeconds, bool draw) {
  if (inFrame_) return;  // a hook asking for a frame inside a frame
  inFrame_ = true;
  ++frame_;
  addUp(loopTime_, loopCarry_, deltaSeconds);
  // The reports phase sees the time the frame will have if it runs; a frame
  // that turns out covered gives it back.
  const double timeBefore = time_, carryBefore = timeCarry_;
  deltaTime_ = deltaSeconds;
  addUp(time_, timeCarry_, deltaSeconds);
  input_.beginFrame(std::move(input));
  phases_.run(FramePhase::Reports, *this);  // may cover the game or uncover it
  frameCovered_ = paused();
  if (frameCovered_) {
    time_ = timeBefore;
    timeCarry_ = carryBefore;
    deltaTime_ = 0;
    runCoveredFrame();
  } else {
    phases_.run(FramePhase::PointerRouting, *this);
    phases_.run(FramePhase::BeforeStarts, *this);
    runStarts();
    runUpdates();
    runTimed();
    phases_.run(FramePhase::Physics, *this);
    phases_.run(FramePhase::Animation, *this);
  }
  if (draw) {
    phases_.run(FramePhase::Draw, *this);
    if (drawHook_) drawHook_(*this);
  }
  endOfFrame();
}

// Only what covers the game moves: presses reach the ad's own controls (the
// reports phase has taken every other press), its behaviours update, and
// what they ask for happens at the end of the frame. Destructions due after
// a delay wait, as that delay counts game time.
void World::runCoveredFrame() {
  // A hidden window or page shows nothing to press: a press that still
  // comes reaches nothing (under an ad the reports phase has kept only those
  // on the ad's own controls).
  if (!covered(Cover::FullScreenAd)) input_.beginFrame(FrameInput{});
  phases_.run(FramePhase::PointerRouting, *this);
  const std::size_t count = behaviours_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b == nullptr || !b->runsWhileCovered() || !runnable(*b)) continue;
    if (!b->started_) {
      if (!b->awoken_) continue;
      std::replace(unstarted_.begin(), unstarted_.end(), b, static_cast<Behaviour*>(nullptr));
      b->started_ = true;
      b->start();
    }
    b->update();
  }
}

void World::runStarts() {
  if (unstarted_.empty()) return;
  // Index loop: behaviours created by a start() start in this same pass.
  bool anyStarted = false;
  for (std::size_t i = 0; i < unstarted_.size(); ++i) {
    Behaviour* b = unstarted_[i];
    if (b == nullptr || !b->awoken_ || !runnable(*b)) continue;
    unstarted_[i] = nullptr;
    anyStarted = true;
    b->started_ = true;
    b->start();
  }
  if (anyStarted) std::erase(unstarted_, nullptr);
}

void World::quit() {
  const std::size_t count = behaviours_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b != nullptr && b->started_ && runnable(*b)) b->onApplicationQuit();
  }
  phases_.run(FramePhase::Commit, *this);  // what they wrote goes with the frame's writes
}

void World::runUpdates() {
  const std::size_t count = behaviours_.size();  // newcomers wait for the next frame
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b != nullptr && b->started_ && runnable(*b)) b->update();
  }
}

void World::runTimed() {
  // Entries added during the pass (new work of a behaviour not yet listed) wait for the next frame.
  const std::size_t count = timed_.size();
  const double skipBefore = time_ + 2 * kTimeTolerance;
  for (std::size_t i = 0; i < count; ++i) {
    if (timed_[i].nextDue > skipBefore) continue;  // not due yet, or nothing left: no need to look
    Behaviour* b = timed_[i].behaviour;
    if (b == nullptr) continue;
    if (!b->ending()) b->runTimed(time_, frame_);
    if (timed_[i].behaviour != b) continue;  // released by its own work
    timed_[i].nextDue = b->nextDue();
    if (b->sequences_.empty() && b->calls_.empty()) {
      b->inTimedList_ = false;
      timed_[i].behaviour = nullptr;
      timedGaps_ = true;
    }
  }
  if (!timedGaps_) return;
  timedGaps_ = false;
  std::erase_if(timed_, [](const TimedEntry& e) { return e.behaviour == nullptr; });
  for (std::size_t i = 0; i < timed_.size(); ++i) timed_[i].behaviour->timedSlot_ = i;
}

// --- destruction and scenes -------------------------------------------------

void World::endOfFrame() {
  sweep();
  compactBehaviours();
  inFrame_ = false;
  if (pendingScene_) {
    const int index = *pendingScene_;
    pendingScene_.reset();
    loadSceneNow(index);
  }
  phases_.run(FramePhase::Commit, *this);
}

void World::sweep() {
  // Hooks run by a release may destroy more; keep going until nothing is due.
  for (bool any = true; any;) {
    any = false;
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
      const PendingDestroy d = pendingDestroy_[i];
      Object* o = table_.get(d.handle);
      const bool due = d.delay <= 0 || timeHasPassed(time_, d.start, d.delay);
      if (o != nullptr && !due) continue;
      pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
      --i;
      if (o == nullptr) continue;
      any = true;
      o->destroying_ = true;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        collectDestroyed(*go);
        std::unique_ptr<GameObject> owned = detach(*go);
        releaseTree(*go);
        // `owned` frees the tree here.
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        GameObject& owner = c->gameObject();
        release(*c);
        std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
      }
    }
  }
}

void World::collectDestroyed(GameObject& object) {
  object.destroying_ = true;
  object.destroyingInHierarchy_ = true;
  for (auto& c : object.components_) c->destroying_ = true;
  for (auto& child : object.children_) collectDestroyed(*child);
}

void World::compactBehaviours() {
  if (!behaviourGaps_) return;
  behaviourGaps_ = false;
  std::erase(behaviours_, nullptr);
  for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->walkSlot_ = i;
  std::erase(unstarted_, nullptr);
}

void World::release(Component& component) {
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    if (b->enabledNotified_) {
      b->enabledNotified_ = false;
      b->onDisable();
    }
    if (b->awoken_) b->onDestroy();
    // Frees the coroutine frames without resuming them. Moved out first: a
    // local's destructor in a frame may reach back into this behaviour.
    std::vector<Sequence> ended = std::move(b->sequences_);
    b->sequences_.clear();
    ended.clear();
    b->calls_.clear();
    // A gap, not an erase: a walk over the list may be under way.
    if (b->walkSlot_ < behaviours_.size() && behaviours_[b->walkSlot_] == b) {
      behaviours_[b->walkSlot_] = nullptr;
      behaviourGaps_ = true;
    }
    if (b->inTimedList_) {
      b->inTimedList_ = false;
      timed_[b->timedSlot_].behaviour = nullptr;
      timed_[b->timedSlot_].nextDue = std::numeric_limits<double>::infinity();
      timedGaps_ = true;
    }
    if (!b->started_) std::replace(unstarted_.begin(), unstarted_.end(), b, static_cast<Behaviour*>(nullptr));
  }
  auto it = byType_.find(std::type_index(typeid(component)));
  if (it != byType_.end()) std::erase(it->second, &component);
  table_.remove(component.handle());
}

void World::releaseTree(GameObject& object) {
  object.destroying_ = true;
  object.destroyingInHierarchy_ = true;
  // Index loops: an onDestroy may add a component or a child to the dying
  // object; those are released (and freed) with it.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    object.components_[i]->destroying_ = true;
    release(*object.components_[i]);
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) releaseTree(*object.children_[i]);
  table_.remove(object.handle());
}

void World::unloadScene() {
  eventSystem_.setSelected(nullptr);
  phases_.sceneUnloading();
  while (!roots_.empty()) {
    std::unique_ptr<GameObject> root = std::move(roots_.back());
    roots_.pop_back();
    collectDestroyed(*root);
    releaseTree(*root);
  }
}

void World::loadScene(int index) {
  if (frame_ == 0 && !inFrame_ && !loading_) {
    loadSceneNow(index);
    return;
  }
  pendingScene_ = index;
}

void World::loadSceneNow(int index) {
  if (inFrame_ || loading_) {
    pendingScene_ = index;
    return;
  }
  loading_ = true;
  unloadScene();
  compactBehaviours();
  sceneIndex_ = index;
  if (scenes_ == nullptr) {
    loading_ = false;
    return;
  }
  const std::size_t firstNew = roots_.size();
  Status built;
  {
    BuildScope scope(*this);
    built = scenes_->buildScene(index, *this);
  }
  if (!built.ok()) {
    loading_ = false;
    return;
  }
  // Index loop: awake() of one root may spawn more roots, which wake on their own.
  std::vector<Ref<GameObject>> fresh;
  for (std::size_t i = firstNew; i < roots_.size(); ++i) fresh.emplace_back(roots_[i].get());
  for (const Ref<GameObject>& root : fresh)
    if (root) activateTree(*root);
  loading_ = false;
}

}  // namespace eng
