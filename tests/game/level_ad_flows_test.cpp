// The rewarded flows end to end over the network stand-in: the 5X bonus
// through the real binary and a script (the video run to its end, closed by
// its close control; a 5X reward whose screen is left before its burst), a
// video skipped before its end and what stays owed, the network taken
// offline with the device, the double-score video and the store's video in
// the game headless, and a network that fills nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/backend/headless/recording_audio.h"
#include "engine/core/game_object.h"
#include "engine/prefs/pref_store.h"
#include "game/common/pref_keys.h"
#include "game/level/ad_double_score_timer.h"
#include "game/level/ui_manager.h"
#include "game/meter/rotation.h"
#include "game/services/ad_overlay.h"
#include "game/services/ads_cotroller.h"
#include "game/services/pending_rewards.h"
#include "tests/kit/game_harness.h"
#include "tests/kit/temp_folder.h"

namespace {

namespace keys = game::keys;
using game::UiManager;
using nlohmann::json;

constexpr int kFps = 60;

// Win a level, press 5X, let the video run, close it; dumps along the way.
constexpr const char* kFiveXScript = R"(wait 1
click HomeCanvas/PlayBtn
wait 1
dump
set-pref FillLevelUi float 1
wait 5.5
click LevelComplateCanvas/LevelComplate/Panel/AdWinBtn
wait 1
dump
wait 4.6
dump
click AdOverlay/Close
dump
frames 1
dump
wait 0.45
dump
wait 0.1
dump
wait 3
dump
)";

struct ScriptRun {
  int exitCode;
  std::vector<json> dumps;
};

// The binary headless on a save of its own, playing `script`; every dump.
ScriptRun playScript(const std::string& text, std::vector<std::string> args = {}) {
  kit::TempFolder dir;
  const std::string script = (dir.path() / "play.txt").string();
  std::ofstream(script) << text;
  std::vector<std::string> all{"--headless", "--quiet", "--save-dir", (dir.path() / "save").string(), "--script",
                               script};
  all.insert(all.end(), args.begin(), args.end());
  const kit::ProcessResult r = kit::runGame(all);
  ScriptRun run{r.exitCode, {}};
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) run.dumps.push_back(json::parse(line));
  return run;
}

ScriptRun play(const std::string& ads) { return playScript(kFiveXScript, {"--ads", ads}); }

float coins(const json& dump) { return dump["prefs"].value("/Coin/value"_json_pointer, 0.0f); }
int logged(const json& dump, const std::string& text) {
  int n = 0;
  for (const json& line : dump["log"]) n += line["text"] == text ? 1 : 0;
  return n;
}
int flyingCoins(const json& dump) {
  int n = 0;
  for (const json& o : dump["objects"]) n += o["path"] == "CharacterCanvas/coin(Clone)" ? 1 : 0;
  return n;
}

