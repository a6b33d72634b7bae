#pragma once
// What the simulated players add up to, per skill: the figures the store's
// prices are set from, written as JSON for the plots and as a text table.
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/balance/player_run.h"

namespace balance {

struct SkillSummary {
  std::string name;
  float skill = 0;
  int players = 0;
  double playerHours = 0;
  double coinsPerLevel = 0;
  double coinsPerMinute = 0;
  double winRate = 0;  // won / (won + lost)
  double tapsPerLevel = 0;
  double levelsPerHour = 0;
  // Balance at each minute: the median player's, and the 10th and 90th percentiles.
  std::vector<float> medianCoins, lowCoins, highCoins;
  // Per store item, minutes of play until the median player's balance covers
  // its price alone, and all the paid items up to it bought in price order.
  // Negative: not within the run.
  std::vector<double> minutesToItem, minutesToItemInTurn;
};

std::vector<SkillSummary> Summarise(const std::vector<std::string>& skillNames, const std::vector<float>& skills,
                                    const std::vector<PlayerResult>& players, const std::vector<StoreItem>& items);

nlohmann::json ReportJson(const std::vector<SkillSummary>& skills, const std::vector<StoreItem>& items,
                          double wallSeconds, int workers);

void PrintTable(std::ostream& out, const std::vector<SkillSummary>& skills, const std::vector<StoreItem>& items);

nlohmann::json PlayerJson(const PlayerResult& r);

}  // namespace balance
