#include "core.h"

#include <algorithm>
#include <utility>

namespace adsdk::detail {

namespace {

const Reward kSampleReward{"Reward", 10.0};

BannerState stateOf(const AdRecord& record) {
  if (record.loading) return BannerState::Loading;
  if (record.loaded) return record.visible ? BannerState::Shown : BannerState::Hidden;
  if (record.failed) return BannerState::Failed;
  return BannerState::Idle;
}

bool fullScreen(Format format) { return format != Format::Banner; }

std::string subtitleOf(Format format) {
  return format == Format::Rewarded ? "Watch the video to earn a reward" : "Test interstitial";
}

}  // namespace

FormatStats& Core::Counters::of(Format format) {
  switch (format) {
    case Format::Banner: return banner;
    case Format::Interstitial: return interstitial;
    case Format::Rewarded: break;
  }
  return rewarded;
}

Core::Core(const Clock& clock, std::uint64_t seed, Profile profile)
    : clock_(clock), random_(seed), profile_(std::move(profile)) {}

// ---- the SDK thread ------------------------------------------------------

void Core::run() {
  Lock lock(mutex_);
  sdkThread_ = std::this_thread::get_id();
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || served_ < asked_; });
    if (stopping_) break;
    const std::uint64_t request = asked_;
    // Reports scheduled by handlers during this pass join it when they are
    // already due, so one advance() leaves nothing due behind.
    while (!stopping_ && !timeline_.empty() && timeline_.begin()->first.due <= horizon_) {
      auto node = timeline_.extract(timeline_.begin());
      std::function<void()> call = take(std::move(node.mapped()), node.key().due);
      ++delivered_;
      if (call) {
        lock.unlock();
        call();
        lock.lock();
      }
    }
    served_ = request;
    posted_.notify_all();
  }
  served_ = asked_;
  posted_.notify_all();
}

