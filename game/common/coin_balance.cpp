/*
 * Keeps the coin balance under two keys: an exact count as text and the nearest float. Writes go
 * through WriteCoins, which clamps the balance and sets both keys from it; ReadCoins then trusts
 * the exact count only while it still rounds to the stored float. RepairCoins deals with stored
 * values these readers reject.
 */
#include "game/common/coin_balance.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/common/numbers.h"
#include "game/common/pref_keys.h"

namespace game {
namespace {

Millicoins held(Millicoins balance) {
  if (balance < 0) return 0;
  return balance > kMaxMillicoins ? kMaxMillicoins : balance;
}

float nearestFloat(Millicoins balance) {
  return static_cast<float>(static_cast<double>(balance) / kMillicoinsPerCoin);
}

// "CoinMilli" as written by WriteCoins: decimal digits only.
std::optional<Millicoins> exactValue(const eng::PrefStore& prefs) {
  if (prefs.typeOf(keys::CoinMilli) != eng::PrefType::String) return std::nullopt;
  const std::string text = prefs.getString(keys::CoinMilli);
  Millicoins value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12x" is caught by at != end. It
  // also accepts a minus sign, hence the test for a negative value.
  if (text.empty() || error != std::errc() || at != end || value < 0 || value > kMaxMillicoins) {
    return std::nullopt;
  }
  return value;
}

// "Coin" when it can be a balance.
std::optional<float> floatValue(const eng::PrefStore& prefs) {
  const float coins = prefs.getFloat(keys::Coin);
  if (!std::isfinite(coins) || coins < 0) return std::nullopt;
  return coins;
}

}  // namespace

Millicoins ToMillicoins(double coins) {
  if (!std::isfinite(coins)) return 0;
  const double milli = std::round(coins * kMillicoinsPerCoin);
  // The limits are tested as doubles because casting an out-of-range double to an integer is
  // undefined.
  if (milli >= static_cast<double>(kMaxMillicoins)) return kMaxMillicoins;
  if (milli <= -static_cast<double>(kMaxMillicoins)) return -kMaxMillicoins;
  return static_cast<Millicoins>(milli);
}

Millicoins ReadCoins(const eng::PrefStore& prefs) {
  const std::optional<float> coins = floatValue(prefs);
  if (!coins) return 0;
  const std::optional<Millicoins> exact = exactValue(prefs);
  // The comparison is made in float precision. With 1234567 stored, "Coin" is the float nearest
  // 1234.567 and the exact count is returned; if "Coin" alone then becomes 1235.567, the two
  // differ and the result is 1235567.
  if (exact && nearestFloat(*exact) == *coins) return *exact;
  return held(ToMillicoins(*coins));  // a save from before the exact count, or an older build since
}

void WriteCoins(eng::PrefStore& prefs, Millicoins balance) {
  balance = held(balance);
  prefs.setString(keys::CoinMilli, std::to_string(balance));
  prefs.setFloat(keys::Coin, nearestFloat(balance));
}

// The sum is clamped by WriteCoins, so a charge greater than the balance leaves 0. The amount must
// be small enough that the addition itself cannot overflow.
void AddCoins(eng::PrefStore& prefs, Millicoins amount) { WriteCoins(prefs, ReadCoins(prefs) + amount); }

std::int64_t WholeCoins(Millicoins balance) {
  const Millicoins whole = balance / kMillicoinsPerCoin;
  const Millicoins rest = balance % kMillicoinsPerCoin;
  const Millicoins half = kMillicoinsPerCoin / 2;
  // 2500 has whole 2 and rest 500, and stays 2 because 2 is even; 3500 goes up to 4.
  if (rest > half || (rest == half && whole % 2 != 0)) return whole + 1;
  return whole;
}

std::string CoinText(Millicoins balance) { return NumberText(static_cast<double>(WholeCoins(balance))); }

void RepairCoins(eng::PrefStore& prefs, eng::Log& log) {
  const bool hasFloat = prefs.hasKey(keys::Coin) && prefs.convert(keys::Coin, eng::PrefType::Float);
  const bool floatSound = hasFloat && floatValue(prefs).has_value();
  const bool exactSound = !prefs.hasKey(keys::CoinMilli) || exactValue(prefs).has_value();
  if ((!prefs.hasKey(keys::Coin) || floatSound) && exactSound) return;

  if (hasFloat && !floatSound) {
    prefs.keepAside(keys::Coin, "not a coin balance");
    log.error("Save: \"Coin\" holds " + NumberText(prefs.getFloat(keys::Coin)) +
              ", not a coin balance; it starts again at 0 (the old value is kept in the save's "
              "table of dropped values)");
    WriteCoins(prefs, 0);
    return;
  }
  if (!exactSound) {
    // Set aside before WriteCoins replaces the text. With "Coin" at 12.5, both keys are then
    // rewritten from 12500.
    prefs.keepAside(keys::CoinMilli, "not a count of thousandths of a coin");
    log.error("Save: \"CoinMilli\" cannot be read as a coin balance; the balance is taken from "
              "\"Coin\" (the old value is kept in the save's table of dropped values)");
    WriteCoins(prefs, floatSound ? held(ToMillicoins(prefs.getFloat(keys::Coin))) : 0);
  }
}

}  // namespace game
