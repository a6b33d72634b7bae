/*
 * Converts single JSON values into engine types, with nullopt for whatever does not fit. Each
 * function tests the JSON type before it calls get, which would throw on a mismatch, and the range
 * before it narrows. The vector readers pass each element through number, so one bad axis rejects
 * the whole vector.
 */
#include "engine/scene_loading/json_values.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace eng::json_values {

std::optional<Color> color(const nlohmann::json& j) {
  if (!j.is_string()) return std::nullopt;
  const std::string s = j.get<std::string>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  auto byte = [&](std::size_t at) {
    return static_cast<std::uint8_t>(std::strtoul(s.substr(at, 2).c_str(), nullptr, 16));
  };
  // Each channel is two hex digits after the '#': "#ff8000" gives 255, 128, 0, and alpha 255
  // because the short form has none.
  return Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t{255}};
}

std::optional<float> number(const nlohmann::json& j) {
  if (!j.is_number()) return std::nullopt;
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

std::optional<int> wholeNumber(const nlohmann::json& j) {
  // Unsigned values go first: is_number_integer is true for them too, and reading
  // 18446744073709551615 as int64 would turn it into -1, which passes the range check below.
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  if (!j.is_number_integer()) return std::nullopt;
  const auto i = j.get<std::int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(i);
}

std::optional<Vec2> vec2(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 2) return std::nullopt;
  const auto x = number(j[0]), y = number(j[1]);
  if (!x || !y) return std::nullopt;
  return Vec2{*x, *y};
}

std::optional<Vec3> vec3(const nlohmann::json& j, bool uniformAllowed) {
  if (uniformAllowed && j.is_number()) {
    const auto v = number(j);
    if (!v) return std::nullopt;
    return Vec3{*v, *v, *v};
  }
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) return std::nullopt;
  // A missing z keeps its start value: [2, 3] reads as (2, 3, 1) when uniformAllowed, otherwise as
  // (2, 3, 0).
  float axes[3] = {0, 0, uniformAllowed ? 1.0f : 0.0f};
  for (std::size_t i = 0; i < j.size(); ++i) {
    const auto v = number(j[i]);
    if (!v) return std::nullopt;
    axes[i] = *v;
  }
  return Vec3{axes[0], axes[1], axes[2]};
}

}  // namespace eng::json_values
