#pragma once
// The app's one kind of seeded generator. The same seed gives the same
// draws on every platform (our own mapping, not the standard
// distributions). The world owns the game's; each synthesised clip owns one
// of its own, so a clip comes out as the same samples on every run whatever
// the game has drawn.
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

  // For sound: cheap enough to draw per sample.
  std::uint32_t bits32() { return static_cast<std::uint32_t>(next() >> 32); }
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double bipolar() { return unit() * 2.0 - 1.0; }                                          // [-1, 1)

 private:
  // xorshift128+
  std::uint64_t next() {
    std::uint64_t s1 = state_[0];
    const std::uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return state_[1] + s0;
  }
  std::uint64_t below(std::uint64_t span);  // uniform in [0, span), span > 0
  std::uint64_t state_[2]{};
};

}  // namespace eng