// The game is paused under the video, so the reward earned at its end is
// paid, and its burst flies, once the player has closed it and can see them.
TEST(RewardedFlows, FiveXVideoPaysOneHundredCoinsOnceWithFiftyFlyingAfterTheClose) {
  const ScriptRun run = play("fill");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.dumps.size(), 8u);
  const json& before = run.dumps[0];
  const json& during = run.dumps[1];
  EXPECT_EQ(during["ads"]["showing"]["format"], "rewarded");
  EXPECT_GT(during["ads"]["showing"]["secondsLeft"].get<double>(), 3.0) << "the video's countdown runs";
  EXPECT_EQ(during["paused"], true);

  const json& earned = run.dumps[2];
  EXPECT_EQ(earned["ads"]["showing"]["closeAllowed"], true) << "the video has run to its end";
  EXPECT_EQ(earned["time"], during["time"]) << "no game time passes under the ad";
  EXPECT_GT(earned["loopTime"].get<double>(), during["loopTime"].get<double>() + 4.5);

  const json& closeFrame = run.dumps[3];
  EXPECT_EQ(closeFrame["ads"]["showing"], nullptr);
  EXPECT_EQ(logged(closeFrame, "Reward Video Completed"), 0) << "the reward waits for the game to run again";
  const json& firstAfter = run.dumps[4];
  EXPECT_EQ(firstAfter["paused"], false);
  EXPECT_EQ(logged(firstAfter, "Reward Video Completed"), 1);
  EXPECT_EQ(logged(firstAfter, "Rewarded ad full screen content opened."), 1);
  // The reward scheduled the next load while the video was still up: the
  // load must not take it off the screen unreported.
  EXPECT_EQ(logged(firstAfter, "Rewarded ad full screen content closed."), 1);
  EXPECT_EQ(firstAfter["prefs"]["Level"]["value"], 2) << "the win was credited";
  EXPECT_EQ(flyingCoins(run.dumps[5]), 0) << "the burst comes half a second of play after the reward";
  const json& burst = run.dumps[6];

  struct Shown {
    const char* when;
    const json& dump;
    float coins;
    int flying;  // -1: not looked at (the coins may have landed)
  };
  const Shown shown[] = {
      {"while the video runs", during, coins(before), 0},
      {"at the video's end, the ad still up", earned, coins(before), 0},
      {"on the frame of the close", closeFrame, coins(before), 0},
      {"on the first frame after the close", firstAfter, coins(before), 0},
      {"with the burst", burst, coins(before) + 100, 50},
      {"later", run.dumps[7], coins(before) + 100, -1},
  };
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.when);
    EXPECT_FLOAT_EQ(coins(s.dump), s.coins);
    if (s.flying >= 0) {
      EXPECT_EQ(flyingCoins(s.dump), s.flying);
    }
  }
  EXPECT_GT(burst["frame"].get<int>(), closeFrame["frame"].get<int>());
  EXPECT_EQ(logged(run.dumps[7], "Loading the rewarded ad."), 2) << "the next video loads after the reward";
}

TEST(RewardedFlows, WithANetworkThatFillsNothingNothingIsPaidAndThePlayGoesOn) {
  const ScriptRun run = play("no-fill");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.dumps.size(), 8u);
  for (const json& dump : run.dumps) EXPECT_EQ(dump["ads"]["showing"], nullptr);
  const json& last = run.dumps[7];
  EXPECT_FLOAT_EQ(coins(last), coins(run.dumps[0]));
  EXPECT_EQ(flyingCoins(run.dumps[2]), 0);
  EXPECT_EQ(logged(last, "VIDEO IS NOT READY"), 1);
  EXPECT_NE(last["ads"]["banner"]["state"], "shown");
  EXPECT_EQ(last["prefs"]["Level"]["value"], 2) << "the win stands; the panel stays for continue";
}

int cueStarts(const json& dump, const std::string& clip) {
  int n = 0;
  for (const json& cue : dump["cues"]) n += cue["clip"] == clip ? 1 : 0;
  return n;
}

// Two ways a player does the same thing: a script line each.
struct PlayerWay {
  const char* how;
  const char* line;
};

