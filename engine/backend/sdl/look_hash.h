#pragma once
// A running 64-bit hash of what a draw looks like, so that two frames can be
// compared draw by draw without keeping their pixels.
#include <cstdint>
#include <string_view>

#include "engine/core/bit_cast.h"

namespace eng::sdl {

class LookHash {
 public:
  LookHash& add(std::uint64_t v) {
    // splitmix64's finaliser over a running sum: cheap, and every input bit
    // reaches every output bit.
    h_ += v + 0x9E3779B97F4A7C15ull;
    std::uint64_t z = h_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    h_ = z ^ (z >> 31);
    return *this;
  }
  LookHash& add(float v) { return add(static_cast<std::uint64_t>(bitCast<std::uint32_t>(v))); }
  LookHash& add(int v) { return add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
  LookHash& add(std::string_view text) {
    add(static_cast<std::uint64_t>(text.size()));
    std::uint64_t word = 0;
    int bytes = 0;
    for (const char ch : text) {
      word = (word << 8) | static_cast<unsigned char>(ch);
      if (++bytes == 8) {
        add(word);
        word = 0;
        bytes = 0;
      }
    }
    return add(word);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0x6A09E667F3BCC908ull;
};

}  // namespace eng::sdl
