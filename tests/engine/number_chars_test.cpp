// Numbers to and from text without the locale: the fallback used where the
// standard library has no floating-point to_chars/from_chars must write and
// read exactly what the standard one does, and every number must read back
// as itself.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include "engine/core/bit_cast.h"
#include "engine/core/number_chars.h"

namespace {

namespace fallback = eng::number_chars_fallback;

template <class T>
std::string fallbackText(T value, bool fixed) {
  char buf[512];
  const auto [end, ec] = fallback::toChars(buf, buf + sizeof buf, value, fixed);
  EXPECT_EQ(ec, std::errc()) << value;
  return std::string(buf, end);
}

template <class T>
T fallbackRead(const std::string& text) {
  T value{};
  const auto [end, ec] = fallback::fromChars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(ec, std::errc()) << text;
  EXPECT_EQ(end, text.data() + text.size()) << text;
  return value;
}

#if defined(__cpp_lib_to_chars)
template <class T>
std::string standardText(T value, bool fixed) {
  char buf[512];
  const auto [end, ec] = fixed ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                               : std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : "error";
}
#endif

// Numbers whose text is easy to get wrong: powers of two and ten at the
// edges of the digit counts, halfway cases, the extremes, subnormals.
template <class T>
std::vector<T> awkwardNumbers() {
  using L = std::numeric_limits<T>;
  std::vector<T> v = {T(0.1), T(0.2), T(0.3),   T(1),      T(1.5),   T(2) / 3,  T(100000), T(1e15),
                      T(1e16), T(1e-7), T(123456789), T(9.999999), T(1e-30), L::max(), L::min(),
                      L::denorm_min(), L::epsilon(), L::lowest(), T(-0.0), T(-2.5), T(1) / 1024, T(33554432)};
  for (int e = -40; e <= 40; e += 3) v.push_back(std::pow(T(10), T(e)));
  for (int e = -60; e <= 60; e += 7) v.push_back(std::ldexp(T(1), e));
  return v;
}

// A spread over every exponent: random bit patterns of finite numbers.
template <class T, class Bits>
std::vector<T> randomNumbers(int count) {
  std::mt19937_64 rng(20261224);
  std::vector<T> v;
  while (static_cast<int>(v.size()) < count) {
    const T x = eng::bitCast<T>(static_cast<Bits>(rng()));
    if (std::isfinite(x)) v.push_back(x);
  }
  return v;
}

template <class T>
void expectRoundTrip(const std::vector<T>& numbers) {
  for (const T x : numbers)
    for (const bool fixed : {false, true}) {
      const std::string text = fallbackText(x, fixed);
      const T back = fallbackRead<T>(text);
      EXPECT_EQ(eng::bitCast<std::uint64_t>(static_cast<double>(back)),
                eng::bitCast<std::uint64_t>(static_cast<double>(x)))
          << text << (fixed ? " (fixed)" : "");
    }
}

TEST(NumberChars, EveryFloatAndDoubleReadsBackAsItself) {
  expectRoundTrip(awkwardNumbers<float>());
  expectRoundTrip(awkwardNumbers<double>());
  expectRoundTrip(randomNumbers<float, std::uint32_t>(3000));
  expectRoundTrip(randomNumbers<double, std::uint64_t>(3000));
}

TEST(NumberChars, WritesTheShortestTextInEachLayout) {
  struct Case {
    double value;
    bool isFloat;
    bool fixed;
    const char* text;
  } const cases[] = {
      {0.1, true, false, "0.1"},        {0.1, false, false, "0.1"},     {100000, true, true, "100000"},
      {1e15, false, false, "1e+15"},    {1e15, false, true, "1000000000000000"},
      {1234.5, false, false, "1234.5"}, {1e-7, false, false, "1e-07"}, {1e-7, false, true, "0.0000001"},
      {-2.5, false, false, "-2.5"},     {-0.0, false, false, "-0"},     {0, false, true, "0"},
      {1.0 / 3, true, false, "0.33333334"}, {1.0 / 3, false, false, "0.3333333333333333"},
      {120, false, false, "120"},       {1e21, false, false, "1e+21"},  {1.5e300, false, false, "1.5e+300"},
  };
  for (const Case& c : cases) {
    const std::string text = c.isFloat ? fallbackText(static_cast<float>(c.value), c.fixed)
                                       : fallbackText(c.value, c.fixed);
    EXPECT_EQ(text, c.text) << c.value << (c.fixed ? " fixed" : "");
  }
  EXPECT_EQ(fallbackText(std::numeric_limits<double>::infinity(), false), "inf");
  EXPECT_EQ(fallbackText(-std::numeric_limits<float>::infinity(), true), "-inf");
  EXPECT_EQ(fallbackText(std::numeric_limits<double>::quiet_NaN(), false), "nan");
}

#if defined(__cpp_lib_to_chars)
// Where the standard library has them, the fallback must agree with it
// character for character, so the two builds show the same numbers.
TEST(NumberChars, FallbackWritesWhatTheStandardLibraryWrites) {
  for (const bool fixed : {false, true}) {
    for (const float x : awkwardNumbers<float>()) EXPECT_EQ(fallbackText(x, fixed), standardText(x, fixed));
    for (const double x : awkwardNumbers<double>()) EXPECT_EQ(fallbackText(x, fixed), standardText(x, fixed));
    for (const float x : randomNumbers<float, std::uint32_t>(2000))
      EXPECT_EQ(fallbackText(x, fixed), standardText(x, fixed));
    for (const double x : randomNumbers<double, std::uint64_t>(2000))
      EXPECT_EQ(fallbackText(x, fixed), standardText(x, fixed));
  }
}
#endif

TEST(NumberChars, ReadsLikeFromCharsAndStopsWhereTheNumberEnds) {
  struct Case {
    const char* text;
    std::errc error;
    std::size_t used;  // characters read
    double value;
  } const cases[] = {
      {"1.5", std::errc(), 3, 1.5},
      {"-2e3", std::errc(), 4, -2000},
      {".5", std::errc(), 2, 0.5},
      {"5.", std::errc(), 2, 5},
      {"1e", std::errc(), 1, 1},         // no exponent digits: the 'e' is not part of it
      {"1e+", std::errc(), 1, 1},
      {"2E-2x", std::errc(), 4, 0.02},
      {"3 apples", std::errc(), 1, 3},
      {"1,5", std::errc(), 1, 1},        // a comma is never a decimal point, whatever the locale
      {"inf", std::errc(), 3, INFINITY},
      {"-Infinity", std::errc(), 9, -INFINITY},
      {"+1", std::errc::invalid_argument, 0, 7},  // no leading '+', as from_chars
      {" 1", std::errc::invalid_argument, 0, 7},
      {"", std::errc::invalid_argument, 0, 7},
      {".", std::errc::invalid_argument, 0, 7},
      {"-", std::errc::invalid_argument, 0, 7},
      {"1e999", std::errc::result_out_of_range, 5, 7},  // value left alone
  };
  for (const Case& c : cases) {
    double value = 7;
    const std::string text = c.text;
    const auto [end, ec] = fallback::fromChars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(ec, c.error) << '"' << c.text << '"';
    EXPECT_EQ(static_cast<std::size_t>(end - text.data()), c.used) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
  double nan = 0;
  const std::string text = "nan(1)";
  EXPECT_EQ(fallback::fromChars(text.data(), text.data() + text.size(), nan).ptr, text.data() + text.size());
  EXPECT_TRUE(std::isnan(nan));
}

TEST(NumberChars, IgnoresTheUsersLocale) {
  // A locale with a decimal comma, where the machine has one; the classic
  // locale otherwise, which still checks the rest.
  std::locale comma = std::locale::classic();
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE"}) {
    try {
      comma = std::locale(name);
      break;
    } catch (const std::runtime_error&) {
    }
  }
  const std::locale previous = std::locale::global(comma);
  EXPECT_EQ(fallbackText(1234.5, false), "1234.5");
  EXPECT_EQ(fallbackText(0.25f, true), "0.25");
  EXPECT_EQ(fallbackRead<double>("1234.5"), 1234.5);
  std::locale::global(previous);
}

TEST(NumberChars, ReportsATooSmallBuffer) {
  char buf[3];
  const auto [end, ec] = fallback::toChars(buf, buf + sizeof buf, 1234.5, false);
  EXPECT_EQ(ec, std::errc::value_too_large);
  EXPECT_EQ(end, buf + sizeof buf);
}

}  // namespace
