// The ad service on the real game, headless, over the network stand-in: the
// load and reload rules, the one-banner rule, the rewarded callback's exactly
// once, the pending flags on a failed opening, the copy that touches nothing,
// and the hand-over of the network's reports to the frame thread under load.
#include <gtest/gtest.h>

#include <adsdk/sdk.h>

#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/services/ad_network.h"
#include "game/services/ad_overlay.h"
#include "game/services/ads_cotroller.h"
#include "game/services/pending_rewards.h"
#include "tests/kit/game_harness.h"

namespace {

using game::AdsCotroller;
using kit::GameHarness;
using kit::HarnessOptions;

constexpr int kFps = 60;

class AdService : public ::testing::Test {
 protected:
  game::PendingRewards& pending() { return game::pendingRewards(h->world()); }
  static HarnessOptions on(const char* profile, std::uint64_t seed = 1) {
    HarnessOptions o;
    o.ads = profile;
    o.seed = seed;
    return o;
  }
  void start(HarnessOptions options = {}) {
    h = std::make_unique<GameHarness>(options);
    h->seconds(2);  // the first loads have completed
  }
  AdsCotroller& ads() { return *AdsCotroller::Instance.get(h->world()); }
  adsdk::Sdk& network() { return h->app().ads(); }
  void knob(const char* key, const char* value) { ASSERT_FALSE(network().setKnob(key, value)) << key; }
  int lines(const std::string& text) { return h->logLines(text); }
  adsdk::Stats stats() { return network().stats(); }
  bool closeUp() {
    const eng::GameObject* close = h->find(game::AdOverlay::kClose);
    return close != nullptr && close->activeInHierarchy();
  }

  std::unique_ptr<GameHarness> h;
};

TEST_F(AdService, TestModeLoadsTheSampleUnitsAndLiveModeTheScenesOwn) {
  start();
  EXPECT_TRUE(ads().isTest) << "the home scene runs the network's samples";
  EXPECT_EQ(stats().bannerView.unit, AdsCotroller::kTestBannerUnit);
  ads().ShowInterstitial();
  ASSERT_TRUE(network().presentation());
  EXPECT_EQ(network().presentation()->unit, AdsCotroller::kTestInterstitialUnit);
  network().closePresentation();
  h->seconds(2);

  ads().isTest = false;  // chosen afresh at every load
  ads().RequestBanner();
  EXPECT_EQ(stats().bannerView.unit, ads().bannerId);
  ads().ShowInterstitial();  // the one loaded in test mode
  network().closePresentation();
  h->seconds(2);  // the replacement loads with the scene's own unit
  ads().ShowInterstitial();
  ASSERT_TRUE(network().presentation());
  EXPECT_EQ(network().presentation()->unit, ads().intersistialId);
}

TEST_F(AdService, TheHomeScenesCopyTouchesNothingAndTheFirstServiceCarriesOn) {
  start();
  AdsCotroller* first = &ads();
  const adsdk::Stats before = stats();
  const int interstitialLoads = lines("Loading the interstitial ad.");
  h->world().loadSceneNow(1);
  h->seconds(1);
  h->world().loadSceneNow(0);  // the home scene again, with its own copy
  h->seconds(2);
  EXPECT_EQ(AdsCotroller::Instance.get(h->world()), first);
  int services = 0;
  for (const eng::Component* c : h->world().componentsOfType(typeid(AdsCotroller)))
    if (!c->isDestroying()) ++services;
  EXPECT_EQ(services, 1);
  // Only the screens asked for banners (the level screen, then home again).
  EXPECT_EQ(stats().banner.loads, before.banner.loads + 2);
  EXPECT_EQ(stats().interstitial.loads, before.interstitial.loads);
  EXPECT_EQ(stats().rewarded.loads, before.rewarded.loads);
  EXPECT_EQ(lines("Loading the interstitial ad."), interstitialLoads);
  EXPECT_TRUE(ads().IsVideoAvailable()) << "the stored rewarded ad is untouched";
  EXPECT_EQ(stats().bannerView.views, 1);
}

TEST_F(AdService, TwoBannerRequestsLeaveOneViewAtTheBottom) {
  start();
  ads().RequestBanner();
  ads().RequestBanner();
  EXPECT_EQ(stats().bannerView.views, 1);
  h->seconds(1);
  EXPECT_EQ(stats().bannerView.views, 1);
  EXPECT_EQ(stats().bannerView.state, "shown");
  EXPECT_EQ(stats().bannerView.position, adsdk::AdPosition::Bottom);
  const eng::GameObject* strip = h->find("AdOverlay/Banner");
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->activeInHierarchy());
  EXPECT_LT(strip->position().y, -4) << "across the bottom of the frame";
}

