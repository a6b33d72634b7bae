#pragma once
// A named node of a scene tree with its transform, children and components.
//
// Transform rules: local position and scale are relative to the parent; the
// rotation is about z only and reads back in [0, 360). World position folds
// in every ancestor's position, rotation and scale.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name) : name_(std::move(name)) {}
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // --- activity -------------------------------------------------------
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // This object or one above it has been destroyed (the sweep will free it).
  bool destroyingInHierarchy() const { return destroyingInHierarchy_; }
  void setActive(bool active);

  // --- hierarchy ------------------------------------------------------
  GameObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  // Null when out of range.
  GameObject* child(std::size_t index) const;
  // Walks child names: "A/B/C" below this object. Empty path: this object.
  GameObject* find(std::string_view path) const;
  // Moves this object under `newParent` (null: to the roots of its scene),
  // keeping its world position unless `keepWorldPosition` is false.
  void setParent(GameObject* newParent, bool keepWorldPosition = true);
  std::string path() const;  // "Root/Child/Leaf"
  bool isPersistent() const;  // survives scene changes

  // --- transform ------------------------------------------------------
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Vec3 position() const;  // world
  void setPosition(Vec3 world);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 lossyScale() const;
  // A point in this object's own space (as its children see it) to world
  // space, and back. Scale, rotation and position nest as the renderer draws them.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  // Rotation about z in degrees, [0, 360).
  float localAngle() const;
  void setLocalAngle(float degrees) { localAngle_ = wrapDegrees(degrees); }
  float angle() const;  // world z angle, [0, 360)
  void setAngle(float worldDegrees);
  // Turns about the object's own z axis.
  void rotate(float degrees) { localAngle_ = wrapDegrees(localAngle_ + degrees); }

  // Size of the object's rectangle in its own units (UI layout, pictures, hits).
  Vec2 size() const { return size_; }
  void setSize(Vec2 s) { size_ = s; }
  // Draw order among root objects (lower first); within a tree, hierarchy order.
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }
  double createdAt() const { return createdAt_; }

  // --- components -----------------------------------------------------
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !t->isDestroying()) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren() const;
  template <class T, class... Args>
  T* addComponent(Args&&... args);
  // Takes ownership of a component made elsewhere (the content loader's factories).
  Component* addComponentOwned(std::unique_ptr<Component> component) { return attach(std::move(component)); }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

 private:
  friend class World;
  Component* attach(std::unique_ptr<Component> component);
  // Recomputes the two hierarchy flags here and below, after this object's
  // own flag or its parent changed. Kept, not walked: the frame asks them of
  // every behaviour every frame.
  void refreshHierarchy();

  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyingInHierarchy_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  Vec3 localScale_{1, 1, 1};
  double localAngle_ = 0;
  Vec2 size_{100, 100};
  int sortingOrder_ = 0;
  double createdAt_ = 0;
  bool persistent_ = false;
};

template <class T>
T* GameObject::getComponentInChildren() const {
  if (auto* t = getComponent<T>()) return t;
  for (const auto& c : children_)
    if (auto* t = c->getComponentInChildren<T>()) return t;
  return nullptr;
}

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
  return static_cast<T*>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

}  // namespace eng
