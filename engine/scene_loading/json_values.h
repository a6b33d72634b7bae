#pragma once
// Reading plain values out of content JSON without throwing, and without a
// conversion that is undefined for a value out of the target's range: a
// number beyond a float's or an int's range reads as no value at all.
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
// A number whose magnitude a float holds.
std::optional<float> number(const nlohmann::json& j);
// A whole number that fits an int.
std::optional<int> wholeNumber(const nlohmann::json& j);

}  // namespace eng::json_values
