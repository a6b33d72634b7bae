#pragma once
// Value helpers shared by the store's frame side and its writer thread.
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/prefs/pref_store.h"

namespace eng::prefs_detail {

// PrefValue's alternatives are declared in PrefType's order.
static_assert(std::is_same_v<std::variant_alternative_t<0, PrefValue>, std::int32_t> &&
              std::is_same_v<std::variant_alternative_t<1, PrefValue>, float> &&
              std::is_same_v<std::variant_alternative_t<2, PrefValue>, std::string>);

inline PrefType typeOf(const PrefValue& value) { return static_cast<PrefType>(value.index()); }

inline const char* typeName(PrefType type) {
  switch (type) {
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::String:
      return "string";
  }
  return "?";
}

// Lets string-keyed maps be searched with a string_view without building a
// std::string: reads happen every frame.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const noexcept {
    return std::hash<std::string_view>{}(key);
  }
};

struct PrefWrite {
  std::string key;
  PrefValue value;
  // Not empty when the value on disk was dropped by the game (a type that
  // does not convert): why, for the table of dropped values.
  std::string keepAsideWhy;
};

// The same value, bit for bit (a NaN equals itself, -0 differs from 0).
inline bool sameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* x = std::get_if<float>(&a)) {
    const float y = std::get<float>(b);
    return std::memcmp(x, &y, sizeof y) == 0;
  }
  return a == b;
}

// The writes of one frame, one entry per key (the frame's last value).
using Batch = std::vector<PrefWrite>;

}  // namespace eng::prefs_detail
