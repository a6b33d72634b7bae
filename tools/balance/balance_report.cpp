/*
 * Turns finished player runs into figures per skill, and those into JSON or a text table.
 * Summarise groups the runs by skill index, totals them, and builds coin curves minute by minute;
 * the times to reach each price are then read off the median curve, so they describe a middle
 * player, not a mean. PrintTable matches these times to items by position, so it needs the same
 * item list that Summarise was given.
 */
#include "tools/balance/balance_report.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numeric>
#include <ostream>
#include <sstream>

namespace balance {

namespace {

// The value at fraction q (0..1) of the sorted values, by nearest rank.
float Quantile(std::vector<float> values, double q) {
  // Without this, size() - 1 below would wrap round for an empty list.
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // The result is one of the values, never a blend of two. With 24 values, q = 0.5 gives 11.5,
  // which rounds to index 12, and q = 0.1 gives 2.3, so index 2.
  const auto rank = static_cast<std::size_t>(std::lround(q * static_cast<double>(values.size() - 1)));
  return values[rank];
}

// The first minute at which `coins` reaches `price`; -1 when it never does.
double FirstMinuteReaching(const std::vector<float>& coins, double price) {
  for (std::size_t m = 0; m < coins.size(); ++m)
    if (static_cast<double>(coins[m]) >= price) return static_cast<double>(m);
  return -1;
}

std::string Minutes(double m) {
  // Five characters wide like the numbers below, so the columns line up; a negative minute means
  // the price was never reached.
  if (m < 0) return "    -";
  std::ostringstream s;
  s << std::setw(5) << std::fixed << std::setprecision(0) << m;
  return s.str();
}

// Curves to a tenth of a coin: finer says nothing and bloats the report.
std::vector<double> Tenths(const std::vector<float>& values) {
  // 12.34 becomes 123.4, then 123, then 12.3. Doubles keep the output short: a float 12.3 widened
  // for JSON would print a tail of stray digits.
  std::vector<double> out;
  out.reserve(values.size());
  for (const float v : values) out.push_back(std::round(static_cast<double>(v) * 10) / 10);
  return out;
}

}  // namespace

std::vector<SkillSummary> Summarise(const std::vector<std::string>& skillNames, const std::vector<float>& skills,
                                    const std::vector<PlayerResult>& players, const std::vector<StoreItem>& items) {
  std::vector<SkillSummary> out;
  for (std::size_t s = 0; s < skills.size(); ++s) {
    SkillSummary sum;
    sum.name = skillNames[s];
    sum.skill = skills[s];
    std::vector<const PlayerResult*> mine;
    for (const PlayerResult& p : players)
      if (p.plan.skillIndex == static_cast<int>(s)) mine.push_back(&p);
    sum.players = static_cast<int>(mine.size());
    // A skill nobody played still gets its entry, so the summaries stay in step with `skills`; the
    // averages and quantiles below are skipped.
    if (mine.empty()) {
      out.push_back(sum);
      continue;
    }
    double minutes = 0, coins = 0, won = 0, lost = 0, taps = 0;
    // Ends up as the length of the shortest curve, so each minute read below exists for every
    // player of the skill.
    std::size_t curve = SIZE_MAX;
    for (const PlayerResult* p : mine) {
      minutes += p->plan.minutes;
      // Last minus first counts only what was gained during the run: 50 at the start and 650 at
      // the end give 600. The curve must hold at least one entry.
      coins += p->coinsByMinute.back() - p->coinsByMinute.front();
      won += p->levelsWon;
      lost += p->levelsLost;
      taps += static_cast<double>(p->meterTaps);
      curve = std::min(curve, p->coinsByMinute.size());
    }
    sum.playerHours = minutes / 60;
    // "Per level" means per level won, though coins and taps from lost levels are in the totals
    // too. 600 coins in 120 minutes with 20 won and 5 lost give 30 a level, 5 a minute, a win rate
    // of 0.8 and 10 levels an hour. A zero divisor gives 0.
    sum.coinsPerLevel = won > 0 ? coins / won : 0;
    sum.coinsPerMinute = minutes > 0 ? coins / minutes : 0;
    sum.winRate = won + lost > 0 ? won / (won + lost) : 0;
    sum.tapsPerLevel = won > 0 ? taps / won : 0;
    sum.levelsPerHour = minutes > 0 ? won * 60 / minutes : 0;
    // Each minute is ranked afresh, so a curve may pass from one player to another and need not
    // match any single run.
    for (std::size_t m = 0; m < curve; ++m) {
      std::vector<float> at;
      for (const PlayerResult* p : mine) at.push_back(p->coinsByMinute[m]);
      sum.medianCoins.push_back(Quantile(at, 0.5));
      sum.lowCoins.push_back(Quantile(at, 0.1));
      sum.highCoins.push_back(Quantile(at, 0.9));
    }
    // Buying in turn: every paid item priced at or below this one, cheapest first.
    for (const StoreItem& item : items) {
      // The sum includes the item itself and others at the same price, in whatever order the list
      // comes. With prices 0, 100, 250 and 250, the 100 item needs 100 and either 250 item needs
      // 600.
      double inTurn = 0;
      for (const StoreItem& other : items)
        if (other.price <= item.price) inTurn += other.price;
      // A free item takes 0 minutes. Paid ones are compared with the curve as recorded, coins held
      // at the start included, unlike the gains above.
      sum.minutesToItem.push_back(item.price > 0 ? FirstMinuteReaching(sum.medianCoins, item.price) : 0);
      sum.minutesToItemInTurn.push_back(item.price > 0 ? FirstMinuteReaching(sum.medianCoins, inTurn) : 0);
    }
    out.push_back(std::move(sum));
  }
  return out;
}

nlohmann::json ReportJson(const std::vector<SkillSummary>& skills, const std::vector<StoreItem>& items,
                          double wallSeconds, int workers) {
  nlohmann::json j;
  double hours = 0;
  for (const SkillSummary& s : skills) hours += s.playerHours;
  j["playerHours"] = hours;
  j["wallSeconds"] = wallSeconds;
  j["workers"] = workers;
  // The first push_back turns the null value into an array; with no items the key is absent.
  for (const StoreItem& item : items) j["items"].push_back({{"name", item.name}, {"price", item.price}});
  for (const SkillSummary& s : skills) {
    j["skills"].push_back({{"name", s.name},
                           {"skill", s.skill},
                           {"players", s.players},
                           {"playerHours", s.playerHours},
                           {"coinsPerLevel", s.coinsPerLevel},
                           {"coinsPerMinute", s.coinsPerMinute},
                           {"winRate", s.winRate},
                           {"tapsPerLevel", s.tapsPerLevel},
                           {"levelsPerHour", s.levelsPerHour},
                           {"medianCoins", Tenths(s.medianCoins)},
                           {"lowCoins", Tenths(s.lowCoins)},
                           {"highCoins", Tenths(s.highCoins)},
                           {"minutesToItem", s.minutesToItem},
                           {"minutesToItemInTurn", s.minutesToItemInTurn}});
  }
  return j;
}

void PrintTable(std::ostream& out, const std::vector<SkillSummary>& skills, const std::vector<StoreItem>& items) {
  // These settings stay on the stream, even after the return, so the zero precision used for hours
  // must be set back to 2 at once. setw lasts for one field only.
  out << std::fixed << std::setprecision(2);
  out << "skill          players  hours  coins/level  coins/min  win rate  taps/level  levels/h\n";
  for (const SkillSummary& s : skills)
    out << std::left << std::setw(8) << s.name << std::right << std::setw(5) << s.skill << std::setw(9) << s.players
        << std::setw(7) << std::setprecision(0) << s.playerHours << std::setprecision(2) << std::setw(13)
        << s.coinsPerLevel << std::setw(11) << s.coinsPerMinute << std::setw(9) << s.winRate * 100 << "%"
        << std::setw(12) << s.tapsPerLevel << std::setw(10) << s.levelsPerHour << "\n";
  out << "\nminutes of play until the median player can pay (alone / all paid items up to it, cheapest first)\n";
  out << "item        price";
  for (const SkillSummary& s : skills) out << "  " << std::setw(13) << s.name;
  out << "\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out << std::left << std::setw(10) << items[i].name << std::right << std::setw(7) << items[i].price;
    for (const SkillSummary& s : skills)
      out << "  " << Minutes(s.minutesToItem[i]) << " /" << Minutes(s.minutesToItemInTurn[i]);
    out << "\n";
  }
}

// Unlike the report's curves, the coins here are not rounded to tenths.
nlohmann::json PlayerJson(const PlayerResult& r) {
  return {{"skillIndex", r.plan.skillIndex}, {"skill", r.plan.skill},     {"seed", r.plan.seed},
          {"minutes", r.plan.minutes},       {"levelsWon", r.levelsWon}, {"levelsLost", r.levelsLost},
          {"meterTaps", r.meterTaps},        {"coins", r.coinsByMinute}};
}

}  // namespace balance
