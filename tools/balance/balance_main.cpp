// The store's price check: many simulated players of several skills play the
// real game headless, each in its own save and its own world, on worker
// threads of one process (a world shares nothing with another, so games run
// side by side). Writes balance.json (the figures and curves the plots are
// drawn from) and prints a table. Every player's run follows from its seed
// alone: player k of skill s has seed `--seed` + 1000 * s + k, and
// `--replay SKILL SEED` plays that one again.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "tools/balance/balance_report.h"
#include "tools/balance/player_run.h"

namespace {

namespace fs = std::filesystem;
using balance::PlayerResult;
using balance::PlayerPlan;

// The player model's skill for each kind of player, weakest first.
const std::vector<std::string> kSkillNames{"novice", "casual", "average", "skilled", "expert"};
const std::vector<float> kSkills{0.1f, 0.3f, 0.5f, 0.7f, 0.9f};

struct Settings {
  int playersPerSkill = 24;
  double hours = 11;  // long enough for the average player to buy every item in turn
  std::uint64_t seed = 1;
  int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string outDir = "balance-out";
  std::vector<int> replay;  // skill index, seed
};

std::vector<PlayerPlan> AllPlayers(const Settings& s) {
  std::vector<PlayerPlan> plans;
  const int minutes = static_cast<int>(s.hours * 60 + 0.5);
  for (std::size_t skill = 0; skill < kSkills.size(); ++skill)
    for (int k = 0; k < s.playersPerSkill; ++k)
      plans.push_back({static_cast<int>(skill), kSkills[skill], s.seed + 1000 * skill + static_cast<std::uint64_t>(k),
                       minutes});
  return plans;
}

// Plays every player on `s.workers` threads, each taking the next player not
// yet taken; results land in plan order whatever thread played them. The
// first failure stops the threads from taking more.
bool RunAll(const Settings& s, const std::vector<PlayerPlan>& plans, std::vector<PlayerResult>& results) {
  results.assign(plans.size(), PlayerResult{});
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  auto work = [&] {
    for (std::size_t i = next++; i < plans.size() && !failed; i = next++) {
      std::string error;
      if (!balance::RunPlayer(plans[i], results[i], error)) {
        failed = true;
        const std::lock_guard<std::mutex> hold(errorLock);
        std::cerr << "balance: player " << i << " (seed " << plans[i].seed << "): " << error << "\n";
      }
    }
  };
  std::vector<std::thread> threads;
  try {
    for (int w = 0; w < s.workers; ++w) threads.emplace_back(work);
  } catch (const std::system_error& e) {
    // Fewer threads than asked for still play every player.
    std::cerr << "balance: started " << threads.size() << " of " << s.workers << " threads: " << e.what() << "\n";
    if (threads.empty()) work();
  }
  for (std::thread& t : threads) t.join();
  return !failed;
}

int Replay(const Settings& s) {
  const int skill = s.replay[0];
  if (skill < 0 || skill >= static_cast<int>(kSkills.size())) {
    std::cerr << "balance: --replay skill index must be 0 to " << kSkills.size() - 1 << "\n";
    return 2;
  }
  const PlayerPlan plan{skill, kSkills[static_cast<std::size_t>(skill)], static_cast<std::uint64_t>(s.replay[1]),
                        static_cast<int>(s.hours * 60 + 0.5)};
  PlayerResult result;
  std::string error;
  if (!balance::RunPlayer(plan, result, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  std::cout << balance::PlayerJson(result).dump() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  CLI::App cli{"Plays many simulated players through the real game and sums up what the store's prices cost them."};
  cli.add_option("--players", s.playersPerSkill, "players of each skill")->check(CLI::PositiveNumber);
  cli.add_option("--hours", s.hours, "hours of play per player")->check(CLI::PositiveNumber);
  cli.add_option("--seed", s.seed, "first seed");
  cli.add_option("--workers", s.workers, "worker threads, each playing one player at a time (default: one per core)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--out", s.outDir, "folder for balance.json");
  cli.add_option("--replay", s.replay, "play one player again: SKILL_INDEX SEED (prints its JSON line)")
      ->expected(2);
  CLI11_PARSE(cli, argc, argv);
  if (!s.replay.empty()) return Replay(s);

  std::error_code ec;
  fs::create_directories(s.outDir, ec);
  if (ec) {
    std::cerr << "balance: cannot make " << s.outDir << ": " << ec.message() << "\n";
    return 1;
  }
  std::vector<balance::StoreItem> items;
  std::string error;
  if (!balance::ReadStorePrices(items, error)) {
    std::cerr << error << "\n";
    return 1;
  }

  const std::vector<PlayerPlan> plans = AllPlayers(s);
  const auto start = std::chrono::steady_clock::now();
  std::vector<PlayerResult> results;
  const bool ok = RunAll(s, plans, results);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ok) return 1;

  const auto summary = balance::Summarise(kSkillNames, kSkills, results, items);
  const nlohmann::json report = balance::ReportJson(summary, items, wall, s.workers);
  const fs::path file = fs::path(s.outDir) / "balance.json";
  std::ofstream(file) << report.dump(1) << "\n";
  balance::PrintTable(std::cout, summary, items);
  std::cout << "\n" << report["playerHours"].get<double>() << " player-hours in " << wall << " s on " << s.workers
            << " workers; figures in " << file.string() << "\n";
  return 0;
}
