/*
 * Each reader checks the JSON type and shape first and returns nullopt on a mismatch, so the typed
 * reads after those checks meet only the kinds they expect. The readers share no state and can be
 * called in any order.
 */
#include "engine/content/json_values.h"

#include <cstdlib>

namespace eng::json_values {

std::optional<Color> color(const nlohmann::json& j) {
  if (!j.is_string()) return std::nullopt;
  const std::string s = j.get<std::string>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  // Two hex digits starting at `at` make one channel: in "#ff8000", byte(3) reads "80" and gives
  // 128.
  auto byte = [&](std::size_t at) {
    return static_cast<std::uint8_t>(std::strtoul(s.substr(at, 2).c_str(), nullptr, 16));
  };
  return Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t{255}};
}

std::optional<float> number(const nlohmann::json& j) {
  if (!j.is_number()) return std::nullopt;
  return j.get<float>();
}

std::optional<Vec2> vec2(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return std::nullopt;
  return Vec2{j[0].get<float>(), j[1].get<float>()};
}

std::optional<Vec3> vec3(const nlohmann::json& j, bool uniformAllowed) {
  if (uniformAllowed && j.is_number()) {
    const float v = j.get<float>();
    return Vec3{v, v, v};
  }
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) return std::nullopt;
  for (const auto& e : j)
    if (!e.is_number()) return std::nullopt;
  // A missing z becomes 1 when `uniformAllowed` is set, else 0: [2, 3] gives (2, 3, 1) or (2, 3,
  // 0).
  return Vec3{j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : (uniformAllowed ? 1.0f : 0.0f)};
}

}  // namespace eng::json_values
