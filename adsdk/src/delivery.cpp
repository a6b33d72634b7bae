// Turning a due report into the handler call the SDK's thread makes.
#include <utility>

#include "core.h"

namespace adsdk::detail {

// Takes the report by value so its handlers and error can be moved into the returned call. That
// call holds its own copies and points at nothing in ads_, so it can run after the record is gone.
// An empty function means there is nobody to tell, though the counters and flags have still been
// updated. It takes no lock itself, yet writes state that show() guards with mutex_, so the caller
// is expected to hold it.
std::function<void()> Core::take(Report report, double due) {
  if (report.kind == ReportKind::Initialized) {
    initialized_ = true;
    if (!report.init) return {};
    return [done = std::move(report.init)] { done(InitStatus{true, "adsdk sample network ready"}); };
  }
  if (report.kind == ReportKind::Rewarded) {
    ++statsOf(Format::Rewarded).rewards;
    // Once the reward is taken, closePresentation() must no longer erase its timeline entry, so
    // the stored handle is dropped. The ad check keeps a late reward from clearing the handle of
    // another ad now on screen.
    if (showing_ && showing_->ad == report.ad) showing_->rewardReport.reset();
    if (!report.onReward) return {};
    return [handler = std::move(report.onReward), reward = std::move(report.reward)] { handler(reward); };
  }

  // Rewards are handled above this lookup, so one still reaches its handler when the ad's record
  // is gone. The remaining kinds are dropped without being counted.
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
        // The erase on the next step ends the life of record, banner and events, so the callback
        // has to be moved out first. Id 0 then tells the callback there is no ad.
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
      // impressed is set when the impression is scheduled, not when it is delivered. The
      // impression is timed from due, the moment the fill was meant to happen, not from when this
      // code runs.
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
    // Only the full-screen events are consulted, because show() turns banners away before it can
    // schedule this report.
    case ReportKind::FailedToOpen: {
      if (!events.failedToOpen) return {};
      return [handler = events.failedToOpen, error = std::move(*report.error)] { handler(error); };
    }
    case ReportKind::Initialized:
    case ReportKind::Rewarded: break;
  }
  return {};
}

}  // namespace adsdk::detail