void Core::stop() {
  {
    const std::lock_guard guard(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

std::size_t Core::advance() {
  Lock lock(mutex_);
  if (std::this_thread::get_id() == sdkThread_ || stopping_) return 0;
  horizon_ = std::max(horizon_, clock_.now());
  const long long before = delivered_;
  const std::uint64_t request = ++asked_;
  wake_.notify_one();
  posted_.wait(lock, [&] { return served_ >= request || stopping_; });
  return static_cast<std::size_t>(delivered_ - before);
}

double Core::nowLocked() const {
  return std::this_thread::get_id() == sdkThread_ ? horizon_ : clock_.now();
}

ReportKey Core::schedule(double due, Report report) {
  const ReportKey key{due, nextSeq_++};
  timeline_.emplace(key, std::move(report));
  return key;
}

// ---- initialise and loads -------------------------------------------------

void Core::initialize(InitCallback done) {
  const std::lock_guard guard(mutex_);
  const double latency = initialized_ ? 0.0 : profile_.knobs().initLatency;
  Report report;
  report.kind = ReportKind::Initialized;
  report.init = std::move(done);
  schedule(nowLocked() + latency, std::move(report));
}

AdError Core::loadError(LoadFailure failure) const {
  switch (failure) {
    case LoadFailure::NetworkError:
      return {ErrorCode::NetworkError, "Network error: the ad server could not be reached.", "adsdk"};
    case LoadFailure::InvalidRequest:
      return {ErrorCode::InvalidRequest, "Invalid request: the ad unit is not valid.", "adsdk"};
    case LoadFailure::NoFill: break;
  }
  return {ErrorCode::NoFill, "No fill: no ad to show.", "adsdk"};
}

void Core::scheduleLoad(std::uint64_t ad, AdRecord& record, double now) {
  const FormatKnobs& knobs = profile_.knobs().of(record.format);
  // Draw in a fixed order whatever the outcome, so one knob's change does not
  // shift every later draw of the run.
  const double latency = random_.between(knobs.latencyMin, knobs.latencyMax);
  const bool filled = random_.chance(knobs.fill);
  std::optional<AdError> error;
  if (record.unit.empty()) {
    error = AdError{ErrorCode::InvalidRequest, "Invalid request: the ad unit is empty.", "adsdk"};
  } else if (profile_.knobs().offline) {
    error = loadError(LoadFailure::NetworkError);
  } else if (!filled) {
    error = loadError(knobs.failure);
  }
  ++statsOf(record.format).loads;
  Report report;
  report.ad = ad;
  report.generation = record.loadGeneration;
  report.error = error;
  if (!error) {
    report.response = ResponseInfo{"sample-" + std::to_string(nextSeq_), "adsdk.sample", latency};
  }
  report.kind = record.format == Format::Banner
                    ? (error ? ReportKind::BannerFailed : ReportKind::BannerLoaded)
                    : ReportKind::LoadCompleted;
  schedule(now + latency, std::move(report));
}

std::uint64_t Core::createBanner(std::string unit, AdSize size, AdPosition position) {
  const std::lock_guard guard(mutex_);
  const std::uint64_t id = nextAd_++;
  AdRecord record;
  record.format = Format::Banner;
  record.unit = std::move(unit);
  record.size = size;
  record.position = position;
  ads_.emplace(id, std::move(record));
  newestBanner_ = id;
  return id;
}

std::uint64_t Core::load(Format format, std::string unit, const AdRequest& /*request*/, LoadDone done) {
  const std::lock_guard guard(mutex_);
  const std::uint64_t id = nextAd_++;
  AdRecord& record = ads_[id];
  record.format = format;
  record.unit = std::move(unit);
  record.loadDone = std::move(done);
  scheduleLoad(id, record, nowLocked());
  return id;
}

void Core::loadBanner(std::uint64_t ad, const AdRequest& /*request*/) {
  const std::lock_guard guard(mutex_);
  const auto found = ads_.find(ad);
  if (found == ads_.end() || found->second.format != Format::Banner) return;
  AdRecord& record = found->second;
  ++record.loadGeneration;
  record.loading = true;
  record.failed = false;
  scheduleLoad(ad, record, nowLocked());
}

// ---- handles --------------------------------------------------------------

bool Core::exists(std::uint64_t ad) const {
  const std::lock_guard guard(mutex_);
  return ads_.count(ad) != 0;
}

std::optional<ResponseInfo> Core::responseInfo(std::uint64_t ad) const {
  const std::lock_guard guard(mutex_);
  const auto found = ads_.find(ad);
  return found == ads_.end() ? std::nullopt : found->second.response;
}

std::optional<AdRecord> Core::record(std::uint64_t ad) const {
  const std::lock_guard guard(mutex_);
  const auto found = ads_.find(ad);
  if (found == ads_.end()) return std::nullopt;
  return found->second;
}

void Core::destroy(std::uint64_t ad) {
  const std::lock_guard guard(mutex_);
  if (ads_.erase(ad) == 0) return;
  if (newestBanner_ == ad) newestBanner_ = 0;
  // Reports of a gone ad are dropped when due; a reward its presentation
  // earned is not the ad's but the player's and still arrives.
}

void Core::setBannerEvents(std::uint64_t ad, BannerEvents events) {
  const std::lock_guard guard(mutex_);
  const auto found = ads_.find(ad);
  if (found != ads_.end()) found->second.bannerEvents = std::move(events);
}

void Core::setEvents(std::uint64_t ad, FullScreenEvents events) {
  const std::lock_guard guard(mutex_);
  const auto found = ads_.find(ad);
  if (found != ads_.end()) found->second.events = std::move(events);
}

void Core::scheduleImpression(std::uint64_t ad, const AdRecord& record, double due) {
  Report impression;
  impression.kind = ReportKind::Impression;
  impression.ad = ad;
  schedule(due, std::move(impression));
  Report paid;
  paid.kind = ReportKind::Paid;
  paid.ad = ad;
  paid.value.valueMicros = profile_.knobs().of(record.format).valueMicros;
  schedule(due, std::move(paid));
}

void Core::setBannerVisible(std::uint64_t ad, bool visible) {
  const std::lock_guard guard(mutex_);
  const auto found = ads_.find(ad);
  if (found == ads_.end() || found->second.format != Format::Banner) return;
  AdRecord& record = found->second;
  record.visible = visible;
  if (visible && record.loaded && !record.impressed) {
    record.impressed = true;
    ++statsOf(Format::Banner).opened;
    scheduleImpression(ad, record, nowLocked());
  }
}

void Core::setBannerPosition(std::uint64_t ad, AdPosition position) {
  const std::lock_guard guard(mutex_);
  const auto found = ads_.find(ad);
  if (found != ads_.end() && found->second.format == Format::Banner) found->second.position = position;
}

void Core::clickBanner(std::uint64_t ad) {
  const std::lock_guard guard(mutex_);
  const auto found = ads_.find(ad);
  if (found == ads_.end() || found->second.format != Format::Banner) return;
  const AdRecord& record = found->second;
  if (!record.loaded || !record.visible) return;
  const double now = nowLocked();
  for (const ReportKind kind : {ReportKind::Clicked, ReportKind::Opened, ReportKind::Closed}) {
    Report report;
    report.kind = kind;
    report.ad = ad;
    schedule(now, std::move(report));
  }
}

std::optional<BannerState> Core::bannerState(std::uint64_t ad) const {
  const std::lock_guard guard(mutex_);
  const auto found = ads_.find(ad);
  if (found == ads_.end() || found->second.format != Format::Banner) return std::nullopt;
  return stateOf(found->second);
}

bool Core::canShow(std::uint64_t ad) const {
  const std::lock_guard guard(mutex_);
  const auto found = ads_.find(ad);
  return found != ads_.end() && found->second.loaded && !found->second.showRequested;
}

// ---- presentations ----------------------------------------------------------

void Core::show(std::uint64_t ad, RewardHandler onReward) {
  const std::lock_guard guard(mutex_);
  const auto found = ads_.find(ad);
  if (found == ads_.end() || !fullScreen(found->second.format)) return;
  AdRecord& record = found->second;
  const FormatKnobs& knobs = profile_.knobs().of(record.format);
  const double now = nowLocked();
  const bool opens = !random_.chance(knobs.showFail);
  ++statsOf(record.format).shows;

  std::optional<AdError> error;
  if (record.showRequested) {
    error = AdError{ErrorCode::AdAlreadyUsed, "The ad has already been shown.", "adsdk"};
  } else if (!record.loaded) {
    error = AdError{ErrorCode::AdNotReady, "The ad is not loaded.", "adsdk"};
  } else if (showing_) {
    error = AdError{ErrorCode::AnotherAdShowing, "Another ad is showing.", "adsdk"};
  } else if (!opens) {
    error = AdError{ErrorCode::FailedToOpen, "The ad failed to present full screen content.", "adsdk"};
  }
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
  showing.video = std::max(0.0, knobs.video);
  showing.endsAt = now + showing.video;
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
    showing.rewardReport = schedule(showing.endsAt, std::move(reward));
  }
  showing_ = std::move(showing);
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
  view.closeAllowed = showing_->format == Format::Interstitial || videoRan;
  return view;
}

bool Core::closePresentation() {
  const std::lock_guard guard(mutex_);
  if (!showing_) return false;
  Showing showing = std::move(*showing_);
  showing_.reset();
  const double now = nowLocked();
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
  clicked.kind = ReportKind::Clicked;
  clicked.ad = showing_->ad;
  schedule(nowLocked(), std::move(clicked));
  return true;
}

// ---- delivery ---------------------------------------------------------------

std::function<void()> Core::take(Report report, double due) {
  if (report.kind == ReportKind::Initialized) {
    initialized_ = true;
    if (!report.init) return {};
    return [done = std::move(report.init)] { done(InitStatus{true, "adsdk sample network ready"}); };
  }
  if (report.kind == ReportKind::Rewarded) {
    ++statsOf(Format::Rewarded).rewards;
    if (showing_ && showing_->ad == report.ad) showing_->rewardReport.reset();
    if (!report.onReward) return {};
    return [handler = std::move(report.onReward), reward = std::move(report.reward)] { handler(reward); };
  }

  const auto found = ads_.find(report.ad);
  if (found == ads_.end()) return {};
  AdRecord& record = found->second;
  const BannerEvents& banner = record.bannerEvents;
  const FullScreenEvents& events = record.events;
  const bool isBanner = record.format == Format::Banner;

  auto plain = [](const std::function<void()>& handler) -> std::function<void()> {
    if (!handler) return {};
    return handler;
  };

  switch (report.kind) {
    case ReportKind::LoadCompleted: {
      if (report.error) {
        ++statsOf(record.format).failed;
        LoadDone done = std::move(record.loadDone);
        ads_.erase(found);
        if (!done) return {};
        return [done = std::move(done), error = std::move(report.error)] { done(0, error); };
      }
      ++statsOf(record.format).filled;
      record.loaded = true;
      record.response = report.response;
      LoadDone done = std::move(record.loadDone);
      if (!done) return {};
      return [done = std::move(done), ad = report.ad] { done(ad, std::nullopt); };
    }
    case ReportKind::BannerLoaded:
    case ReportKind::BannerFailed: {
      if (report.generation != record.loadGeneration) return {};  // superseded by a newer load
      record.loading = false;
      if (report.kind == ReportKind::BannerFailed) {
        ++statsOf(Format::Banner).failed;
        record.failed = true;
        record.loaded = false;
        if (!banner.failedToLoad) return {};
        return [handler = banner.failedToLoad, error = std::move(*report.error)] { handler(error); };
      }
      ++statsOf(Format::Banner).filled;
      record.loaded = true;
      record.impressed = false;
      record.response = report.response;
      if (record.visible) {
        record.impressed = true;
        ++statsOf(Format::Banner).opened;
        scheduleImpression(report.ad, record, due);
      }
      return plain(banner.loaded);
    }
    case ReportKind::Paid: {
      const auto& handler = isBanner ? banner.paid : events.paid;
      if (!handler) return {};
      return [handler, value = report.value] { handler(value); };
    }
    case ReportKind::Impression:
      ++statsOf(record.format).impressions;
      return plain(isBanner ? banner.impression : events.impression);
    case ReportKind::Clicked: return plain(isBanner ? banner.clicked : events.clicked);
    case ReportKind::Opened: return plain(isBanner ? banner.opened : events.opened);
    case ReportKind::Closed: return plain(isBanner ? banner.closed : events.closed);
    case ReportKind::FailedToOpen: {
      if (!events.failedToOpen) return {};
      return [handler = events.failedToOpen, error = std::move(*report.error)] { handler(error); };
    }
    case ReportKind::Initialized:
    case ReportKind::Rewarded: break;
  }
  return {};
}

// ---- knobs and counters -------------------------------------------------------

std::optional<ProfileError> Core::setKnob(std::string_view key, std::string_view value) {
  const std::lock_guard guard(mutex_);
  return profile_.set(key, value);
}

Knobs Core::knobs() const {
  const std::lock_guard guard(mutex_);
  return profile_.knobs();
}

Stats Core::stats() const {
  const std::lock_guard guard(mutex_);
  Stats stats;
  stats.banner = stats_.banner;
  stats.interstitial = stats_.interstitial;
  stats.rewarded = stats_.rewarded;
  stats.initialized = initialized_;
  stats.presenting = showing_.has_value();
  stats.delivered = delivered_;
  stats.pending = static_cast<long long>(timeline_.size());
  for (const auto& [id, record] : ads_) {
    if (record.format == Format::Banner) ++stats.bannerView.views;
  }
  const auto newest = ads_.find(newestBanner_);
  if (newest != ads_.end()) {
    const AdRecord& record = newest->second;
    stats.bannerView.unit = record.unit;
    stats.bannerView.position = record.position;
    stats.bannerView.state = bannerStateName(stateOf(record));
  }
  return stats;
}

}  // namespace adsdk::detail