TEST_F(AdService, ABannerThatKeepsFailingIsAskedForAgainEveryHalfSecond) {
  start();
  knob("banner.fill", "0");
  knob("banner.latencyMin", "0");
  knob("banner.latencyMax", "0");
  ads().RequestBanner();
  const int loadsBefore = stats().banner.loads;
  h->seconds(5);
  const int asked = stats().banner.loads - loadsBefore;
  // A failure a frame after each load, then 0.5 s: one load per 0.5 s and a frame or two.
  EXPECT_GE(asked, 8);
  EXPECT_LE(asked, 11);
  EXPECT_EQ(stats().bannerView.views, 1) << "each attempt replaces the view";
  int failures = 0;
  for (const auto& line : h->world().log().lines())
    if (line.level == eng::LogLevel::Error && line.text.starts_with("Banner view failed to load an ad with error : Code: "))
      ++failures;
  EXPECT_GE(failures, asked - 1) << "each failure an error line with the network's error";
  EXPECT_FALSE(h->find("AdOverlay/Banner")->activeInHierarchy());
}

TEST_F(AdService, AShownInterstitialCannotBeShownAgainAndItsCloseLoadsTheNext) {
  start();
  ads().ShowInterstitial();
  EXPECT_EQ(lines("Showing interstitial ad."), 1);
  const int loads = lines("Loading the interstitial ad.");
  h->frames(1);
  EXPECT_TRUE(closeUp()) << "an interstitial may be closed at once";
  h->click(game::AdOverlay::kClose);
  h->frames(1);
  EXPECT_EQ(lines("Interstitial ad full screen content closed."), 1);
  EXPECT_EQ(lines("Loading the interstitial ad."), loads + 1) << "the close loads the next at once";
  EXPECT_FALSE(network().presentation());

  // The replacement is still loading: the used ad is not shown twice.
  ads().ShowInterstitial();
  EXPECT_EQ(lines("Showing interstitial ad."), 1);
  EXPECT_EQ(lines("Interstitial ad is not ready yet."), 1);
  EXPECT_FALSE(network().presentation());
  h->frames(5);
  EXPECT_EQ(lines("Loading the interstitial ad."), loads + 1);
  h->frames(2);  // 0.1 s later the not-ready path's load starts
  EXPECT_EQ(lines("Loading the interstitial ad."), loads + 2);
}

TEST_F(AdService, ARewardedVideoClosedEarlyPaysNothingAndLoadsNothing) {
  start();
  int paid = 0;
  ads().ShowVideoReward([&] { ++paid; });
  h->seconds(1);
  EXPECT_FALSE(closeUp()) << "the close control waits for the video";
  const int loads = lines("Loading the rewarded ad.");
  ASSERT_TRUE(network().closePresentation());  // the player backs out
  h->seconds(3);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(lines("Loading the rewarded ad."), loads) << "no load follows a close";
  ads().ShowVideoReward([&] { ++paid; });
  EXPECT_EQ(lines("VIDEO IS NOT READY"), 1);
  h->seconds(2);
  EXPECT_EQ(lines("Loading the rewarded ad."), loads + 1);
  EXPECT_EQ(paid, 0);
}

TEST_F(AdService, AVideoWatchedToItsEndLogsSchedulesTheLoadThenPaysOnce) {
  start();
  int paid = 0;
  bool loggedFirst = false, loadScheduled = false;
  ads().ShowVideoReward([&] {
    ++paid;
    loggedFirst = lines("Reward Video Completed") == 1 && lines("Show Reward Ad Video") == 1;
    loadScheduled = ads().isInvoking("LoadRewardVideo");
  });
  EXPECT_FALSE(ads().IsVideoAvailable()) << "used from the show request on";
  const int loads = lines("Loading the rewarded ad.");
  for (int f = 0; f < 8 * kFps && !closeUp(); ++f) h->frames(1);
  ASSERT_TRUE(closeUp()) << "the close control comes once the video has run";
  // The game is paused under the video: the reward waits for its close.
  h->frames(kFps);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(lines("Rewarded ad rewarded the user. Type: Reward, amount: 10."), 0);
  h->click(game::AdOverlay::kClose);
  h->frames(1);
  EXPECT_EQ(paid, 1) << "on the first frame after the close";
  EXPECT_TRUE(loggedFirst);
  EXPECT_TRUE(loadScheduled);
  EXPECT_EQ(lines("Rewarded ad rewarded the user. Type: Reward, amount: 10."), 1);
  h->seconds(1);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(lines("Loading the rewarded ad."), loads + 1) << "0.5 s after the reward";
  EXPECT_EQ(lines("Rewarded ad full screen content closed."), 1);
}

