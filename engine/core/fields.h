#pragma once
// How a behaviour declares the fields that scenes set and the handlers that
// buttons and delayed calls name. A behaviour lists them once, in
// declareFields(); the content loader binds values by name and reports a
// missing or mistyped field with the file, the object path and the field.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/number_chars.h"
#include "engine/core/object.h"

namespace eng {

// Clips are named here, made by the audio side (engine/audio/audio_clip.h).
struct AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class GameObject;
class Component;

enum class FieldNeed { Required, Optional };

class Fields {
 public:
  virtual ~Fields() = default;

  virtual void field(std::string_view name, float& value, FieldNeed need = FieldNeed::Required) = 0;
  virtual void field(std::string_view name, int& value, FieldNeed need = FieldNeed::Required) = 0;
  virtual void field(std::string_view name, bool& value, FieldNeed need = FieldNeed::Required) = 0;
  virtual void field(std::string_view name, std::string& value, FieldNeed need = FieldNeed::Required) = 0;
  virtual void field(std::string_view name, std::vector<std::string>& value,
                     FieldNeed need = FieldNeed::Required) = 0;
  // An object path of the scene (or of the prefab, for a resource).
  virtual void field(std::string_view name, Ref<GameObject>& value,
                     FieldNeed need = FieldNeed::Required) = 0;
  virtual void field(std::string_view name, std::vector<Ref<GameObject>>& value,
                     FieldNeed need = FieldNeed::Required) = 0;
  // A clip by name from the clip library.
  virtual void field(std::string_view name, AudioClipPtr& value, FieldNeed need = FieldNeed::Required) = 0;
  virtual void field(std::string_view name, std::vector<AudioClipPtr>& value,
                     FieldNeed need = FieldNeed::Required) = 0;

  // A number the behaviour only works with inside [min, max] (an arrow that
  // swings at 0 degrees a frame never reaches its turn): a value outside is
  // reported as out of range and the one before kept.
  void field(std::string_view name, float& value, float min, float max, FieldNeed need = FieldNeed::Required) {
    float read = value;
    field(name, read, need);
    if (read >= min && read <= max) {
      value = read;
    } else if (read != value) {
      outOfRange(name, "a number from " + numberText(min) + " to " + numberText(max));
    }
  }

  // A component on the object at a path: binds the object, then takes its T.
  template <class T>
  void field(std::string_view name, Ref<T>& value, FieldNeed need = FieldNeed::Required) {
    componentField(
        name, [&value](Component* c) {
          T* t = dynamic_cast<T*>(c);
          if (t) value = t;
          return t != nullptr;
        },
        need);
  }

  // A public operation without arguments, named for buttons and delayed calls.
  virtual void handler(std::string_view name, std::function<void()> call) = 0;
  // The same for an operation of the declaring behaviour:
  // f.handler("HomeBtn", this, &UiManager::HomeBtn).
  template <class T>
  void handler(std::string_view name, T* self, void (T::*operation)()) {
    handler(name, [self, operation] { (self->*operation)(); });
  }

 protected:
  // A value read for `name` lies outside what it allows; those that bind
  // nothing ignore it.
  virtual void outOfRange(std::string_view /*name*/, std::string_view /*allowed*/) {}
  // `accept` is offered each component of the object in turn until it takes one.
  virtual void componentField(std::string_view name, const std::function<bool(Component*)>& accept,
                              FieldNeed need) = 0;
 private:
  static std::string numberText(float v) {
    char buffer[32];
    const auto end = floatToChars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
  }
};

}  // namespace eng
