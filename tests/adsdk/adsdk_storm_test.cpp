// A storm of random calls against the SDK while another thread consumes what
// its thread reports: nothing lost, nothing doubled, every reward once.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <random>
#include <variant>

#include "sdk_harness.h"

namespace {

// What the SDK's handlers hand over, tagged by the call that caused it.
struct LoadDone {
  int tag;
  bool rewarded;
  bool filled;
};
struct RewardGot {
  int showTag;
};
using Note = std::variant<LoadDone, RewardGot>;

// A queue that a consumer thread drains while the SDK's thread fills it.
class Tally {
 public:
  // Called from the SDK's thread. The lock is released before the notify, so the woken consumer
  // does not run straight into a held mutex.
  void post(Note note) {
    {
      const std::lock_guard guard(mutex_);
      queue_.push_back(note);
    }
    ready_.notify_one();
  }
  // Runs on the consumer thread until finish(). The queue is emptied before done_ is looked at, so
  // notes posted before finish() are still counted.
  void consume() {
    std::unique_lock lock(mutex_);
    for (;;) {
      // The condition is tested before sleeping and after each wake-up, so a notify that came
      // early or a spurious wake-up does no harm.
      ready_.wait(lock, [&] { return !queue_.empty() || done_; });
      while (!queue_.empty()) {
        const Note note = queue_.front();
        queue_.pop_front();
        if (const auto* load = std::get_if<LoadDone>(&note)) ++loads[load->tag];
        // The map entry is made by the first reward, so a tag without one stays absent and a
        // doubled reward shows as 2.
        if (const auto* reward = std::get_if<RewardGot>(&note)) ++rewards[reward->showTag];
      }
      if (done_) return;
    }
  }
  // done_ is set under the mutex, so it cannot change between the consumer's test and its going to
  // sleep, which would lose the wake-up.
  void finish() {
    {
      const std::lock_guard guard(mutex_);
      done_ = true;
    }
    ready_.notify_one();
  }

