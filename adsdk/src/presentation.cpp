// Full-screen ads on screen: opening, the countdown, the close and the reward.
#include <algorithm>
#include <utility>

#include "core.h"

namespace adsdk::detail {

namespace {

// What the sample network's rewarded unit pays.
const Reward kSampleReward{"Reward", 10.0};

bool fullScreen(Format format) { return format != Format::Banner; }

std::string subtitleOf(Format format) {
  return format == Format::Rewarded ? "Watch the video to earn a reward" : "Test interstitial";
}

}  // namespace

// An unknown id or a banner is ignored without any report. Otherwise the outcome is settled under
// the lock but told only through scheduled reports, Opened or FailedToOpen, since the method
// returns nothing.
void Core::show(std::uint64_t ad, RewardHandler onReward) {
  const std::lock_guard guard(mutex_);
  const auto found = ads_.find(ad);
  if (found == ads_.end() || !fullScreen(found->second.format)) return;
  AdRecord& record = found->second;
  const FormatKnobs& knobs = profile_.knobs().of(record.format);
  const double now = nowLocked();
  // Drawn before the checks, so a call that gets this far takes one number from the generator
  // whatever the outcome, and the reason for a refusal does not shift a seed's later draws.
  const bool opens = !random_.chance(knobs.showFail);
  ++statsOf(record.format).shows;

  std::optional<AdError> error;
  // The order decides which error wins: an ad already asked for reports AdAlreadyUsed even while
  // another ad is showing.
  if (record.showRequested) {
    error = AdError{ErrorCode::AdAlreadyUsed, "The ad has already been shown.", "adsdk"};
  } else if (!record.loaded) {
    error = AdError{ErrorCode::AdNotReady, "The ad is not loaded.", "adsdk"};
  } else if (showing_) {
    error = AdError{ErrorCode::AnotherAdShowing, "Another ad is showing.", "adsdk"};
  } else if (!opens) {
    error = AdError{ErrorCode::FailedToOpen, "The ad failed to present full screen content.", "adsdk"};
  }
  // Set on refusals too, so an ad gets one attempt: shown before it has loaded, it fails with
  // AdNotReady now and AdAlreadyUsed next time.
  record.showRequested = true;
  if (error) {
    ++statsOf(record.format).failedToOpen;
    Report report;
    report.kind = ReportKind::FailedToOpen;
    report.ad = ad;
    report.error = std::move(error);
    schedule(now, std::move(report));
    return;
  }

  ++statsOf(record.format).opened;
  Showing showing;
  showing.ad = ad;
  showing.format = record.format;
  showing.unit = record.unit;
  // Negative lengths count as zero, so neither time falls before now. At now = 10 with a video of
  // 30 and skipAfter of 5, endsAt is 40 and skippableAt is 15.
  showing.video = std::max(0.0, knobs.video);
  showing.endsAt = now + showing.video;
  showing.skippableAt = now + std::max(0.0, knobs.skipAfter);
  showing.rewardAfterClose = knobs.rewardAfterClose;
  showing.onReward = std::move(onReward);
  Report opened;
  opened.kind = ReportKind::Opened;
  opened.ad = ad;
  schedule(now, std::move(opened));
  scheduleImpression(ad, record, now);
  if (record.format == Format::Rewarded && !showing.rewardAfterClose) {
    Report reward;
    reward.kind = ReportKind::Rewarded;
    reward.ad = ad;
    reward.reward = kSampleReward;
    reward.onReward = showing.onReward;
    // The reward is queued ahead for the video's end, and its handle is kept so that
    // closePresentation can take it back.
    showing.rewardReport = schedule(showing.endsAt, std::move(reward));
  }
  showing_ = std::move(showing);
  presenting_.store(true, std::memory_order_release);
}

std::optional<Presentation> Core::presentation() const {
  const std::lock_guard guard(mutex_);
  if (!showing_) return std::nullopt;
  Presentation view;
  view.format = showing_->format;
  view.unit = showing_->unit;
  view.subtitle = subtitleOf(showing_->format);
  view.videoSeconds = showing_->video;
  const double now = nowLocked();
  const bool videoRan = now >= showing_->endsAt;
  view.secondsLeft = videoRan ? 0.0 : showing_->endsAt - now;
  view.rewardEarned = showing_->format == Format::Rewarded && videoRan;
  // An interstitial may be closed at once. A rewarded ad must run to endsAt, but between
  // skippableAt and endsAt it offers a skip instead.
  view.closeAllowed = showing_->format == Format::Interstitial || videoRan;
  view.skipAllowed = showing_->format == Format::Rewarded && !videoRan && now >= showing_->skippableAt;
  return view;
}

bool Core::closePresentation() {
  const std::lock_guard guard(mutex_);
  if (!showing_) return false;
  Showing showing = std::move(*showing_);
  // Moving out of an optional leaves it engaged, so the reset is what makes a second close return
  // false.
  showing_.reset();
  presenting_.store(false, std::memory_order_release);
  const double now = nowLocked();
  // The same test as in presentation(), so a close at exactly endsAt still counts as a full view.
  const bool videoRan = now >= showing.endsAt;
  Report closed;
  closed.kind = ReportKind::Closed;
  closed.ad = showing.ad;
  schedule(now, std::move(closed));
  if (showing.format != Format::Rewarded) return true;
  if (!videoRan && showing.rewardReport) {
    timeline_.erase(*showing.rewardReport);  // closed early: the reward is forfeit
  } else if (videoRan && showing.rewardAfterClose) {
    Report reward;
    reward.kind = ReportKind::Rewarded;
    reward.ad = showing.ad;
    reward.reward = kSampleReward;
    reward.onReward = std::move(showing.onReward);
    schedule(now, std::move(reward));
  }
  return true;
}

bool Core::clickPresentation() {
  const std::lock_guard guard(mutex_);
  if (!showing_) return false;
  Report clicked;
  // A click leaves the ad on screen, and repeated clicks each queue a report.
  clicked.kind = ReportKind::Clicked;
  clicked.ad = showing_->ad;
  schedule(nowLocked(), std::move(clicked));
  return true;
}

}  // namespace adsdk::detail
