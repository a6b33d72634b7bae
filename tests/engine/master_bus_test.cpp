// The master bus: a mix under the ceiling comes out at the voices' own
// level, a sum past full scale never passes the ceiling, and the limiter lets
// go once the loud moment is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/audio/master_bus.h"

namespace eng {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// `seconds` of stereo frames of the sum of `voices` sines at `amplitude`
// (of full scale) each, as the device mixer hands it over: each voice under
// the bus's headroom, the sum clipped to 16 bits.
std::vector<std::int16_t> mixed(double seconds, int voices, double amplitude) {
  std::vector<std::int16_t> out;
  const int frames = static_cast<int>(seconds * kRate);
  for (int i = 0; i < frames; ++i) {
    double sum = 0;
    for (int v = 0; v < voices; ++v) sum += amplitude * std::sin(2 * kPi * (220.0 * (v + 1)) * i / kRate);
    const double sample = std::clamp(std::round(sum * MasterBus::kHeadroom * 32767), -32768.0, 32767.0);
    out.push_back(static_cast<std::int16_t>(sample));
    out.push_back(static_cast<std::int16_t>(sample));
  }
  return out;
}

int peakOf(const std::vector<std::int16_t>& s) {
  int peak = 0;
  for (const std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

TEST(MasterBus, AMixUnderTheCeilingComesOutAtTheVoicesOwnLevel) {
  for (const double amplitude : {0.05, 0.4, 0.9}) {
    SCOPED_TRACE(amplitude);
    MasterBus bus(kRate, 2);
    std::vector<std::int16_t> s = mixed(0.5, 1, amplitude);
    bus.process(s);
    EXPECT_EQ(bus.limiterGain(), 1.0f);
    const std::vector<std::int16_t> own = [&] {
      std::vector<std::int16_t> o;
      for (int i = 0; i < static_cast<int>(s.size() / 2); ++i) {
        const auto v = static_cast<std::int16_t>(std::round(amplitude * std::sin(2 * kPi * 220.0 * i / kRate) * 32767));
        o.push_back(v);
        o.push_back(v);
      }
      return o;
    }();
    int worst = 0;
    for (std::size_t i = 0; i < s.size(); ++i) worst = std::max(worst, std::abs(s[i] - own[i]));
    EXPECT_LE(worst, 3) << "within the headroom's rounding";
  }
}

TEST(MasterBus, ASumPastFullScaleIsHeldUnderTheCeilingThenLetGo) {
  constexpr int kLimit = static_cast<int>(MasterBus::kCeiling * 32767);
  for (const int voices : {2, 3, 4, 6}) {
    SCOPED_TRACE(voices);
    MasterBus bus(kRate, 2);
    std::vector<std::int16_t> loud = mixed(1.0, voices, 0.95);
    bus.process(loud);
    EXPECT_LE(peakOf(loud), kLimit) << "no sample past the ceiling";
    EXPECT_GE(peakOf(loud), kLimit - 40) << "held at the ceiling, not far under it";
    EXPECT_LT(bus.limiterGain(), 1.0f);

    // A quiet voice alone afterwards: the limiter lets go within a few tenths of a second.
    std::vector<std::int16_t> quiet = mixed(0.5, 1, 0.3);
    bus.process(quiet);
    EXPECT_GT(bus.limiterGain(), 0.999f);
    const std::vector<std::int16_t> tail(quiet.end() - kRate / 10 * 2, quiet.end());
    EXPECT_NEAR(peakOf(tail), 0.3 * 32767, 8) << "back at its own level";
  }
}

TEST(MasterBus, BothChannelsOfAFrameShareTheLimitersGain) {
  MasterBus bus(kRate, 2);
  // Left past full scale once made up, right quiet.
  std::vector<std::int16_t> s{static_cast<std::int16_t>(32767 * MasterBus::kHeadroom * 2), 1000};
  bus.process(s);
  EXPECT_LE(s[0], static_cast<int>(MasterBus::kCeiling * 32767));
  EXPECT_NEAR(s[1], 1000 / MasterBus::kHeadroom * bus.limiterGain(), 1.0) << "the right turned down with the left";
}

}  // namespace
}  // namespace eng
