#pragma once
// How long one run may be asked to last, by the command line or a script.
// A run is always bounded: a bound past these would never end in practice
// (a billion frames is over half a year of game time at 60 frames a second),
// so asking for more is an error, not a run that has to be killed.
namespace app {

inline constexpr long long kMaxRunFrames = 1'000'000'000;
inline constexpr double kMaxRunSeconds = 10'000'000;  // about 116 days of game time

}  // namespace app
