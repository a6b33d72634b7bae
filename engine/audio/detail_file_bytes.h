#pragma once
// What the clip file readers share: little-endian integers read from a
// byte buffer.
#include <cstddef>

namespace eng::audio_detail {

template <class T>
T getLittle(const unsigned char* at) {
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(at[i]) << (8 * i));
  return value;
}

}  // namespace eng::audio_detail