TEST_F(AdService, AVideoThatFailsToOpenLoadsAtOnceAndClearsEveryPendingReward) {
  start();
  knob("rewarded.showFail", "1");
  pending().isShoe5xvideo = true;
  pending().isminvideo = true;
  pending().isBgVideo = true;
  int paid = 0;
  const int loads = lines("Loading the rewarded ad.");
  ads().ShowVideoReward([&] { ++paid; });
  h->frames(2);
  EXPECT_EQ(stats().rewarded.failedToOpen, 1);
  EXPECT_EQ(lines("Loading the rewarded ad."), loads + 1);
  EXPECT_FALSE(pending().isShoe5xvideo);
  EXPECT_FALSE(pending().isminvideo);
  EXPECT_FALSE(pending().isBgVideo);
  h->seconds(8);
  EXPECT_EQ(paid, 0);
}

TEST_F(AdService, AVideoRequestWithNothingReadyDropsItsCallbackForGood) {
  start(on("no-fill"));
  int paid = 0;
  EXPECT_FALSE(ads().IsVideoAvailable());
  ads().ShowVideoReward([&] { ++paid; });
  EXPECT_EQ(lines("Show Reward Ad Video"), 1);
  EXPECT_EQ(lines("VIDEO IS NOT READY"), 1);
  knob("rewarded.fill", "1");
  h->seconds(3);  // the scheduled load completes with an ad
  EXPECT_TRUE(ads().IsVideoAvailable());
  h->seconds(10);
  EXPECT_EQ(paid, 0);
  EXPECT_FALSE(network().presentation()) << "a later load shows nothing by itself";
}

// Reports posted from another thread while the frames run: each runs once,
// on the frame thread, none lost. Under the tsan preset: no race.
TEST_F(AdService, AStormOfReportsFromAnotherThreadIsRunOnceEachOnTheFrameThread) {
  start();
  game::AdReports* reports = game::adNetwork(h->world());
  ASSERT_NE(reports, nullptr);
  constexpr int kReports = 100'000;
  std::vector<int> runs(kReports, 0);  // touched on the frame thread only
  const std::thread::id frameThread = std::this_thread::get_id();
  std::atomic<int> offThread{0};
  std::atomic<bool> done{false};
  std::thread network([&, mailbox = reports->mailbox()] {
    std::mt19937 draw(7);
    for (int i = 0; i < kReports; ++i) {
      mailbox->post([&, i] {
        if (std::this_thread::get_id() != frameThread) offThread.fetch_add(1);
        ++runs[i];
      });
      if (draw() % 64 == 0) std::this_thread::yield();
    }
    done = true;
  });
  while (!done) h->frames(1);
  network.join();
  h->frames(1);
  EXPECT_EQ(offThread.load(), 0);
  int once = 0;
  for (int r : runs) once += r == 1 ? 1 : 0;
  EXPECT_EQ(once, kReports);
}

// Many shows on a flaky network, the close pressed as soon as it is up:
// every reward the network reports is paid exactly once.
TEST_F(AdService, EveryRewardTheNetworkReportsIsPaidExactlyOnce) {
  start(on("flaky", 11));
  knob("rewarded.video", "0.2");
  int paid = 0;
  for (int round = 0; round < 60; ++round) {
    ads().ShowVideoReward([&] { ++paid; });
    for (int f = 0; f < kFps && network().presentation(); ++f) {
      h->frames(1);
      if (closeUp()) h->click(game::AdOverlay::kClose);
    }
    h->seconds(1.5);
  }
  EXPECT_GT(stats().rewarded.rewards, 5) << "the flaky network still pays some";
  EXPECT_EQ(paid, stats().rewarded.rewards);
}

}  // namespace
