// The app's seeded generator: repeatable, half-open whole numbers, closed floats.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "engine/core/random.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

// Alternates the int and float overloads of range on one generator, so a comparison covers how
// both use up the same state in turn. n counts pairs: 500 gives 1000 values. A double holds each
// int below 100 and each float exactly, so comparing two vectors with == compares the draws
// themselves, with no rounding.
std::vector<double> mixedDraws(Random& r, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(r.range(0, 100));
    out.push_back(r.range(-5.0f, 5.0f));
  }
  return out;
}

TEST(RandomTest, SameSeedGivesTheSameDraws) {
  Random a(1234), b(1234), c(1235);
  const auto drawsA = mixedDraws(a, 500);
  EXPECT_EQ(drawsA, mixedDraws(b, 500));
  EXPECT_NE(drawsA, mixedDraws(c, 500));

  // By now a has already given 1000 draws, so this passes only if reseed drops that progress
  // completely.
  a.reseed(1234);
  EXPECT_EQ(mixedDraws(a, 500), drawsA) << "reseeding starts the same run again";

  testing::EngineFixture fx(1234);
  EXPECT_EQ(mixedDraws(fx.world.random(), 500), drawsA) << "the world's generator is seeded the same way";
}

TEST(RandomTest, WholeNumberRangeIsHalfOpen) {
  struct Case {
    int min, max;
    int expectedLow, expectedHigh;  // the smallest and largest value that must come up
  };
  const Case cases[] = {
      {1, 10, 1, 9}, {0, 2, 0, 1}, {-3, 0, -3, -1}, {7, 8, 7, 7}, {-1, 1, -1, 0},
  };
  Random r(7);
  for (const Case& c : cases) {
    // The extremes start the wrong way round, so the first draw replaces both.
    int low = INT_MAX, high = INT_MIN;
    // The widest case has nine values, so 20000 draws leave practically no chance of missing an
    // end, and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 20000; ++i) {
      const int v = r.range(c.min, c.max);
      low = std::min(low, v);
      high = std::max(high, v);
    }
    EXPECT_EQ(low, c.expectedLow) << c.min << ".." << c.max;
    EXPECT_EQ(high, c.expectedHigh) << c.min << ".." << c.max << ": the maximum is never drawn";
  }
}

TEST(RandomTest, EmptyWholeNumberRangeGivesItsMinimum) {
  Random r(3);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(r.range(5, 5), 5);
    // Reversed bounds count as empty too and give the first argument, not the smaller one.
    EXPECT_EQ(r.range(5, 3), 5);
  }
  // The widest range neither overflows nor reaches its end.
  for (int i = 0; i < 1000; ++i) EXPECT_LT(r.range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(RandomTest, WholeNumbersAreRoughlyUniform) {
  Random r(99);
  std::array<int, 9> counts{};
  const int draws = 90000;
  // Draws of 1 to 9 land in slots 0 to 8. A drawn 10 would index past the array.
  for (int i = 0; i < draws; ++i) ++counts[static_cast<std::size_t>(r.range(1, 10) - 1)];
  const double expected = draws / 9.0;
  double chiSquare = 0;
  for (const int n : counts) {
    // Each slot expects 10000 and may be off by 500. The sum below is stricter overall: nine slots
    // each off by 500 would add 25 apiece, 225 in all.
    EXPECT_NEAR(n, expected, expected * 0.05);
    chiSquare += (n - expected) * (n - expected) / expected;
  }
  EXPECT_LT(chiSquare, 26.1) << "8 degrees of freedom, p = 0.001";
}

TEST(RandomTest, FloatRangeIsClosedAndReachesBothEnds) {
  Random r(5);
  float low = 2, high = -1;
  // Summed as double because a float near one million moves in steps of 0.0625 and would spoil the
  // mean.
  double sum = 0;
  const int draws = 2000000;
  for (int i = 0; i < draws; ++i) {
    const float v = r.range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    low = std::min(low, v);
    high = std::max(high, v);
    sum += v;
  }
  // Of two million uniform draws about 20 fall within 1e-5 of each end.
  EXPECT_LT(low, 1e-5f);
  EXPECT_GT(high, 1 - 1e-5f);
  EXPECT_NEAR(sum / draws, 0.5, 0.001);

  for (int i = 0; i < 100; ++i) {
    const float v = r.range(-300.0f, 300.0f);
    EXPECT_GE(v, -300.0f);
    EXPECT_LE(v, 300.0f);
  }
  EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, BoundsInEitherOrderIncludeTheFirstAndNeverTheSecond) {
  struct Case {
    int first, second;
    int expectedLow, expectedHigh;
  };
  // The first bound is included and the walk goes toward the second: 20 toward 15 gives 20 down to
  // 16, and 1 toward 0 leaves just 1. Equal bounds give that value.
  const Case cases[] = {
      {20, 15, 16, 20}, {15, 20, 15, 19}, {1, 0, 1, 1}, {-1, -4, -3, -1}, {7, 7, 7, 7},
  };
  Random r(11);
  for (const Case& c : cases) {
    int low = INT_MAX, high = INT_MIN;
    for (int i = 0; i < 20000; ++i) {
      const int v = r.between(c.first, c.second);
      low = std::min(low, v);
      high = std::max(high, v);
    }
    EXPECT_EQ(low, c.expectedLow) << c.first << " toward " << c.second;
    EXPECT_EQ(high, c.expectedHigh) << c.first << " toward " << c.second;
  }
  // The widest reversed span neither overflows nor reaches its second bound.
  for (int i = 0; i < 1000; ++i) EXPECT_GT(r.between(INT_MAX, INT_MIN), INT_MIN);
}

}  // namespace
}  // namespace eng
