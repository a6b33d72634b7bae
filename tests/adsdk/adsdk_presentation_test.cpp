// Full-screen ads on screen: the countdown, the close, and when the reward
// is reported (once, and never for a video closed early).
#include <gtest/gtest.h>

#include <algorithm>

#include "sdk_harness.h"

namespace {

using adsdk_test::Harness;

// Shows full-screen ads on a stepped clock and checks what is on screen and which reports follow.
// Each test loads an ad, sets its event handlers and calls show(); presentation() then gives the
// on-screen state at once, while event and reward lines need a frame to arrive. Handlers have to
// be set before show() for the opening reports to be caught. The rewarded cases lean on the
// default video length of 5 seconds, and frames of 1/60 s decide on which side of it a check
// falls.
int countOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST(AdPresentation, RewardedCountsDownThenAllowsCloseAndRewardsBeforeTheClose) {
  Harness h;
  adsdk::RewardedAd ad = h.loadRewarded();
  ad.setEvents(h.fullScreenEvents("rewarded"));
  ad.show(h.rewardHandler());

  auto shown = h.sdk.presentation();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->format, adsdk::Format::Rewarded);
  EXPECT_EQ(shown->title, "SAMPLE AD");
  EXPECT_DOUBLE_EQ(shown->secondsLeft, 5.0);
  EXPECT_FALSE(shown->closeAllowed);
  // The opening reports come with the first frame after show(), in this order. Taking them here
  // keeps them out of the later lists.
  EXPECT_EQ(h.frame(), (std::vector<std::string>{"rewarded opened", "rewarded impression", "rewarded paid 35000 USD"}));

  h.run(2.0);
  shown = h.sdk.presentation();
  // 121 frames have passed since show(), the single one above and 120 from run(), which leaves 5 -
  // 121/60, about 2.983 s.
  EXPECT_NEAR(shown->secondsLeft, 5.0 - 2.0 - 1.0 / 60.0, 1e-9);
  EXPECT_FALSE(shown->closeAllowed);

  // 180 more frames make 301, or about 5.017 s: just past the end, so the reward arrives while the
  // ad is still up.
  const auto atEnd = h.run(3.0);
  EXPECT_EQ(atEnd, std::vector<std::string>{"rewarded reward Reward 10"});
  shown = h.sdk.presentation();
  EXPECT_TRUE(shown->closeAllowed);
  EXPECT_TRUE(shown->rewardEarned);
  // Held at zero, although the clock is already about 0.017 s past the end.
  EXPECT_EQ(shown->secondsLeft, 0.0);

  ASSERT_TRUE(h.sdk.closePresentation());
  EXPECT_FALSE(h.sdk.presentation());
  // The exact list shows that closing does not pay the reward a second time.
  EXPECT_EQ(h.run(1.0), std::vector<std::string>{"rewarded closed"});
  EXPECT_EQ(h.sdk.stats().rewarded.rewards, 1);
}

TEST(AdPresentation, ClosedBeforeTheVideoEndsEarnsNothing) {
  // Both reward orders: an early close forfeits the reward either way.
  for (const char* afterClose : {"false", "true"}) {
    SCOPED_TRACE(std::string("rewardAfterClose ") + afterClose);
    Harness h;
    ASSERT_FALSE(h.sdk.setKnob("rewarded.rewardAfterClose", afterClose));
    adsdk::RewardedAd ad = h.loadRewarded();
    ad.setEvents(h.fullScreenEvents("rewarded"));
    ad.show(h.rewardHandler());
    // 294 frames, so 0.1 s of the video is left. closePresentation() still goes through, and the
    // reward is lost.
    h.run(4.9);
    ASSERT_TRUE(h.sdk.closePresentation());
    // Long enough to pass the moment the video would have ended, so a reward left on a timer would
    // show up.
    const auto lines = h.run(10.0);
    EXPECT_EQ(countOf(lines, "rewarded closed"), 1);
    EXPECT_EQ(countOf(lines, "rewarded reward Reward 10"), 0);
    EXPECT_EQ(h.sdk.stats().rewarded.rewards, 0);
    EXPECT_EQ(h.sdk.stats().pending, 0);
  }
}

// A rewarded video may be skipped from its skipAfter until its end (then the
// close control takes over); an interstitial has nothing to skip.
TEST(AdPresentation, ARewardedVideoMayBeSkippedFromAFewSecondsInUntilItHasRun) {
  struct Case {
    const char* skipAfter;
    double at;  // seconds into the video
    bool skippable;
  };
  // With skipAfter 3 the skip is open between 3 s and the end at 5 s: not at 2.9, yes at 3.1 and
  // 4.9, no more at 5.1. 0 opens it at once, and 6 lies beyond the end, so it never opens.
  const Case cases[] = {{"3", 0.0, false}, {"3", 2.9, false}, {"3", 3.1, true},  {"3", 4.9, true},
                        {"3", 5.1, false}, {"0", 0.0, true},  {"6", 4.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("skipAfter ") + c.skipAfter + ", at " + std::to_string(c.at));
    Harness h;
    ASSERT_FALSE(h.sdk.setKnob("rewarded.skipAfter", c.skipAfter));
    adsdk::RewardedAd ad = h.loadRewarded();
    ad.show(h.rewardHandler());
    // Steps the clock without advance(): the presentation is worked out from the current time, not
    // from delivered reports.
    h.clock.step(c.at);
    const auto shown = h.sdk.presentation();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->skipAllowed, c.skippable);
    EXPECT_FALSE(shown->skipAllowed && shown->closeAllowed) << "one control at a time";
  }
  Harness h;
  adsdk::InterstitialAd ad = h.loadInterstitial();
  ad.show();
  // 4 s would be inside the skip window of a rewarded video with skipAfter 3.
  h.clock.step(4.0);
  EXPECT_FALSE(h.sdk.presentation()->skipAllowed);
}

