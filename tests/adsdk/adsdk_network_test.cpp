// What loads come back with, by the network's knobs, and the banner's life.
#include <gtest/gtest.h>

#include <algorithm>

#include "sdk_harness.h"

namespace {

using adsdk::ErrorCode;
using adsdk_test::Harness;

// Runs loads and banner calls against the SDK inside the harness's pretend frame loop and checks
// what comes back. The parameterised suite turns knobs, loads one ad of each format and compares
// the reports with one expected outcome. The single tests then cover the fill draw, the one-show
// rule and a banner's states. Reports come from the SDK's thread through the harness inbox and
// turn up when a frame runs, while stats, states and canShow() are read directly between frames.
// Knobs must therefore be set before the load they are meant to shape.
struct LoadCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> knobs;
  std::string unit;
  std::optional<ErrorCode> expected;  // none: filled
};

class LoadOutcome : public testing::TestWithParam<LoadCase> {};

// One load per format runs under the case's knobs, and all three must end the same way. The
// callbacks post to the inbox instead of asserting, because they run on the SDK's thread.
TEST_P(LoadOutcome, EveryFormatAnswersAsTheNetworkSays) {
  const LoadCase& c = GetParam();
  Harness h;
  // setKnob() returns an error when it refuses, so a mistyped knob in the table stops the case
  // here instead of testing the default network.
  for (const auto& [key, value] : c.knobs) ASSERT_FALSE(h.sdk.setKnob(key, value)) << key;

  std::vector<std::string> outcomes;
  // Spells out the two broken combinations as well: an ad together with an error gives "ad and
  // error N", which can match no expected line.
  auto line = [](std::optional<adsdk::AdError> error, bool gotAd) {
    if (error) return std::string(gotAd ? "ad and " : "") + "error " + std::to_string(static_cast<int>(error->code));
    return std::string(gotAd ? "ad" : "neither ad nor error");
  };
  h.sdk.loadInterstitial(c.unit, {}, [&](adsdk::InterstitialAd ad, std::optional<adsdk::AdError> error) {
    h.inbox.post("interstitial " + line(error, ad.exists()));
  });
  h.sdk.loadRewarded(c.unit, {}, [&](adsdk::RewardedAd ad, std::optional<adsdk::AdError> error) {
    h.inbox.post("rewarded " + line(error, ad.exists()));
  });
  auto banner = h.sdk.createBanner(c.unit, adsdk::AdSize::smartBanner(), adsdk::AdPosition::Bottom);
  adsdk::BannerEvents events;
  events.loaded = [&] { h.inbox.post("banner ad"); };
  events.failedToLoad = [&](const adsdk::AdError& error) {
    h.inbox.post("banner error " + std::to_string(static_cast<int>(error.code)));
  };
  banner.setEvents(events);
  banner.load({});
  // 120 frames, well beyond the default latencyMax of 0.8 s, so the loads have ended before
  // anything is compared.
  h.run(2.0);

  const std::string want = c.expected ? "error " + std::to_string(static_cast<int>(*c.expected)) : "ad";
  std::vector<std::string> got = h.inbox.drain();
  // run() has already drained the inbox into the log, where lines carry a frame number: "31 banner
  // ad" is cut back to "banner ad".
  for (const auto& l : h.log) got.push_back(l.substr(l.find(' ') + 1));
  // Each format draws its own latency, so arrival order is not part of the check. Sorted, the
  // lines match the alphabetical list below.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"banner " + want, "interstitial " + want, "rewarded " + want}));

  const adsdk::Stats stats = h.sdk.stats();
  for (const adsdk::FormatStats& f : {stats.banner, stats.interstitial, stats.rewarded}) {
    EXPECT_EQ(f.loads, 1);
    // Exactly one of the two may count the load; a load counted as both, or as neither, fails
    // here.
    EXPECT_EQ(f.filled + f.failed, 1);
  }
  // A filled banner goes on screen without a show() call, hence "shown" and not merely loaded.
  EXPECT_EQ(stats.bannerView.state, c.expected ? "failed" : "shown");
}

using KnobList = std::vector<std::pair<std::string, std::string>>;

