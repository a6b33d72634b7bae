#include "engine/core/world.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_output.h"
#include "engine/content/resources.h"
#include "engine/core/behaviour.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"

namespace eng {

World::World(WorldServices services, std::uint64_t seed) : services_(services), random_(seed) {}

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
  return raw;
}

void World::componentAttached(Component& component) {
  byType_[std::type_index(typeid(component))].push_back(&component);
  auto* b = dynamic_cast<Behaviour*>(&component);
  if (b == nullptr) return;
  behaviours_.push_back(b);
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
  // Index loops: hooks may add components or children as they run.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
    if (b == nullptr || b->isDestroying()) continue;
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
    } else if (b->enabledNotified_) {
      b->enabledNotified_ = false;
      b->onDisable();
    }
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    GameObject& c = *object.children_[i];
    if (c.activeSelf_ && c.activeInHierarchy() == nowActive) notifyEnabled(c, nowActive);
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
  all.reserve(roots_.size() + persistent_.size());
  for (const auto& r : roots_) all.push_back(r.get());
  for (const auto& r : persistent_) all.push_back(r.get());
  std::stable_sort(all.begin(), all.end(),
                   [](const GameObject* a, const GameObject* b) { return a->sortingOrder() < b->sortingOrder(); });
  return all;
}

void World::destroy(Object* object, double delaySeconds) {
  if (object == nullptr || object->destroying_) return;
  if (delaySeconds <= 0) object->destroying_ = true;
  pendingDestroy_.push_back({object->handle(), time_, delaySeconds});
}

void World::behaviourHasTimedWork(Behaviour& behaviour) {
  if (behaviour.inTimedList_) return;
  behaviour.inTimedList_ = true;
  timed_.push_back(&behaviour);
}

// --- frames ---------------------------------------------------------------

void World::runFrame(FrameInput input, double deltaSeconds) {
  ++frame_;
  deltaTime_ = deltaSeconds;
  time_ += deltaSeconds;
  input_.beginFrame(std::move(input));
  routePointer();
  runStarts();
  runUpdates();
  runTimed();
  advanceAnimators();
  services_.audio.advance(deltaSeconds);
  if (drawHook_) drawHook_(*this);
  endOfFrame();
}

namespace {
bool hits(const GameObject& o, Vec2 worldPoint) {
  const Vec3 p = o.position();
  const Vec3 s = o.lossyScale();
  const float hw = std::abs(o.size().x * s.x) / 2, hh = std::abs(o.size().y * s.y) / 2;
  return worldPoint.x >= p.x - hw && worldPoint.x <= p.x + hw && worldPoint.y >= p.y - hh &&
         worldPoint.y <= p.y + hh;
}

// The button drawn last (on top) under the point.
void topButtonAt(GameObject& o, Vec2 worldPoint, GameObject*& best) {
  if (!o.activeSelf() || o.isDestroying()) return;
  if (o.getComponent<Button>() != nullptr && hits(o, worldPoint)) best = &o;
  for (const auto& c : o.children()) topButtonAt(*c, worldPoint, best);
}
}  // namespace

void World::routePointer() {
  for (const PointerEvent& e : input_.frame().pointer) {
    GameObject* target = nullptr;
    if (!e.targetPath.empty()) {
      target = find(e.targetPath);
      if (target != nullptr && (!target->activeInHierarchy() || target->getComponent<Button>() == nullptr))
        target = nullptr;
    } else if (e.logical) {
      const Vec2 w = logicalToWorld(*e.logical);
      for (GameObject* root : rootsInDrawOrder()) topButtonAt(*root, w, target);
    }
    Button* button = target != nullptr ? target->getComponent<Button>() : nullptr;
    if (e.kind == PointerEvent::Kind::Press) {
      const bool usable = button != nullptr && button->interactable;
      eventSystem_.setSelected(usable ? target : nullptr);
      pressedButton_ = usable ? target : nullptr;
    } else {
      GameObject* pressed = pressedButton_;
      pressedButton_ = nullptr;
      if (pressed != nullptr && pressed == target && button->interactable && button->onClick) button->onClick();
    }
  }
  pressedButton_ = nullptr;
}

