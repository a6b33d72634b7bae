#include "engine/core/game_object.h"

#include <algorithm>
#include <numbers>

#include "engine/core/world.h"

namespace eng {

namespace {
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

Vec2 rotated(Vec2 v, double degrees) {
  const double c = std::cos(degrees * kRadiansPerDegree), s = std::sin(degrees * kRadiansPerDegree);
  return {static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c)};
}
}  // namespace

GameObject::~GameObject() {
  // Children first, then components, while this object is still whole.
  children_.clear();
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (active == activeSelf_) return;
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  world().activeChanged(*this, was);
}

GameObject* GameObject::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

GameObject* GameObject::find(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at != nullptr) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (const auto& c : at->children_)
      if (c->name_ == part && !c->isDestroying()) {
        next = c.get();
        break;
      }
    at = next;
  }
  return const_cast<GameObject*>(at);
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

bool GameObject::isPersistent() const {
  const GameObject* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return root->persistent_;
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_)
    s = {s.x * o->localScale_.x, s.y * o->localScale_.y, s.z * o->localScale_.z};
  return s;
}

Vec3 GameObject::position() const {
  if (parent_ == nullptr) return localPosition_;
  const Vec3 p = parent_->position();
  const Vec3 s = parent_->lossyScale();
  const Vec2 v = rotated({localPosition_.x * s.x, localPosition_.y * s.y}, parent_->angle());
  return {p.x + v.x, p.y + v.y, p.z + localPosition_.z * s.z};
}

void GameObject::setPosition(Vec3 world) {
  if (parent_ == nullptr) {
    localPosition_ = world;
    return;
  }
  const Vec3 p = parent_->position();
  const Vec3 s = parent_->lossyScale();
  const Vec2 v = rotated({world.x - p.x, world.y - p.y}, -parent_->angle());
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  localPosition_ = {div(v.x, s.x), div(v.y, s.y), div(world.z - p.z, s.z)};
}

float GameObject::angle() const {
  double a = localAngle_;
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_) a += o->localAngle_;
  return static_cast<float>(wrapDegrees(a));
}

void GameObject::setAngle(float worldDegrees) {
  const double parentAngle = parent_ == nullptr ? 0.0 : parent_->angle();
  localAngle_ = wrapDegrees(worldDegrees - parentAngle);
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
  if (newParent == parent_) return;
  for (const GameObject* o = newParent; o != nullptr; o = o->parent_)
    if (o == this) return;  // would make a cycle
  const Vec3 worldPos = position();
  const float worldAngle = angle();
  const Vec3 worldScale = lossyScale();
  const bool wasActive = activeInHierarchy();
  World& w = world();
  std::unique_ptr<GameObject> self = w.detach(*this);
  if (newParent != nullptr) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    w.attachRoot(std::move(self));
  }
  if (keepWorldPosition) {
    setPosition(worldPos);
    setAngle(worldAngle);
    const Vec3 ps = parent_ == nullptr ? Vec3{1, 1, 1} : parent_->lossyScale();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  w.activeChanged(*this, wasActive);
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  world().adopt(*c);
  world().componentAttached(*c);
  return c;
}

}  // namespace eng
