#pragma once
// One simulated player: the real game, headless and in-process, played by
// the player model for a fixed stretch of game time from a fresh install.
// The same plan (skill, seed, minutes) always gives the same result.
#include <cstdint>
#include <string>
#include <vector>

namespace balance {

struct PlayerPlan {
  int skillIndex = 0;
  float skill = 0.5f;
  std::uint64_t seed = 1;
  int minutes = 60;
};

struct PlayerResult {
  PlayerPlan plan;
  int levelsWon = 0;
  int levelsLost = 0;  // lose panels answered with retry
  long long meterTaps = 0;
  // The coin balance at the end of each minute of play; entry 0 is the start.
  std::vector<float> coinsByMinute;
};

// Plays one player; false with `error` when the game cannot start.
bool RunPlayer(const PlayerPlan& plan, PlayerResult& result, std::string& error);

struct StoreItem {
  std::string name;  // the background name, "Theme-3"
  int price = 0;     // as printed on the item
};

// The store's items and prices as the home scene lays them out, in list order.
bool ReadStorePrices(std::vector<StoreItem>& items, std::string& error);

}  // namespace balance