void World::runStarts() {
  // Behaviours created by a start() start in this same pass.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ || !b->awoken_ || b->isDestroying() || !b->isActiveAndEnabled()) continue;
    b->started_ = true;
    b->start();
  }
}

void World::runUpdates() {
  const std::size_t count = behaviours_.size();  // newcomers wait for the next frame
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ && !b->isDestroying() && b->isActiveAndEnabled()) b->update();
  }
}

void World::runTimed() {
  const std::size_t count = timed_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = timed_[i];
    if (b != nullptr && !b->isDestroying()) b->runTimed(time_, frame_);
  }
  std::erase_if(timed_, [](Behaviour* b) {
    const bool idle = b == nullptr || (b->sequences_.empty() && b->calls_.empty());
    if (b != nullptr && idle) b->inTimedList_ = false;
    return idle;
  });
}

void World::advanceAnimators() {
  auto it = byType_.find(std::type_index(typeid(Animator)));
  if (it == byType_.end()) return;
  for (Component* c : it->second)
    if (c->gameObject().activeInHierarchy()) static_cast<Animator*>(c)->advance(deltaTime_);
}

// --- destruction and scenes -------------------------------------------------

void World::endOfFrame() {
  sweep();
  if (pendingScene_) {
    const int index = *pendingScene_;
    pendingScene_.reset();
    loadSceneNow(index);
  }
  services_.prefs.endFrame();
}

void World::sweep() {
  // Hooks run by a release may destroy more; keep going until nothing is due.
  for (bool any = true; any;) {
    any = false;
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
      const PendingDestroy d = pendingDestroy_[i];
      Object* o = table_.get(d.handle);
      const bool due = d.delay <= 0 || time_ - d.start >= d.delay - 1e-9;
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
  for (auto& c : object.components_) c->destroying_ = true;
  for (auto& child : object.children_) collectDestroyed(*child);
}

void World::release(Component& component) {
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    if (b->enabledNotified_) {
      b->enabledNotified_ = false;
      b->onDisable();
    }
    if (b->awoken_) b->onDestroy();
    b->sequences_.clear();  // frees the coroutine frames without resuming them
    b->calls_.clear();
    std::erase(behaviours_, b);
    std::replace(timed_.begin(), timed_.end(), b, static_cast<Behaviour*>(nullptr));
  }
  auto it = byType_.find(std::type_index(typeid(component)));
  if (it != byType_.end()) std::erase(it->second, &component);
  table_.remove(component.handle());
}

void World::releaseTree(GameObject& object) {
  object.destroying_ = true;
  for (auto& c : object.components_) release(*c);
  for (auto& child : object.children_) releaseTree(*child);
  table_.remove(object.handle());
}

void World::unloadScene() {
  eventSystem_.setSelected(nullptr);
  while (!roots_.empty()) {
    std::unique_ptr<GameObject> root = std::move(roots_.back());
    roots_.pop_back();
    collectDestroyed(*root);
    releaseTree(*root);
  }
}

void World::loadScene(int index) { pendingScene_ = index; }

void World::loadSceneNow(int index) {
  unloadScene();
  sceneIndex_ = index;
  if (scenes_ == nullptr) return;
  const std::size_t firstNew = roots_.size();
  {
    BuildScope scope(*this);
    if (!scenes_->buildScene(index, *this)) return;
  }
  // Index loop: awake() of one root may spawn more roots, which wake on their own.
  const std::size_t built = roots_.size();
  std::vector<GameObject*> fresh;
  for (std::size_t i = firstNew; i < built; ++i) fresh.push_back(roots_[i].get());
  for (GameObject* root : fresh) activateTree(*root);
}

}  // namespace eng
