// The SDK thread, loads, banners and ad handles' calls; presentations and
// delivery live beside it.
#include "core.h"

#include <algorithm>
#include <utility>

namespace adsdk::detail {

namespace {

// The order of the tests decides when several flags are set. A reload sets `loading` and leaves
// `loaded` as it was, so a banner that already has a creative reads as Loading until the new load
// is settled. `failed` counts only while `loaded` is false.
BannerState stateOf(const AdRecord& record) {
  if (record.loading) return BannerState::Loading;
  if (record.loaded) return record.visible ? BannerState::Shown : BannerState::Hidden;
  if (record.failed) return BannerState::Failed;
  return BannerState::Idle;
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
    // The wait lets the lock go while asleep. Because the predicate compares counters, a request
    // made before this thread gets here is still noticed, even though its notification has passed.
    wake_.wait(lock, [&] { return stopping_ || served_ < asked_; });
    if (stopping_) break;
    // Noted before delivery, because deliverDue() drops the lock around handlers and another
    // thread may ask meanwhile. If `asked_` goes from 5 to 6 during the pass, `served_` becomes 5
    // and the loop runs once more for request 6.
    const std::uint64_t request = asked_;
    deliverDue(lock);
    served_ = request;
    posted_.notify_all();
  }
  // On stopping, every outstanding request is marked served so that an advance() still waiting
  // wakes up and returns.
  served_ = asked_;
  posted_.notify_all();
}

void Core::deliverDue(Lock& lock) {
  // Reports scheduled by handlers during this pass join it when they are
  // already due, so one advance() leaves nothing due behind.
  while (!stopping_ && !timeline_.empty() && timeline_.begin()->first.due <= horizon_) {
    // The report leaves the timeline before its handler runs, and the loop looks up the first
    // entry afresh each time. A handler may therefore schedule more reports without upsetting the
    // iteration.
    auto node = timeline_.extract(timeline_.begin());
    std::function<void()> call = take(std::move(node.mapped()), node.key().due);
    // Counted even when `call` is empty, so reports of destroyed ads are part of the total and of
    // what advance() returns.
    ++delivered_;
    if (call) {
      // The mutex is not recursive, so a handler calling back into the SDK would deadlock if the
      // lock were still held. State may change while it is released, which is why the loop tests
      // `stopping_` again.
      lock.unlock();
      call();
      lock.lock();
    }
  }
}

void Core::stop() {
  {
    // Setting the flag under the lock keeps it from slipping in between the SDK thread's test of
    // the predicate and its going to sleep, where the wake-up would be lost.
    const std::lock_guard guard(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

std::size_t Core::advance() {
  Lock lock(mutex_);
  // A handler that calls advance() is on the thread that would have to serve the request; waiting
  // here would never end.
  if (std::this_thread::get_id() == sdkThread_ || stopping_) return 0;
  // The horizon never moves back: with a horizon of 8.0, a clock reading of 7.5 leaves it at 8.0.
  horizon_ = std::max(horizon_, clock_.now());
  // Nothing due yet (most frames): nothing to post, so the network's thread
  // is not woken. The horizon has moved, as a served call would move it.
  if (timeline_.empty() || timeline_.begin()->first.due > horizon_) return 0;
  const long long before = delivered_;
#if ADSDK_HAS_THREADS
  // The incremented count serves as this call's ticket; the wait ends when `served_` reaches it,
  // so a pass begun for an earlier request does not satisfy it.
  const std::uint64_t request = ++asked_;
  wake_.notify_one();
  posted_.wait(lock, [&] { return served_ >= request || stopping_; });
#else
  // This thread delivers: for the pass it is the SDK's thread, so a handler's
  // nested advance() returns at once and its calls are timed at the horizon.
  sdkThread_ = std::this_thread::get_id();
  deliverDue(lock);
  // A default id matches no running thread, so later calls read the clock again instead of the
  // horizon.
  sdkThread_ = std::thread::id();
#endif
  return static_cast<std::size_t>(delivered_ - before);
}

// With a horizon of 10.0, a handler run for a report due at 9.7 that asks for a load with latency
// 0.5 gets it due at 10.5, not 10.2. The SDK thread thus never touches the app's clock.
double Core::nowLocked() const {
  return std::this_thread::get_id() == sdkThread_ ? horizon_ : clock_.now();
}

// The caller must hold the lock. The sequence number keeps keys unique and breaks ties: two
// reports due at 2.0 are delivered in the order they were scheduled. The returned key identifies
// the report in the timeline.
ReportKey Core::schedule(double due, Report report) {
  const ReportKey key{due, nextSeq_++};
  timeline_.emplace(key, std::move(report));
  return key;
}

// ---- initialise and loads -------------------------------------------------

void Core::initialize(InitCallback done) {
  const std::lock_guard guard(mutex_);
  // Once initialised, a repeated call is due at once, but its callback still goes through the
  // timeline and runs in a delivery pass.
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
  // The first matching cause wins: an empty unit fails as an invalid request even when offline,
  // and offline overrides a successful fill draw.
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
  // Records which load this report answers. A later loadBanner() raises the record's count, so the
  // older report can be told apart.
  report.generation = record.loadGeneration;
  report.error = error;
  if (!error) {
    // schedule() below gives the report this same number under the same lock, so the report with
    // sequence 7 carries "sample-7".
    report.response = ResponseInfo{"sample-" + std::to_string(nextSeq_), "adsdk.sample", latency};
  }
  report.kind = record.format == Format::Banner
                    ? (error ? ReportKind::BannerFailed : ReportKind::BannerLoaded)
                    : ReportKind::LoadCompleted;
  schedule(now + latency, std::move(report));
}

std::uint64_t Core::createBanner(std::string unit, AdSize size, AdPosition position) {
  const std::lock_guard guard(mutex_);
  // Ids start at 1, leaving 0 to mean no ad in an empty handle and in `newestBanner_`.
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
  // Must be raised before scheduleLoad(), which copies it into the report.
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
  // Returns a copy, so the caller can read it without the lock; later changes to the ad do not
  // show in it.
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

// Both reports share one due time, so their sequence numbers deliver the impression before the
// payment. The value is fixed here: turning the knob afterwards does not change a payment already
// scheduled.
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
  // Hiding and showing the same creative again adds no second impression. Before a creative has
  // loaded, only the wish to be visible is stored.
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
  // All three fall due together; the order of this list is the order in which the app sees them.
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

// ---- knobs and counters -------------------------------------------------------

std::optional<ProfileError> Core::setKnob(std::string_view key, std::string_view value) {
  // Loads already scheduled keep the outcome and latency drawn for them.
  const std::lock_guard guard(mutex_);
  return profile_.set(key, value);
}

Knobs Core::knobs() const {
  const std::lock_guard guard(mutex_);
  return profile_.knobs();
}

std::optional<AdPosition> Core::bannerShownAt() const {
  const std::lock_guard guard(mutex_);
  const auto newest = ads_.find(newestBanner_);
  if (newest == ads_.end() || stateOf(newest->second) != BannerState::Shown) return std::nullopt;
  return newest->second.position;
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
  // Includes reports of destroyed ads, since destroy() leaves them in the timeline until they fall
  // due.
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