// Skipped, by its control or the back key, a video pays nothing and loads
// nothing; the next press finds nothing ready and asks for a load half a
// second later; the double-score reward it was for stays owed, and the next
// video watched to its end (a 5X after a win) pays both.
TEST(RewardedFlows, AVideoSkippedEarlyPaysNothingAndAVideoWatchedLaterPaysWhatIsStillOwed) {
  for (const PlayerWay c : {PlayerWay{"the skip control", "click AdOverlay/Skip"}, PlayerWay{"the back key", "back"}}) {
    SCOPED_TRACE(c.how);
    const ScriptRun run = playScript(std::string(R"(wait 2
click UiCanvas/SafeArea/UiADBtn
wait 1
dump
wait 2.5
dump
)") + c.line + R"(
wait 1
dump
click UiCanvas/SafeArea/UiADBtn
wait 0.3
dump
wait 1.5
set-pref FillLevelUi float 1
wait 5.5
click LevelComplateCanvas/LevelComplate/Panel/AdWinBtn
wait 5.2
click AdOverlay/Close
wait 1
dump
)",
                                     {"--scene", "1"});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.dumps.size(), 5u);
    const json& early = run.dumps[0];
    EXPECT_EQ(early["ads"]["showing"]["format"], "rewarded");
    EXPECT_EQ(early["ads"]["showing"]["skipAllowed"], false) << "no skip in the first seconds";
    const json& skippable = run.dumps[1];
    EXPECT_EQ(skippable["ads"]["showing"]["skipAllowed"], true);
    EXPECT_EQ(skippable["ads"]["showing"]["closeAllowed"], false);

    const json& skipped = run.dumps[2];
    EXPECT_EQ(skipped["ads"]["showing"], nullptr) << "the skip closes the video";
    EXPECT_EQ(skipped["ads"]["rewarded"]["rewards"], 0);
    EXPECT_LE(skipped["prefs"].value("/TimerDouble/value"_json_pointer, 0.0f), 0.0f) << "no double-score period";
    EXPECT_EQ(logged(skipped, "Rewarded ad full screen content closed."), 1);
    EXPECT_EQ(logged(skipped, "Loading the rewarded ad."), 1) << "no load follows a skip";

    const json& notReady = run.dumps[3];
    EXPECT_EQ(notReady["ads"]["showing"], nullptr);
    EXPECT_EQ(logged(notReady, "Show Reward Ad Video"), 2);
    EXPECT_EQ(logged(notReady, "VIDEO IS NOT READY"), 1);
    EXPECT_EQ(logged(notReady, "Loading the rewarded ad."), 1) << "the load comes 0.5 s after the press";

    const json& paid = run.dumps[4];
    EXPECT_EQ(logged(paid, "Loading the rewarded ad."), 3) << "the not-ready press's load, then the reward's";
    EXPECT_EQ(paid["ads"]["rewarded"]["rewards"], 1);
    EXPECT_FLOAT_EQ(coins(paid), coins(early) + 100) << "the 5X reward";
    EXPECT_GT(paid["prefs"].value("/TimerDouble/value"_json_pointer, 0.0f), 58.0f) << "the double-score reward still owed";
    EXPECT_EQ(logged(paid, "timerStart"), 1);
  }
}

// The 5X reward is the player's once the video has paid it: leaving the
// level screen in the half second before the burst still pays the coins
// and plays their cue. The network reports the reward after the close, so
// the leave lands in that half second on every run.
TEST(RewardedFlows, AFiveXRewardIsPaidWhenThePlayerLeavesBeforeItsBurst) {
  for (const PlayerWay c :
       {PlayerWay{"the home button", "click UiCanvas/SafeArea/HomeBtn"}, PlayerWay{"the back key", "back"}}) {
    SCOPED_TRACE(c.how);
    const ScriptRun run = playScript(std::string(R"(ads-knob rewarded.rewardAfterClose true
set-pref Soundoikopkopopl int 1
wait 2
set-pref FillLevelUi float 1
wait 5.5
dump
click LevelComplateCanvas/LevelComplate/Panel/AdWinBtn
wait 5.2
click AdOverlay/Close
frames 2
)") + c.line + R"(
wait 1
dump
)",
                                     {"--scene", "1"});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.dumps.size(), 2u);
    const json& left = run.dumps[1];
    EXPECT_EQ(left["scene"], 0) << "the player left for home";
    EXPECT_EQ(left["ads"]["rewarded"]["rewards"], 1);
    EXPECT_FLOAT_EQ(coins(left), coins(run.dumps[0]) + 100);
    EXPECT_EQ(cueStarts(left, "Coin5x"), 1);
  }
}

