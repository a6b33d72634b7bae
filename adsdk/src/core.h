#pragma once
// The SDK's state and its timeline of reports, shared by the Sdk, its thread
// and every ad handle. One lock guards it all; no handler runs under it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "adsdk/ads.h"
#include "adsdk/clock.h"
#include "adsdk/presentation.h"
#include "adsdk/profile.h"
#include "adsdk/stats.h"
#include "random.h"

// A build without threads (the browser's, unless it was built with pthreads)
// delivers the due reports inside advance(), on the caller's thread, in the
// same order and at the same times as the SDK thread would.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ADSDK_HAS_THREADS 0
#else
#define ADSDK_HAS_THREADS 1
#endif

namespace adsdk::detail {

using LoadDone = std::function<void(std::uint64_t ad, std::optional<AdError>)>;

struct AdRecord {
  Format format = Format::Banner;
  std::string unit;
  std::optional<ResponseInfo> response;
  // Full-screen ads.
  FullScreenEvents events;
  LoadDone loadDone;
  bool loaded = false;
  bool showRequested = false;
  // Banners.
  BannerEvents bannerEvents;
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  bool visible = true;   // shows itself once loaded unless hidden
  bool loading = false;
  bool failed = false;
  bool impressed = false;   // the current creative has counted its impression
  std::uint64_t loadGeneration = 0;
};

enum class ReportKind {
  Initialized,
  LoadCompleted,   // full-screen load, filled or not
  BannerLoaded,
  BannerFailed,
  Paid,
  Impression,
  Clicked,
  Opened,
  Closed,
  FailedToOpen,
  Rewarded,
};

struct Report {
  ReportKind kind = ReportKind::Initialized;
  std::uint64_t ad = 0;
  std::uint64_t generation = 0;  // banner loads: which load this answers
  std::optional<AdError> error;
  std::optional<ResponseInfo> response;
  AdValue value;
  Reward reward;
  InitCallback init;
  RewardHandler onReward;
};

struct ReportKey {
  double due = 0.0;
  std::uint64_t seq = 0;
  bool operator<(const ReportKey& other) const {
    return due != other.due ? due < other.due : seq < other.seq;
  }
};

// The full-screen ad on screen.
struct Showing {
  std::uint64_t ad = 0;
  Format format = Format::Interstitial;
  std::string unit;
  double video = 0.0;
  // When the video has run: the one time that both the reward's due time and
  // the close button compare against, so they never disagree by a rounding.
  double endsAt = 0.0;
  double skippableAt = 0.0;  // rewarded: from when the player may skip
  bool rewardAfterClose = false;
  RewardHandler onReward;
  std::optional<ReportKey> rewardReport;  // the reward waiting for the video's end
};

class Core : public std::enable_shared_from_this<Core> {
 public:
  Core(const Clock& clock, std::uint64_t seed, Profile profile);

  // The SDK thread's body: delivers reports whenever advance() asks, until stop().
  void run();
  void stop();
  std::size_t advance();

  void initialize(InitCallback done);
  std::uint64_t createBanner(std::string unit, AdSize size, AdPosition position);
  std::uint64_t load(Format format, std::string unit, const AdRequest& request, LoadDone done);

  // Handle calls; each does nothing for an ad that is gone.
  bool exists(std::uint64_t ad) const;
  std::optional<ResponseInfo> responseInfo(std::uint64_t ad) const;
  void destroy(std::uint64_t ad);
  void setBannerEvents(std::uint64_t ad, BannerEvents events);
  void setEvents(std::uint64_t ad, FullScreenEvents events);
  void loadBanner(std::uint64_t ad, const AdRequest& request);
  void setBannerVisible(std::uint64_t ad, bool visible);
  void setBannerPosition(std::uint64_t ad, AdPosition position);
  void clickBanner(std::uint64_t ad);
  std::optional<BannerState> bannerState(std::uint64_t ad) const;
  std::optional<AdRecord> record(std::uint64_t ad) const;
  bool canShow(std::uint64_t ad) const;
  void show(std::uint64_t ad, RewardHandler onReward);

  std::optional<Presentation> presentation() const;
  bool presenting() const { return presenting_.load(std::memory_order_acquire); }
  bool closePresentation();
  bool clickPresentation();

  std::optional<ProfileError> setKnob(std::string_view key, std::string_view value);
  Knobs knobs() const;
  Stats stats() const;
  std::optional<AdPosition> bannerShownAt() const;

 private:
  using Lock = std::unique_lock<std::mutex>;
  // Posts every report due by horizon_, in (due, sequence) order; handlers run
  // with the lock let go. The caller is the delivering thread (sdkThread_).
  void deliverDue(Lock& lock);

  // The time a call is made at: the clock's, or, for a call from inside a
  // handler on the SDK thread, the time being delivered up to.
  double nowLocked() const;
  ReportKey schedule(double due, Report report);
  AdError loadError(LoadFailure failure) const;
  void scheduleLoad(std::uint64_t ad, AdRecord& record, double now);
  void scheduleImpression(std::uint64_t ad, const AdRecord& record, double due);
  // Applies a due report to the state; returns the handler call to make
  // once the lock is released (empty when the report's ad is gone).
  std::function<void()> take(Report report, double due);
  FormatStats& statsOf(Format format) { return stats_.of(format); }

  struct Counters {
    FormatStats banner, interstitial, rewarded;
    FormatStats& of(Format format);
  };

  const Clock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;      // the SDK thread: advance() asked or stop()
  std::condition_variable posted_;    // advance(): the SDK thread has posted all due
  Random random_;
  Profile profile_;
  std::map<ReportKey, Report> timeline_;
  std::map<std::uint64_t, AdRecord> ads_;
  std::optional<Showing> showing_;
  std::atomic<bool> presenting_{false};  // showing_ has a value; read without the lock
  Counters stats_;
  std::uint64_t nextSeq_ = 1;
  std::uint64_t nextAd_ = 1;
  std::uint64_t newestBanner_ = 0;
  bool initialized_ = false;
  long long delivered_ = 0;
  double horizon_ = 0.0;           // reports due by this time may be delivered
  std::uint64_t asked_ = 0;        // advance() requests so far
  std::uint64_t served_ = 0;       // requests the SDK thread has finished
  bool stopping_ = false;
  std::thread::id sdkThread_;
};

}  // namespace adsdk::detail
