/*
 * Keeps a tree of named nodes: world transforms are folded up the parent chain on request, while
 * the active and destroying flags are cached and pushed down it. A parent owns its children and
 * parent_ is a plain back pointer, so a move passes ownership through the world's detach and, for
 * a root, attachRoot. A change of activity refreshes the cached flags of the subtree first and
 * then hands the world the earlier state.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <numbers>

#include "engine/core/world.h"

namespace eng {

namespace {
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

struct Point2 {
  double x, y;
};

Point2 rotated(Point2 v, double degrees) {
  const double c = std::cos(degrees * kRadiansPerDegree), s = std::sin(degrees * kRadiansPerDegree);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A zero scale collapses an axis; its inverse maps everything back to 0
// rather than to infinity.
double divided(double a, double b) { return b == 0 ? 0.0 : a / b; }

// The stored angle is a double in [0, 360); a value a hair below 360 would
// round up to 360 as a float, so it reads as a whole turn: 0.
float angleAsFloat(double degrees) {
  const float f = static_cast<float>(wrapDegrees(degrees));
  return f >= 360.0f ? 0.0f : f;
}
}  // namespace

GameObject::~GameObject() {
  // Children first, then components, while this object is still whole.
  children_.clear();
  components_.clear();
}

// Sets this object's flags before descending, because each child reads them from its parent.
void GameObject::refreshHierarchy() {
  activeInHierarchy_ = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
  destroyingInHierarchy_ = isDestroying() || (parent_ != nullptr && parent_->destroyingInHierarchy_);
  for (const auto& c : children_) c->refreshHierarchy();
}

void GameObject::setActive(bool active) {
  if (active == activeSelf_) return;
  // Read before the flags change. Under an inactive parent it is false before and after, though
  // activeSelf_ flips.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  refreshHierarchy();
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
    // Empty parts are skipped, so "/A//B" finds the same object as "A/B".
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    // The first match in child order wins. A child being destroyed is passed over, so a live
    // sibling of the same name can be found.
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
  // Multiplies axis by axis and leaves rotation out, so under a turned parent with unequal scales
  // the result is not the exact world extent.
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_)
    s = {s.x * o->localScale_.x, s.y * o->localScale_.y, s.z * o->localScale_.z};
  return s;
}

Vec3 GameObject::transformPoint(Vec3 local) const {
  // Scale, then rotate, then translate: the order the renderer nests them in.
  const Point2 r = rotated({static_cast<double>(local.x) * localScale_.x, static_cast<double>(local.y) * localScale_.y},
                           localAngle_);
  const Vec3 inParent{static_cast<float>(r.x + localPosition_.x), static_cast<float>(r.y + localPosition_.y),
                      local.z * localScale_.z + localPosition_.z};
  return parent_ == nullptr ? inParent : parent_->transformPoint(inParent);
}

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
  const Vec3 inParent = parent_ == nullptr ? world : parent_->inverseTransformPoint(world);
  // Undoes transformPoint in reverse, outermost ancestor first: subtract position, turn back,
  // divide by scale. With position (10, 0), angle 90 and scale 2, local (1, 0) maps to (10, 2);
  // here (0, 2) turns back to (2, 0) and divides to (1, 0).
  const Point2 r = rotated({static_cast<double>(inParent.x) - localPosition_.x,
                            static_cast<double>(inParent.y) - localPosition_.y},
                           -localAngle_);
  return {static_cast<float>(divided(r.x, localScale_.x)), static_cast<float>(divided(r.y, localScale_.y)),
          static_cast<float>(divided(static_cast<double>(inParent.z) - localPosition_.z, localScale_.z))};
}

Vec3 GameObject::position() const {
  // localPosition_ is already in the parent's space, so the parent's transform applies, not this
  // object's own.
  return parent_ == nullptr ? localPosition_ : parent_->transformPoint(localPosition_);
}

void GameObject::setPosition(Vec3 world) {
  localPosition_ = parent_ == nullptr ? world : parent_->inverseTransformPoint(world);
}

float GameObject::localAngle() const { return angleAsFloat(localAngle_); }

float GameObject::angle() const {
  double a = localAngle_;
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_) a += o->localAngle_;
  return angleAsFloat(a);
}

void GameObject::setAngle(float worldDegrees) {
  const double parentAngle = parent_ == nullptr ? 0.0 : parent_->angle();
  // A world angle of 10 under a parent at 350 gives -340, stored as 20.
  localAngle_ = wrapDegrees(worldDegrees - parentAngle);
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
  if (newParent == parent_) return;
  for (const GameObject* o = newParent; o != nullptr; o = o->parent_)
    if (o == this) return;  // would make a cycle
  // World values must be read while parent_ still names the old parent.
  const Vec3 worldPos = position();
  const float worldAngle = angle();
  const Vec3 worldScale = lossyScale();
  const bool wasActive = activeInHierarchy();
  World& w = world();
  // From here `self` is the sole owner until the new parent or the root list takes it.
  std::unique_ptr<GameObject> self = w.detach(*this);
  if (!self) return;  // already taken out of the tree by the sweep
  if (newParent != nullptr) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    w.attachRoot(std::move(self));
  }
  // The flags depend on the new parent, so they are renewed before activeChanged is told.
  refreshHierarchy();
  if (keepWorldPosition) {
    setPosition(worldPos);
    setAngle(worldAngle);
    // World scale 2 under a parent of 4 becomes local 0.5; an axis the parent scales to zero
    // becomes 0.
    const Vec3 ps = parent_ == nullptr ? Vec3{1, 1, 1} : parent_->lossyScale();
    localScale_ = {static_cast<float>(divided(worldScale.x, ps.x)), static_cast<float>(divided(worldScale.y, ps.y)),
                   static_cast<float>(divided(worldScale.z, ps.z))};
  }
  w.activeChanged(*this, wasActive);
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  // Owner and list entry are set before adopt, so code run from there can already reach this
  // object and its components.
  c->owner_ = this;
  components_.push_back(std::move(component));
  world().adopt(*c);
  world().componentAttached(*c);
  return c;
}

}  // namespace eng