// Offline is one switch for the device and the ad network, however it is
// asked for: every load fails with a network error (the banner is asked for
// again every half second), a rewarded offer shows its notice, and online
// lets the next loads succeed.
TEST(RewardedFlows, OfflineEveryAdLoadFailsAndOnlineTheNextLoadsSucceed) {
  struct Case {
    const char* how;
    std::vector<std::string> args;
    const char* scriptStart;
  };
  const Case cases[] = {
      {"--offline", {"--offline"}, ""},
      {"the script's offline", {}, "offline\n"},
      {"the offline profile", {"--ads", "offline"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::vector<std::string> args{"--scene", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ScriptRun run = playScript(std::string(c.scriptStart) + R"(wait 3
dump
click UiCanvas/SafeArea/UiADBtn
dump
wait 1.1
online
wait 2
dump
click UiCanvas/SafeArea/UiADBtn
wait 1.2
click UiCanvas/SafeArea/UiADBtn
wait 0.5
dump
)",
                                     args);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.dumps.size(), 4u);
    const json& offline = run.dumps[0]["ads"];
    EXPECT_EQ(offline["banners"]["filled"], 0);
    EXPECT_GE(offline["banners"]["failed"].get<int>(), 3) << "asked for again every 0.5 s";
    EXPECT_EQ(offline["interstitial"]["filled"], 0);
    EXPECT_EQ(offline["interstitial"]["failed"], 1);
    EXPECT_EQ(offline["rewarded"]["filled"], 0);
    EXPECT_EQ(offline["rewarded"]["failed"], 1);
    EXPECT_NE(offline["banner"]["state"], "shown");
    int networkErrors = 0;
    for (const json& line : run.dumps[0]["log"]) {
      const std::string text = line["text"];
      if (text.find("failed to load an ad with error : ") == std::string::npos) continue;
      EXPECT_NE(text.find("Network error"), std::string::npos) << text;
      ++networkErrors;
    }
    EXPECT_EQ(networkErrors, offline["banners"]["failed"].get<int>() + 2) << "every banner, and the two other loads";

    const json& pressed = run.dumps[1];
    EXPECT_EQ(pressed["texts"].value("CharacterCanvas/NoInternet2x(Clone)/Label", ""), "No internet connection");
    EXPECT_EQ(pressed["ads"]["rewarded"]["shows"], 0);

    const json& online = run.dumps[2]["ads"];
    EXPECT_EQ(online["banner"]["state"], "shown") << "the banner's next attempt loads";
    EXPECT_EQ(online["banners"]["filled"], 1);

    const json& video = run.dumps[3];
    EXPECT_EQ(logged(video, "VIDEO IS NOT READY"), 1) << "the failed load is not retried until a press";
    EXPECT_EQ(video["ads"]["rewarded"]["filled"], 1);
    EXPECT_EQ(video["ads"]["showing"]["format"], "rewarded");
  }
}

// An ad loaded before the network went down may still show, as on a phone;
// its replacement's load then fails.
TEST(RewardedFlows, AnInterstitialLoadedBeforeGoingOfflineStillShows) {
  const ScriptRun run = playScript(R"(wait 2.5
offline
set-pref FillLevelUi float 1
wait 5.5
click LevelComplateCanvas/LevelComplate/Panel/ContinueBtn
frames 2
dump
click AdOverlay/Close
wait 1.5
dump
)",
                                   {"--scene", "1"});
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_EQ(run.dumps[0]["ads"]["showing"]["format"], "interstitial");
  const json& after = run.dumps[1]["ads"];
  EXPECT_EQ(after["showing"], nullptr);
  EXPECT_EQ(after["interstitial"]["filled"], 1);
  EXPECT_EQ(after["interstitial"]["failed"], 1) << "its replacement fails offline";
}

class InGameFlows : public ::testing::Test {
 protected:
  game::PendingRewards& pending() { return game::pendingRewards(h.world()); }
  bool closeUp() {
    const eng::GameObject* close = h.find(game::AdOverlay::kClose);
    return close != nullptr && close->activeInHierarchy();
  }
  // Runs until the video's close control is up, then presses it.
  void watchToTheEnd() {
    for (int f = 0; f < 8 * kFps && !closeUp(); ++f) h.frames(1);
    ASSERT_TRUE(closeUp());
    h.click(game::AdOverlay::kClose);
    h.frames(1);
  }
  kit::GameHarness h;
};

TEST_F(InGameFlows, TheDoubleScoreVideoStartsTheCountdown) {
  h.world().loadSceneNow(1);
  h.seconds(2);
  h.click("UiCanvas/SafeArea/UiADBtn");
  EXPECT_TRUE(pending().isminvideo);
  h.seconds(2);
  EXPECT_LE(game::ADDoubeScoreTimer::timer(h.world()), 0) << "nothing before the video has run";
  watchToTheEnd();
  EXPECT_FALSE(pending().isminvideo);
  EXPECT_GT(game::ADDoubeScoreTimer::timer(h.world()), 59);
  h.seconds(1);
  const UiManager* ui = h.live<UiManager>();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->UiADBtn->child(1)->activeSelf()) << "the running face: the progress run pays double";
  EXPECT_EQ(ui->uiText->text, "59 Sec");
}

