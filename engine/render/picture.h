#pragma once
// Pictures are named painters: code of the content layer that draws an image
// on a Canvas. An Image component names its picture; the renderer calls the
// painter with the object's size and its animation state.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/render/canvas.h"

namespace eng {

struct PictureContext {
  Vec2 size{100, 100};      // the object's size in its own units
  Color tint{};             // the Image's colour; painters multiply their own colours by it
  double age = 0;           // seconds of game time since the object was created
  double time = 0;          // game time
  // Animation state of an Animator on the same object (enabled with a controller).
  bool animated = false;
  std::string_view motion;  // the controller's motion ("run", "idle", "face", ...)
  double animTime = 0;      // the animator's own clock (advances by speed)
  float animSpeed = 1;
  float animAmplitude = 1;
  Color animColor{};        // the controller's accent colour
};

using Painter = std::function<void(Canvas&, const PictureContext&)>;

class PictureLibrary {
 public:
  void add(std::string name, Painter painter) { painters_[std::move(name)] = std::move(painter); }
  const Painter* find(std::string_view name) const {
    auto it = painters_.find(std::string(name));
    return it == painters_.end() ? nullptr : &it->second;
  }
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  std::size_t size() const { return painters_.size(); }

 private:
  std::unordered_map<std::string, Painter> painters_;
};

}  // namespace eng