  // The consumer writes both maps, so the test may read them only after joining it.
  std::map<int, int> loads;    // load tag -> completions
  std::map<int, int> rewards;  // show tag -> rewards

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Note> queue_;
  bool done_ = false;
};

// One thread makes random calls while the SDK's thread reports to the consumer. At the end three
// separate accounts have to agree: what the driver expected, the SDK's own stats, and what the
// consumer counted.
TEST(AdStorm, RandomOperationsLoseNoReportAndRewardEachEarnedShowOnce) {
  constexpr int kOperations = 100'000;
  auto flaky = std::get<adsdk::Profile>(adsdk::Profile::named("flaky"));
  adsdk::ManualClock clock;
  Tally tally;
  std::thread consumer([&] { tally.consume(); });

  // Ads handed back by load completions, taken up by the driving thread
  // after each advance() as the game does.
  std::mutex handed;
  std::vector<adsdk::InterstitialAd> newInterstitials;
  std::vector<adsdk::RewardedAd> newRewarded;

  // Every show attempt gets an entry at 0, failed ones too, so a reward for a show that never
  // opened is caught.
  std::map<int, int> expectedRewards;  // show tag -> 0 or 1
  int loadsAsked = 0;
  long long events = 0;
  std::atomic<long long> eventsSeen = 0;
  {
    // Declared inside its own block and after everything its handlers touch, so the SDK is gone
    // before the tally is finished and before those objects are destroyed.
    adsdk::Sdk sdk(clock, adsdk::SdkOptions{99, flaky});
    std::mt19937 draw(12345);
    // Gives 0 to n - 1. n must not be zero, which is why callers test for an empty list first.
    auto pick = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
    std::vector<adsdk::InterstitialAd> interstitials;
    std::vector<adsdk::RewardedAd> rewarded;
    std::vector<adsdk::BannerView> banners;
    int nextShowTag = 0;
    std::optional<int> showingTag;  // the rewarded show on screen, if any

    adsdk::FullScreenEvents counting;
    counting.paid = [&](const adsdk::AdValue&) { ++eventsSeen; };
    counting.impression = [&] { ++eventsSeen; };
    counting.opened = [&] { ++eventsSeen; };
    counting.closed = [&] { ++eventsSeen; };
    counting.clicked = [&] { ++eventsSeen; };
    counting.failedToOpen = [&](const adsdk::AdError&) { ++eventsSeen; };

    // Whether the reward was earned has to be read before the close, since nothing is on screen to
    // ask afterwards.
    auto closeShowing = [&] {
      const auto shown = sdk.presentation();
      if (!shown) return;
      if (showingTag) expectedRewards[*showingTag] = shown->rewardEarned ? 1 : 0;
      showingTag.reset();
      ASSERT_TRUE(sdk.closePresentation());
    };

    // A load's completion: tallied by the consumer, its ad handed to the driver.
    auto handOver = [&](auto& into, bool isRewarded) {
      // Numbered when the load is asked for, so each completion can be traced to its call. Loads
      // that fail are tallied too.
      const int tag = loadsAsked++;
      return [&, tag, isRewarded](auto ad, std::optional<adsdk::AdError> error) {
        tally.post(LoadDone{tag, isRewarded, !error});
        if (!error) {
          const std::lock_guard guard(handed);
          into.push_back(ad);
        }
      };
    };

    for (int op = 0; op < kOperations; ++op) {
      // Nine of the twelve draws have their own case; 9, 10 and 11 fall to the default, so about a
      // quarter of the operations advance the clock.
      switch (pick(12)) {
        case 0: sdk.loadInterstitial("unit/i", {}, handOver(newInterstitials, false)); break;
        case 1: sdk.loadRewarded("unit/r", {}, handOver(newRewarded, true)); break;
        case 2:
          if (!interstitials.empty()) interstitials[pick(static_cast<int>(interstitials.size()))].show();
          break;
        case 3:
          if (!rewarded.empty()) {
            // Has to be read before show(). If show 7 is on screen and show 8 is tried, the
            // presentation afterwards is still 7's, and the tag must not move to 8.
            const bool wasShowing = sdk.presentation().has_value();
            const int tag = nextShowTag++;
            expectedRewards[tag] = 0;
            rewarded[pick(static_cast<int>(rewarded.size()))].show(
                [&, tag](const adsdk::Reward&) { tally.post(RewardGot{tag}); });
            const auto shown = sdk.presentation();
            if (!wasShowing && shown && shown->format == adsdk::Format::Rewarded) showingTag = tag;
          }
          break;
        case 4: closeShowing(); break;
        case 5: sdk.clickPresentation(); break;
        case 6:
          // This may destroy the ad on screen. showingTag is kept on purpose, because a reward
          // already under way is still owed.
          if (!rewarded.empty() && pick(2) == 0) {
            const int at = pick(static_cast<int>(rewarded.size()));
            rewarded[at].destroy();
            rewarded.erase(rewarded.begin() + at);
          } else if (!interstitials.empty()) {
            const int at = pick(static_cast<int>(interstitials.size()));
            interstitials[at].destroy();
            interstitials.erase(interstitials.begin() + at);
          }
          break;
        case 7:
          if (banners.size() < 3) {
            banners.push_back(sdk.createBanner("unit/b", adsdk::AdSize::smartBanner(), adsdk::AdPosition::Bottom));
          } else {
            // There are exactly three banners in this branch, so pick(3) is a valid index.
            auto& banner = banners[pick(3)];
            switch (pick(4)) {
              case 0: banner.load({}); break;
              case 1: banner.hide(); break;
              case 2: banner.show(); break;
              default: banner.destroy(); banners.erase(banners.begin() + pick(3)); break;
            }
          }
          break;
        case 8: {
          const char* keys[] = {"rewarded.fill", "interstitial.fill", "rewarded.showFail", "rewarded.video"};
          const char* values[] = {"0", "0.5", "1"};
          (void)sdk.setKnob(keys[pick(4)], values[pick(3)]);
          (void)sdk.setKnob("rewarded.rewardAfterClose", pick(2) ? "true" : "false");
          break;
        }
        default: {
          clock.step(pick(4) * 0.25);
          sdk.advance();
          // Taken only after advance() has returned. advance() waits for the load handlers, and
          // they lock the same mutex, so holding it across the call would deadlock.
          const std::lock_guard guard(handed);
          for (auto& ad : newInterstitials) {
            ad.setEvents(counting);
            interstitials.push_back(ad);
          }
          for (auto& ad : newRewarded) {
            ad.setEvents(counting);
            rewarded.push_back(ad);
          }
          newInterstitials.clear();
          newRewarded.clear();
          break;
        }
      }
    }
    // Let every video run out, close the last one, and deliver all that is left.
    clock.step(100.0);
    // The order matters: this pass ends the last video, closeShowing() then reads whether it
    // earned its reward and closes it, and the second pass delivers the close and any reward that
    // follows it.
    sdk.advance();
    closeShowing();
    sdk.advance();
    const adsdk::Stats stats = sdk.stats();
    EXPECT_EQ(stats.pending, 0);
    EXPECT_EQ(stats.interstitial.loads + stats.rewarded.loads, loadsAsked);
    EXPECT_EQ(stats.interstitial.filled + stats.interstitial.failed + stats.rewarded.filled + stats.rewarded.failed,
              loadsAsked);
    events = stats.delivered;
    int rewardsCounted = 0;
    for (const auto& [tag, n] : expectedRewards) rewardsCounted += n;
    // Compares the SDK's count with the driver's before the consumer's tally comes in, so a
    // mismatch here points at the SDK and not at the hand-over.
    EXPECT_EQ(stats.rewarded.rewards, rewardsCounted);
  }
  // The SDK is already destroyed, so no further note can arrive, and the join makes the maps
  // readable here.
  tally.finish();
  consumer.join();

  EXPECT_GT(events, kOperations / 4) << "the storm should deliver plenty of reports";
  EXPECT_GT(eventsSeen.load(), 0);
  // As many distinct tags as loads asked, each with a count of 1, means none was lost and none
  // doubled.
  ASSERT_EQ(static_cast<int>(tally.loads.size()), loadsAsked);
  for (const auto& [tag, n] : tally.loads) ASSERT_EQ(n, 1) << "load " << tag;
  int earned = 0;
  for (const auto& [tag, want] : expectedRewards) {
    // Looks up without operator[], which would add empty entries and upset the size check below.
    const auto got = tally.rewards.count(tag) ? tally.rewards.at(tag) : 0;
    ASSERT_EQ(got, want) << "show " << tag;
    earned += want;
  }
  EXPECT_EQ(tally.rewards.size(), static_cast<std::size_t>(earned));
  // Keeps the test from passing emptily when no show ever earned a reward.
  EXPECT_GT(earned, 10) << "the storm should earn some rewards";
}

}  // namespace
