// When reports reach the app: only inside advance(), from the SDK's thread,
// on the same frame in every run with the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "sdk_harness.h"

namespace {

using adsdk_test::Harness;

// A session touching every kind of report, on a network that fails often so
// the generator decides a lot: initialise, a banner, loads, shows, closes.
std::vector<std::string> playSession(std::uint64_t seed) {
  auto flaky = std::get<adsdk::Profile>(adsdk::Profile::named("flaky"));
  Harness h(seed, flaky);
  h.sdk.initialize([&h](const adsdk::InitStatus&) { h.inbox.post("initialized"); });
  adsdk::BannerView banner = h.sdk.createBanner("unit/banner", adsdk::AdSize::smartBanner(), adsdk::AdPosition::Bottom);
  banner.setEvents(h.bannerEvents());
  banner.load({});
  for (int round = 0; round < 6; ++round) {
    h.sdk.loadInterstitial("unit/interstitial", {{"velto-quarn-sample"}},
                           [&h](adsdk::InterstitialAd ad, std::optional<adsdk::AdError> error) {
                             h.inbox.post(error ? "interstitial failed " + error->text() : "interstitial loaded");
                             if (!error) {
                               ad.setEvents(h.fullScreenEvents("interstitial"));
                               ad.show();
                             }
                           });
    h.sdk.loadRewarded("unit/rewarded", {}, [&h](adsdk::RewardedAd ad, std::optional<adsdk::AdError> error) {
      h.inbox.post(error ? "rewarded failed " + error->text() : "rewarded loaded");
      if (!error) ad.setEvents(h.fullScreenEvents("rewarded"));
    });
    h.run(4.0);
    h.sdk.closePresentation();
    h.run(2.0);
  }
  return h.log;
}

TEST(AdReports, SameSeedSameFrames) {
  const auto first = playSession(7);
  const auto second = playSession(7);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  // The generator does decide: another seed plays another session.
  EXPECT_NE(first, playSession(8));
}

TEST(AdReports, DeliveredOnlyByAdvanceAndFromTheSdkThread) {
  Harness h;
  h.sdk.setKnob("rewarded.latencyMin", "0.5").reset();
  h.sdk.setKnob("rewarded.latencyMax", "0.5").reset();
  std::atomic<int> completions = 0;
  h.sdk.loadRewarded("unit/rewarded", {}, [&](adsdk::RewardedAd, std::optional<adsdk::AdError>) {
    ++completions;
    h.inbox.post("loaded");
  });

  // Past its due time, but nobody has called advance(): nothing is posted.
  h.clock.step(1.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(h.sdk.stats().pending, 1);

  // advance() returns only once the report is posted.
  EXPECT_EQ(h.sdk.advance(), 1u);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(h.inbox.drain(), std::vector<std::string>{"loaded"});
  EXPECT_EQ(h.inbox.postedOnFrameThread(), 0);
}

TEST(AdReports, ArriveOnTheFrameTheirLatencyEnds) {
  Harness h;
  h.sdk.setKnob("interstitial.latencyMin", "0.5").reset();
  h.sdk.setKnob("interstitial.latencyMax", "0.5").reset();
  h.sdk.loadInterstitial("unit/interstitial", {}, [&h](adsdk::InterstitialAd, std::optional<adsdk::AdError>) {
    h.inbox.post("loaded");
  });
  h.run(1.0);
  // 0.5 s at 60 frames a second: the first frame whose time reaches it is
  // frame 30, give or take the rounding of 30 sixtieths.
  ASSERT_EQ(h.log.size(), 1u);
  const int frame = std::stoi(h.log[0]);
  EXPECT_GE(frame, 30);
  EXPECT_LE(frame, 31);
}

TEST(AdReports, HandlersMayCallBackIntoTheSdk) {
  // A handler that loads again from the SDK's thread neither deadlocks nor
  // reads the app's clock there; its load is timed from the delivered time.
  Harness h;
  h.sdk.setKnob("rewarded.latencyMin", "0").reset();
  h.sdk.setKnob("rewarded.latencyMax", "0").reset();
  auto count = std::make_shared<std::atomic<int>>(0);
  std::function<void(adsdk::RewardedAd, std::optional<adsdk::AdError>)> again;
  again = [&](adsdk::RewardedAd ad, std::optional<adsdk::AdError>) {
    ad.destroy();
    if (++*count < 5) h.sdk.loadRewarded("unit/rewarded", {}, again);
    EXPECT_EQ(h.sdk.advance(), 0u);  // a nested advance is refused, not a deadlock
  };
  h.sdk.loadRewarded("unit/rewarded", {}, again);
  h.frame();
  // Zero latency: every reload is due within the same pass.
  EXPECT_EQ(*count, 5);
}

TEST(AdReports, HandlesStaySafeAfterDestroyAndAfterTheSdk) {
  adsdk::BannerView banner;
  adsdk::RewardedAd rewarded;
  {
    Harness h;
    banner = h.sdk.createBanner("unit/banner", adsdk::AdSize::smartBanner(), adsdk::AdPosition::Bottom);
    banner.setEvents(h.bannerEvents());
    banner.load({});
    banner.destroy();
    h.run(2.0);
    EXPECT_TRUE(h.log.empty()) << "a destroyed banner still reported: " << h.log.front();
    EXPECT_FALSE(banner.exists());
    EXPECT_FALSE(banner.state().has_value());
    banner.show();
    banner.destroy();
    rewarded = h.loadRewarded();
    EXPECT_TRUE(rewarded.canShow());
  }
  // The SDK is gone: every call is a no-op, every query says none.
  EXPECT_FALSE(rewarded.exists());
  EXPECT_FALSE(rewarded.canShow());
  rewarded.show({});
  rewarded.destroy();
  EXPECT_FALSE(rewarded.responseInfo().has_value());
  banner.load({});
}

}  // namespace
