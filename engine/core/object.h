#pragma once
// Base of everything a scene holds. An Object knows its World and its handle;
// Ref<T> is the only way code keeps hold of one across frames.
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/handle.h"

namespace eng {

class World;

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  World& world() const { return *world_; }
  Handle handle() const { return handle_; }
  // True from destroy() until the end-of-frame sweep frees the object.
  bool isDestroying() const { return destroying_; }
  const ObjectTable* objectTable() const { return table_; }

 private:
  friend class World;
  World* world_ = nullptr;
  const ObjectTable* table_ = nullptr;
  Handle handle_{};
  bool destroying_ = false;
};

// A weak, generation-checked reference. Reads empty once the object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { *this = object; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  Ref& operator=(T* object) {
    if (object == nullptr || object->objectTable() == nullptr) {
      slots_.reset();
      handle_ = {};
    } else {
      slots_ = object->objectTable()->shared();
      handle_ = object->handle();
    }
    return *this;
  }

  T* get() const {
    if (slots_ == nullptr) return nullptr;
    return static_cast<T*>(ObjectTable::lookup(*slots_, handle_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }
  void reset() { *this = nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  std::shared_ptr<const ObjectTable::Slots> slots_;
  Handle handle_{};
};

}  // namespace eng