// The same knob turned for all three formats, then any more knobs.
KnobList forAll(const std::string& knob, const std::string& value, KnobList more = {}) {
  KnobList out;
  // forAll("fill", "0") gives banner.fill, interstitial.fill and rewarded.fill, each "0".
  for (const char* format : {"banner", "interstitial", "rewarded"}) out.emplace_back(std::string(format) + "." + knob, value);
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

// The failure knob picks the error of a load that is not filled, so those cases set fill to 0 as
// well. Case names become part of the test names, where GoogleTest accepts letters, digits and
// underscores: "no_fill", not "no-fill".
INSTANTIATE_TEST_SUITE_P(
    Knobs, LoadOutcome,
    testing::Values(LoadCase{"fill", {}, "unit/a", std::nullopt},
                    LoadCase{"no_fill", forAll("fill", "0"), "unit/a", ErrorCode::NoFill},
                    LoadCase{"network", forAll("fill", "0", forAll("failure", "network")), "unit/a",
                             ErrorCode::NetworkError},
                    LoadCase{"invalid", forAll("fill", "0", forAll("failure", "invalid-request")), "unit/a",
                             ErrorCode::InvalidRequest},
                    // Offline wins over a full fill rate.
                    LoadCase{"offline", {{"offline", "true"}}, "unit/a", ErrorCode::NetworkError},
                    // An empty unit is the app's mistake whatever the network does.
                    LoadCase{"empty_unit", {}, "", ErrorCode::InvalidRequest}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST(AdNetwork, FillRateIsDrawnPerLoad) {
  Harness h(3);
  ASSERT_FALSE(h.sdk.setKnob("interstitial.fill", "0.5"));
  // Atomic because the callbacks count on the SDK's thread while the test reads on its own.
  std::atomic<int> filled = 0, failed = 0;
  for (int i = 0; i < 400; ++i) {
    h.sdk.loadInterstitial("unit/i", {}, [&](adsdk::InterstitialAd ad, std::optional<adsdk::AdError> error) {
      (error ? failed : filled)++;
      ad.destroy();
    });
  }
  h.run(1.0);
  EXPECT_EQ(filled + failed, 400);
  // At a rate of 0.5, 200 of 400 are expected with a standard deviation of 10, so 140 lies six
  // deviations below. A single draw shared by all loads would give 0 or 400.
  EXPECT_GT(filled, 140);
  EXPECT_GT(failed, 140);
}

TEST(AdNetwork, CanShowOnlyUntilTheFirstShowRequest) {
  Harness h;
  adsdk::InterstitialAd ad = h.loadInterstitial();
  ad.setEvents(h.fullScreenEvents("interstitial"));
  ASSERT_TRUE(ad.responseInfo().has_value());
  EXPECT_NE(ad.responseInfo()->text().find("ResponseId: "), std::string::npos);
  EXPECT_TRUE(ad.canShow());
  ad.show();
  // The ad is used up by the request itself; no frame has run yet.
  EXPECT_FALSE(ad.canShow());
  // The first ad has to leave the screen, or the second show could fail because another ad is
  // showing instead of because this one is used.
  ASSERT_TRUE(h.sdk.closePresentation());
  // A second show of the same ad fails to open; it never opens twice.
  ad.show();
  h.frame();
  const auto stats = h.sdk.stats();
  // shows counts requests, including the one that failed: 2 = 1 opened + 1 failed to open.
  EXPECT_EQ(stats.interstitial.shows, 2);
  EXPECT_EQ(stats.interstitial.opened, 1);
  EXPECT_EQ(stats.interstitial.failedToOpen, 1);
  EXPECT_EQ(h.log.back(), std::to_string(h.frameIndex) + " interstitial failed to open " +
                              std::to_string(static_cast<int>(ErrorCode::AdAlreadyUsed)));
}

TEST(AdBanner, LoadsShowsItselfAndFollowsItsCalls) {
  Harness h;
  auto banner = h.sdk.createBanner("unit/banner", adsdk::AdSize::smartBanner(), adsdk::AdPosition::Bottom);
  banner.setEvents(h.bannerEvents());
  EXPECT_EQ(banner.state(), adsdk::BannerState::Idle);
  EXPECT_TRUE(banner.size()->fullWidth());
  banner.load({});
  EXPECT_EQ(banner.state(), adsdk::BannerState::Loading);
  EXPECT_EQ(h.sdk.stats().bannerView.state, "loading");
  // Empty while loading: a position is reported only once the banner is on screen.
  EXPECT_EQ(h.sdk.bannerShownAt(), std::nullopt);
  const auto lines = h.run(2.0);
  EXPECT_EQ(lines, (std::vector<std::string>{"banner loaded", "banner impression", "banner paid 1200"}));
  EXPECT_EQ(banner.state(), adsdk::BannerState::Shown);
  EXPECT_EQ(h.sdk.bannerShownAt(), adsdk::AdPosition::Bottom);
  EXPECT_TRUE(banner.responseInfo().has_value());

  banner.hide();
  // Moving a hidden banner is remembered, and the later show() brings it up at the top.
  banner.setPosition(adsdk::AdPosition::Top);
  auto stats = h.sdk.stats().bannerView;
  EXPECT_EQ(stats.state, "hidden");
  EXPECT_EQ(stats.position, adsdk::AdPosition::Top);
  EXPECT_EQ(stats.unit, "unit/banner");
  EXPECT_EQ(h.sdk.bannerShownAt(), std::nullopt);
  banner.show();
  EXPECT_EQ(h.sdk.bannerShownAt(), adsdk::AdPosition::Top);
  banner.hide();
  // Showing it again does not count the same creative's impression twice.
  banner.show();
  banner.click();
  // The exact list also proves that the two extra shows brought no second impression or payment.
  EXPECT_EQ(h.run(0.1), (std::vector<std::string>{"banner clicked", "banner opened", "banner closed"}));
  EXPECT_EQ(h.sdk.stats().banner.impressions, 1);
}

TEST(AdBanner, HiddenWhileLoadingCountsItsImpressionWhenShown) {
  Harness h;
  auto banner = h.sdk.createBanner("unit/banner", adsdk::AdSize::smartBanner(), adsdk::AdPosition::Bottom);
  banner.setEvents(h.bannerEvents());
  // Hiding before the load must outlast it: the ad arrives, but the impression and its payment
  // wait for show().
  banner.hide();
  banner.load({});
  EXPECT_EQ(h.run(2.0), std::vector<std::string>{"banner loaded"});
  EXPECT_EQ(banner.state(), adsdk::BannerState::Hidden);
  banner.show();
  EXPECT_EQ(h.run(0.1), (std::vector<std::string>{"banner impression", "banner paid 1200"}));
}

TEST(AdBanner, ANewerLoadSupersedesOneStillRunning) {
  Harness h;
  auto banner = h.sdk.createBanner("unit/banner", adsdk::AdSize::smartBanner(), adsdk::AdPosition::Bottom);
  banner.setEvents(h.bannerEvents());
  // The first load is made to fail and the second to fill, so a report from the superseded one
  // would be visible among the lines.
  ASSERT_FALSE(h.sdk.setKnob("banner.fill", "0"));
  banner.load({});
  ASSERT_FALSE(h.sdk.setKnob("banner.fill", "1"));
  banner.load({});
  const auto lines = h.run(2.0);
  EXPECT_EQ(lines.front(), "banner loaded");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "banner failed 3"), 0);
  EXPECT_EQ(banner.state(), adsdk::BannerState::Shown);
}

TEST(AdBanner, StatsFollowTheNewestLiveView) {
  Harness h;
  auto first = h.sdk.createBanner("unit/first", adsdk::AdSize::smartBanner(), adsdk::AdPosition::Bottom);
  auto second = h.sdk.createBanner("unit/second", adsdk::AdSize::smartBanner(), adsdk::AdPosition::Top);
  // With the older view gone, the stats must still describe the second one and count it alone.
  first.destroy();
  auto stats = h.sdk.stats().bannerView;
  EXPECT_EQ(stats.unit, "unit/second");
  EXPECT_EQ(stats.views, 1);
  second.destroy();
  stats = h.sdk.stats().bannerView;
  EXPECT_EQ(stats.state, "none");
  EXPECT_EQ(stats.views, 0);
}

}  // namespace