TEST_F(InGameFlows, TheStoresVideoUnlocksAndChoosesItsBackground) {
  h.seconds(2);
  h.click("HomeCanvas/StoreBtn");
  h.frames(1);
  h.click("StoreCanvas/SafeArea/Panel/Grid/Card3/Theme-3/WatchAdBtn");
  EXPECT_TRUE(pending().isBgVideo);
  watchToTheEnd();
  EXPECT_FALSE(pending().isBgVideo);
  EXPECT_EQ(h.prefs().getString(keys::BackgroundNo), "Theme-3");
  EXPECT_EQ(h.prefs().getString("Theme-3"), "isa");
}

// While a full-screen ad is up, presses meant for the game reach nothing.
TEST_F(InGameFlows, AFullScreenAdTakesEveryPressAndTheBackKey) {
  h.world().loadSceneNow(1);
  h.seconds(2);
  h.click("UiCanvas/SafeArea/UiADBtn");
  h.frames(1);
  const int level = h.prefs().getInt(keys::Level);
  h.back();  // the level screen's back goes home; under the ad it does not
  h.tap();   // the meter stops on any press; under the ad it does not
  h.frames(2);
  EXPECT_EQ(h.world().sceneIndex(), 1);
  EXPECT_EQ(h.prefs().getInt(keys::Level), level);
  EXPECT_TRUE(h.dump()["ads"]["showing"].is_object()) << "the back key does not close a video still running";
}

// Under a full-screen ad the game is paused: the music stands where it was
// (paused, not muted: its switch untouched) and goes on from there after the
// close; the double-score countdown and the arrow stand still with it.
TEST_F(InGameFlows, AnInterstitialPausesTheMusicTheCountdownAndTheArrow) {
  h.world().loadSceneNow(1);
  h.seconds(2);
  game::ADDoubeScoreTimer::timer(h.world()) = 30;
  h.frames(1);
  const eng::RecordingAudio& audio = *h.app().recordingAudio();
  const eng::AudioOutput::Voice music = audio.starts().front().voice;
  ASSERT_EQ(audio.clipName(music), "GameMusic");
  const eng::GameObject& arrow = h.live<game::Rotation>()->gameObject();

  game::AdsCotroller::Instance.get(h.world())->ShowInterstitial();
  h.frames(1);  // the frame that showed it ran; from here the game is covered
  ASSERT_TRUE(h.world().paused());
  const double at = audio.position(music);
  const float timer = game::ADDoubeScoreTimer::timer(h.world());
  const float angle = arrow.angle();
  const double gameTime = h.world().time();
  h.seconds(3);
  EXPECT_TRUE(audio.paused());
  EXPECT_TRUE(audio.isPlaying(music)) << "paused, not stopped";
  EXPECT_EQ(audio.position(music), at);
  EXPECT_EQ(game::ADDoubeScoreTimer::timer(h.world()), timer);
  EXPECT_EQ(h.prefs().getFloat(game::keys::TimerDouble), timer);
  EXPECT_EQ(arrow.angle(), angle);
  EXPECT_EQ(h.world().time(), gameTime);
  EXPECT_EQ(h.prefs().getInt(keys::Music), 1) << "the switch untouched";

  h.click(game::AdOverlay::kClose);
  h.frames(1);
  EXPECT_FALSE(h.world().paused());
  EXPECT_FALSE(audio.paused());
  EXPECT_NEAR(audio.position(music), at + 1.0 / kFps, 1e-9) << "on from where it stood";
  EXPECT_NEAR(game::ADDoubeScoreTimer::timer(h.world()), timer - 1.0f / kFps, 1e-5);
  EXPECT_NE(arrow.angle(), angle) << "the arrow swings on";
}

}  // namespace
