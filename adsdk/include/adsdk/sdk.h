#pragma once
// A stand-in for a mobile ad network's SDK.
//
// Shaped like the real thing from the app's side: initialise, banner views,
// interstitial and rewarded loads with completion callbacks, events and
// rewards. Like the real thing, every completion, event and reward arrives on
// the SDK's own thread; the app hands each to its frame thread.
//
// Unlike the real thing it is deterministic. Outcomes and latencies come from
// the SDK's own generator, seeded by the app, and are timed on the app's
// clock. A report is delivered only inside advance(): it posts every report
// due by the clock's now, in due order, and returns once they have all been
// posted. An app that calls advance() at a fixed point of its frame and then
// drains its own queue sees each report on the same frame in every run.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "adsdk/ads.h"
#include "adsdk/clock.h"
#include "adsdk/events.h"
#include "adsdk/presentation.h"
#include "adsdk/profile.h"
#include "adsdk/stats.h"
#include "adsdk/types.h"

namespace adsdk {

// A load succeeded when it hands an ad and no error; on a failure the ad is
// an empty handle.
using InterstitialLoadCallback = std::function<void(InterstitialAd, std::optional<AdError>)>;
using RewardedLoadCallback = std::function<void(RewardedAd, std::optional<AdError>)>;

struct SdkOptions {
  std::uint64_t seed = 1;
  Profile profile;
};

class Sdk {
 public:
  // `clock` must outlive the SDK; it is read only by the threads that call in.
  explicit Sdk(const Clock& clock, SdkOptions options = {});
  // Stops the SDK's thread and joins it; reports not yet delivered are dropped.
  ~Sdk();
  Sdk(const Sdk&) = delete;
  Sdk& operator=(const Sdk&) = delete;

  // Loads may be asked for before the initialisation has completed.
  void initialize(InitCallback done);

  BannerView createBanner(std::string unit, AdSize size, AdPosition position);
  void loadInterstitial(std::string unit, AdRequest request, InterstitialLoadCallback done);
  void loadRewarded(std::string unit, AdRequest request, RewardedLoadCallback done);

  // Posts every report due by the clock's now from the SDK's thread and
  // returns when all are posted. Returns how many were posted. Does nothing
  // when called from inside an SDK handler.
  std::size_t advance();

  // The full-screen ad on screen, with its countdown by the clock's now.
  std::optional<Presentation> presentation() const;
  // Whether one is on screen: presentation().has_value() without taking the
  // SDK's lock, for a game that asks every frame.
  bool presenting() const;
  // The player pressed close (or backed out): the presentation ends. Before
  // the video has run a rewarded ad earns nothing. False when nothing shows.
  bool closePresentation();
  // The player tapped the creative. False when nothing shows.
  bool clickPresentation();

  // Turns one knob while running ("rewarded.fill", "0.5"); later draws use it.
  [[nodiscard]] std::optional<ProfileError> setKnob(std::string_view key, std::string_view value);
  Knobs knobs() const;
  Stats stats() const;
  // Where the newest banner shows (stats().bannerView while it is "shown");
  // none while it does not. What a game asks every frame, without the rest.
  std::optional<AdPosition> bannerShownAt() const;

 private:
  std::shared_ptr<detail::Core> core_;
  std::thread thread_;  // none in a build without threads: advance() delivers
};

}  // namespace adsdk
