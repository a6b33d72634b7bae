#pragma once
// The coin balance, kept exact.
//
// Every amount the game pays or charges is a whole number of thousandths of
// a coin (a zone's tick pays 0.025, 0.02, 0.015 or 0.01; the 5X bonus 100;
// prices are whole coins), so the balance is counted in thousandths, in 64
// bits: exact far past 10^9 coins. A 32-bit float, which "Coin" is, pays
// ticks wrong from about 8,000 coins and nothing at all from 524,288.
//
// The exact count is stored as decimal text under "CoinMilli". "Coin" is
// still written beside it (the nearest float), so a save stays readable by an
// older build and by anyone reading "Coin"; and when the two disagree "Coin"
// was written by an older build after this one, and it wins.
#include <cstdint>
#include <string>

namespace eng {
class Log;
class PrefStore;
}  // namespace eng

namespace game {

using Millicoins = std::int64_t;

inline constexpr Millicoins kMillicoinsPerCoin = 1000;
// Far above any balance play reaches; keeps every sum and product in range.
inline constexpr Millicoins kMaxMillicoins = 1'000'000'000'000'000;

// An amount as the game states it (a float such as a zone's CoinValue), in
// thousandths of a coin, rounded to the nearest.
Millicoins ToMillicoins(double coins);

// The balance; a "Coin" that is not a balance (negative, not a number) reads 0.
Millicoins ReadCoins(const eng::PrefStore& prefs);
// Stores the balance (held to 0..kMaxMillicoins) under both keys.
void WriteCoins(eng::PrefStore& prefs, Millicoins balance);
void AddCoins(eng::PrefStore& prefs, Millicoins amount);

// The balance in whole coins as every coin label shows it: the nearest whole
// number, an exact half to the even neighbour.
std::int64_t WholeCoins(Millicoins balance);
std::string CoinText(Millicoins balance);

// Start of a run: a balance that cannot be one (NaN, infinite or negative
// "Coin", unreadable "CoinMilli") is damage; it gets the first-start value 0
// (or the other key's, when that one is sound), its old value kept aside in
// the save, and one log line.
void RepairCoins(eng::PrefStore& prefs, eng::Log& log);

}  // namespace game
