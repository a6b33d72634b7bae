/*
 * Maps the type names used in content files to a maker and, for the engine's own types, to a
 * function that applies JSON properties. The constructor registers the built-in pairs through
 * addFactory; create then makes a bare component, and configure hands back the matching function
 * for the caller to run on it. The configure functions share eachKey, which visits the keys and
 * turns each one the handler refuses into a report instead of stopping. A refused value leaves the
 * component's property as it was, so loading carries on.
 */
#include "engine/scene_loading/component_registry.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/scene_loading/json_values.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace eng {

namespace {
using nlohmann::json;

constexpr float kMaxTextSize = 1000;     // pixels of the 1080x1920 frame
constexpr float kMaxOutlineWidth = 100;

// Walks the keys of a built-in component; every key must be one it knows,
// with a value of the right type.
template <class Handlers>
void eachKey(const json& j, FieldReport& report, std::initializer_list<std::string_view> known, Handlers&& handle) {
  // The handler returns true for a key it took. After a false, the known list only picks the
  // wording: for an Image, "fill": "diagonal" is a mistyped value, while "colour" is an unknown
  // property. The walk goes on either way, so one bad key hides no other.
  for (auto it = j.begin(); it != j.end(); ++it) {
    // The loader has already used "type" to choose the component, so it is not a property here.
    if (it.key() == "type") continue;
    if (handle(it.key(), it.value())) continue;
    const bool isKnown = std::find(known.begin(), known.end(), it.key()) != known.end();
    report.problem(it.key(), isKnown ? "mistyped value" : "unknown property");
  }
}

void configureImage(Component& c, const json& j, FieldReport& report) {
  // An unchecked cast: it holds because the registry keeps this function in the same entry as the
  // factory that makes an Image. Paired with another type's factory it would be undefined
  // behaviour. The other configure functions depend on the same pairing.
  auto& image = static_cast<Image&>(c);
  eachKey(j, report, {"picture", "color", "fill", "fillAmount"}, [&](const std::string& key, const json& v) {
    // The comma operator assigns and then yields true, which tells eachKey the key was taken; a
    // value of another type falls through to the final false.
    if (key == "picture" && v.is_string()) return image.picture = v.get<std::string>(), true;
    if (key == "color") {
      auto col = json_values::color(v);
      if (col) image.color = *col;
      return col.has_value();
    }
    if (key == "fill" && v.is_string()) {
      const auto s = v.get<std::string>();
      if (s == "horizontal") return image.fillMethod = FillMethod::Horizontal, true;
      if (s == "vertical") return image.fillMethod = FillMethod::Vertical, true;
      if (s == "none") return image.fillMethod = FillMethod::None, true;
      return false;
    }
    if (key == "fillAmount") {
      const auto amount = json_values::number(v);
      if (amount) image.setFillAmount(*amount);
      return amount.has_value();
    }
    if (key == "raycastTarget" && v.is_boolean()) return image.raycastTarget = v.get<bool>(), true;
    return false;
  });
}

void configureText(Component& c, const json& j, FieldReport& report) {
  auto& text = static_cast<Text&>(c);
  eachKey(j, report, {"text", "size", "outlineWidth", "color", "outline", "align"},
          [&](const std::string& key, const json& v) {
    if (key == "text" && v.is_string()) return text.text = v.get<std::string>(), true;
    // Sizes become font and outline sizes in pixels: bounded so a typo cannot
    // ask the font library for a glyph of a billion pixels.
    if (key == "size") {
      const auto size = json_values::number(v);
      // Zero is refused and 1000 is accepted. Negating the whole range test also refuses NaN, for
      // which both comparisons are false.
      if (!size || !(*size > 0 && *size <= kMaxTextSize)) return false;
      return text.style.size = *size, true;
    }
    if (key == "outlineWidth") {
      const auto width = json_values::number(v);
      // Unlike a size, a width of 0 is valid; 100 is the largest accepted.
      if (!width || !(*width >= 0 && *width <= kMaxOutlineWidth)) return false;
      return text.style.outlineWidth = *width, true;
    }
    if (key == "color" || key == "outline") {
      auto col = json_values::color(v);
      if (col) (key == "color" ? text.style.color : text.style.outline) = *col;
      return col.has_value();
    }
    if (key == "align" && v.is_string()) {
      const auto s = v.get<std::string>();
      if (s == "left") return text.style.align = TextAlign::Left, true;
      if (s == "center") return text.style.align = TextAlign::Center, true;
      // Another word, such as "justify", leaves the alignment alone and reaches the final false,
      // so it is reported as a mistyped value.
      if (s == "right") return text.style.align = TextAlign::Right, true;
    }
    return false;
  });
}

void configureAnimator(Component& c, const json& j, FieldReport& report) {
  auto& animator = static_cast<Animator&>(c);
  eachKey(j, report, {"enabled", "speed", "controller"}, [&](const std::string& key, const json& v) {
    if (key == "enabled" && v.is_boolean()) return animator.enabled = v.get<bool>(), true;
    if (key == "speed") {
      const auto speed = json_values::number(v);
      if (speed) animator.speed = *speed;
      return speed.has_value();
    }
    // "controller" is resolved by the loader, which knows the resources.
    if (key == "controller" && v.is_string()) return true;
    // A "controller" that is not a string ends up here. The loader passes over such a value
    // silently and counts on this report.
    return false;
  });
}

void configureButton(Component& c, const json& j, FieldReport& report) {
  auto& button = static_cast<Button&>(c);
  eachKey(j, report, {"interactable", "onClick"}, [&](const std::string& key, const json& v) {
    if (key == "interactable" && v.is_boolean()) return button.interactable = v.get<bool>(), true;
    // "onClick" ({"target": path, "handler": name}) is bound by the loader.
    if (key == "onClick" && v.is_object()) return true;
    return false;
  });
}

void configureAudioSource(Component& c, const json& j, FieldReport& report) {
  auto& source = static_cast<AudioSource&>(c);
  eachKey(j, report, {"loop", "playOnAwake", "clip"}, [&](const std::string& key, const json& v) {
    if (key == "loop" && v.is_boolean()) return source.loop = v.get<bool>(), true;
    if (key == "playOnAwake" && v.is_boolean()) return source.playOnAwake = v.get<bool>(), true;
    if (key == "clip" && v.is_string()) return true;  // resolved by the loader
    return false;
  });
}
}  // namespace

ComponentRegistry::ComponentRegistry() {
  addFactory("Image", [] { return std::make_unique<Image>(); }, configureImage);
  addFactory("Text", [] { return std::make_unique<Text>(); }, configureText);
  addFactory("Button", [] { return std::make_unique<Button>(); }, configureButton);
  addFactory("Animator", [] { return std::make_unique<Animator>(); }, configureAnimator);
  addFactory("AudioSource", [] { return std::make_unique<AudioSource>(); }, configureAudioSource);
}

void ComponentRegistry::addFactory(std::string name, std::function<std::unique_ptr<Component>()> make,
                                   Configure configure) {
  // Registering a name again replaces the earlier entry, factory and configure function together.
  types_[std::move(name)] = Type{std::move(make), std::move(configure)};
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) const {
  // The map's transparent std::less<> lets find take the view without building a string.
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.make();
}

const ComponentRegistry::Configure* ComponentRegistry::configure(std::string_view name) const {
  auto it = types_.find(name);
  // Null means either an unknown name or an entry without a configure function; create tells the
  // two apart. The pointer aims into the map entry, so registering the name again changes the
  // function behind it.
  return it == types_.end() || !it->second.configure ? nullptr : &it->second.configure;
}

}  // namespace eng
