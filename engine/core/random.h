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
  // Whole number between two bounds given in either order: `first` can come
  // up, `second` cannot (between(20, 15) gives 16 to 20); `first` when they meet.
  int between(int first, int second);
  // Float in [minInclusive, maxInclusive], both ends reachable.
  float range(float minInclusive, float maxInclusive);

 private:
  std::uint64_t next();
  std::uint64_t below(std::uint64_t span);  // uniform in [0, span), span > 0
  std::uint64_t state_[2]{};
};

}  // namespace eng
