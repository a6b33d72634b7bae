#pragma once
// The app's one seeded generator. The same seed gives the same draws on
// every platform (our own mapping, not the standard distributions).
#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);

  // Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive], both ends reachable.
  float range(float minInclusive, float maxInclusive);

 private:
  std::uint64_t next();
  std::uint64_t state_[2]{};
};

}  // namespace eng
