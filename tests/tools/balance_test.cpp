// The balance simulation through its own binary: its figures follow from the
// seeds alone, however many players play at once on the worker threads of
// its one process (worlds that shared a record would disturb each other's
// runs), and one player replays the same from its seed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/kit/game_harness.h"

namespace {

using nlohmann::json;
using kit::runProgram;
using kit::TempFolder;

// A short run: two players of each skill, a quarter of an hour each.
json RunSim(const TempFolder& dir, const std::string& name, int workers) {
  const std::string out = (dir.path() / name).string();
  const auto r = runProgram(BALANCE_SIM_BIN, {"--players", "2", "--hours", "0.25", "--seed", "40", "--workers",
                                              std::to_string(workers), "--out", out});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  json report = json::parse(std::ifstream(out + "/balance.json"), nullptr, false);
  EXPECT_FALSE(report.is_discarded()) << r.out << r.err;
  return report;
}

TEST(BalanceSim, FiguresFollowFromTheSeedsWhateverTheNumberOfWorkers) {
  TempFolder dir;
  json one = RunSim(dir, "one", 1);
  json three = RunSim(dir, "three", 3);
  for (json* r : {&one, &three}) {
    r->erase("wallSeconds");
    r->erase("workers");
  }
  EXPECT_EQ(one, three);
  EXPECT_DOUBLE_EQ(one["playerHours"].get<double>(), 5 * 2 * 0.25);

  // Dearer items never come sooner, and every skill earns.
  for (const json& skill : one["skills"]) {
    SCOPED_TRACE(skill["name"].get<std::string>());
    EXPECT_GT(skill["coinsPerMinute"].get<double>(), 0);
    double last = 0;
    for (std::size_t i = 0; i < one["items"].size(); ++i) {
      const double m = skill["minutesToItem"][i].get<double>();
      if (m < 0) break;  // beyond the run, and so is every dearer one
      EXPECT_GE(m, last) << one["items"][i]["name"];
      last = m;
    }
  }
}

TEST(BalanceSim, OnePlayerReplaysTheSameFromItsSeed) {
  auto replay = [](const std::string& seed) {
    const auto r = runProgram(BALANCE_SIM_BIN, {"--replay", "2", seed, "--hours", "0.1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return json::parse(r.out, nullptr, false);
  };
  const json first = replay("2007");
  EXPECT_EQ(replay("2007"), first);
  EXPECT_NE(replay("2008")["coins"], first["coins"]);
  EXPECT_GT(first["levelsWon"].get<int>(), 0);
}

}  // namespace
