#pragma once
// Reading plain values out of content JSON without throwing.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace eng::json_values {

// "#rrggbb" or "#rrggbbaa".
std::optional<Color> color(const nlohmann::json& j);
// [x, y] / [x, y, z]; a single number for all axes when `uniformAllowed`.
std::optional<Vec2> vec2(const nlohmann::json& j);
std::optional<Vec3> vec3(const nlohmann::json& j, bool uniformAllowed = false);
std::optional<float> number(const nlohmann::json& j);

}  // namespace eng::json_values