TEST(AdPresentation, RewardOrderFollowsItsKnob) {
  struct Case {
    const char* afterClose;
    std::vector<std::string> tail;  // the last two reports
  };
  for (const Case& c : {Case{"false", {"rewarded reward Reward 10", "rewarded closed"}},
                        Case{"true", {"rewarded closed", "rewarded reward Reward 10"}}}) {
    SCOPED_TRACE(std::string("rewardAfterClose ") + c.afterClose);
    Harness h;
    ASSERT_FALSE(h.sdk.setKnob("rewarded.rewardAfterClose", c.afterClose));
    adsdk::RewardedAd ad = h.loadRewarded();
    ad.setEvents(h.fullScreenEvents("rewarded"));
    ad.show(h.rewardHandler());
    // Closed on the very frame the close button comes up: the order holds.
    while (!h.sdk.presentation()->closeAllowed) h.frame();
    ASSERT_TRUE(h.sdk.closePresentation());
    h.run(1.0);
    // The loop below starts two lines before the end of the log, which is valid only if the log
    // has that many.
    ASSERT_GE(h.log.size(), 2u);
    std::vector<std::string> tail;
    // Drops the frame number in front of each line, since only the order matters here.
    for (auto it = h.log.end() - 2; it != h.log.end(); ++it) tail.push_back(it->substr(it->find(' ') + 1));
    EXPECT_EQ(tail, c.tail);
  }
}

TEST(AdPresentation, InterstitialMayCloseAtOnceAndNeverRewards) {
  Harness h;
  adsdk::InterstitialAd ad = h.loadInterstitial();
  ad.setEvents(h.fullScreenEvents("interstitial"));
  ad.show();
  ASSERT_TRUE(h.sdk.presentation());
  EXPECT_TRUE(h.sdk.presentation()->closeAllowed);
  EXPECT_FALSE(h.sdk.presentation()->rewardEarned);
  // Flushes the opening reports, so that the final list holds just the click and the close.
  h.frame();
  EXPECT_TRUE(h.sdk.clickPresentation());
  EXPECT_TRUE(h.sdk.closePresentation());
  // The ad has already left the screen, so a second close reports false and adds no second
  // "closed" line.
  EXPECT_FALSE(h.sdk.closePresentation());
  EXPECT_EQ(h.run(1.0), (std::vector<std::string>{"interstitial clicked", "interstitial closed"}));
}

TEST(AdPresentation, FailsToOpenWhenTheNetworkSaysOrAnotherAdShows) {
  Harness h;
  ASSERT_FALSE(h.sdk.setKnob("rewarded.showFail", "1"));
  adsdk::RewardedAd rewarded = h.loadRewarded();
  rewarded.setEvents(h.fullScreenEvents("rewarded"));
  rewarded.show(h.rewardHandler());
  EXPECT_FALSE(h.sdk.presentation());
  // A show that fails to open uses the ad up just like one that succeeds.
  EXPECT_FALSE(rewarded.canShow());
  const std::string failed = "rewarded failed to open " + std::to_string(static_cast<int>(adsdk::ErrorCode::FailedToOpen));
  // Six seconds outlast the 5 s video, so this also shows that no opening, reward or close follows
  // the failure.
  EXPECT_EQ(h.run(6.0), std::vector<std::string>{failed});

  adsdk::InterstitialAd first = h.loadInterstitial();
  adsdk::InterstitialAd second = h.loadInterstitial();
  // Only the second ad gets handlers, and its own prefix ties the failure line to it.
  second.setEvents(h.fullScreenEvents("second"));
  first.show();
  second.show();
  EXPECT_EQ(h.sdk.presentation()->unit, "unit/interstitial");
  const std::string busy = "second failed to open " + std::to_string(static_cast<int>(adsdk::ErrorCode::AnotherAdShowing));
  EXPECT_EQ(countOf(h.run(0.1), busy), 1);
}

TEST(AdPresentation, DestroyedWhileOnScreenStillEndsAndPaysTheReward) {
  // The game reloads its rewarded slot shortly after the reward, while the
  // video may still be up; with the reward after the close, the reward must
  // survive the ad it came from.
  Harness h;
  ASSERT_FALSE(h.sdk.setKnob("rewarded.rewardAfterClose", "true"));
  adsdk::RewardedAd ad = h.loadRewarded();
  ad.setEvents(h.fullScreenEvents("rewarded"));
  ad.show(h.rewardHandler());
  h.frame();
  // Drops the ad's event handlers but neither the presentation nor the reward handler, which was
  // given to show().
  ad.destroy();
  // 300 frames on top of the one above come to about 5.017 s, enough for the close to be allowed.
  h.run(5.0);
  ASSERT_TRUE(h.sdk.presentation());
  EXPECT_TRUE(h.sdk.presentation()->closeAllowed);
  ASSERT_TRUE(h.sdk.closePresentation());
  const auto lines = h.run(1.0);
  EXPECT_EQ(lines, std::vector<std::string>{"rewarded reward Reward 10"});  // no closed: its events went with it
}

}  // namespace
