/*
 * The public face of the SDK, which forwards its calls to one shared Core. Where threads are
 * available a worker runs the core from construction to destruction. Ad handles and load callbacks
 * refer back to that core.
 */
#include "adsdk/sdk.h"

#include "core.h"

namespace adsdk {

Sdk::Sdk(const Clock& clock, SdkOptions options)
    : core_(std::make_shared<detail::Core>(clock, options.seed, std::move(options.profile))) {
#if ADSDK_HAS_THREADS
  // The thread holds its own reference, so the core outlives run() whatever happens to core_.
  thread_ = std::thread([core = core_] { core->run(); });
#endif
}

Sdk::~Sdk() {
  // Stop has to come before join, which waits for run() to return. Without thread support thread_
  // was never started and is not joinable.
  core_->stop();
  if (thread_.joinable()) thread_.join();
}

void Sdk::initialize(InitCallback done) { core_->initialize(std::move(done)); }

BannerView Sdk::createBanner(std::string unit, AdSize size, AdPosition position) {
  return BannerView(core_, core_->createBanner(std::move(unit), size, position));
}

void Sdk::loadInterstitial(std::string unit, AdRequest request, InterstitialLoadCallback done) {
  // The callback is handed to the core itself, so a strong reference inside it could make the core
  // keep itself alive.
  std::weak_ptr<detail::Core> core = core_;
  core_->load(Format::Interstitial, std::move(unit), request,
              [core, done = std::move(done)](std::uint64_t ad, std::optional<AdError> error) {
                // Id 0 stands for no ad: the caller then gets an empty handle beside the error. An
                // empty callback is allowed and skipped.
                if (done) done(ad != 0 ? InterstitialAd(core, ad) : InterstitialAd(), std::move(error));
              });
}

void Sdk::loadRewarded(std::string unit, AdRequest request, RewardedLoadCallback done) {
  std::weak_ptr<detail::Core> core = core_;
  core_->load(Format::Rewarded, std::move(unit), request,
              [core, done = std::move(done)](std::uint64_t ad, std::optional<AdError> error) {
                if (done) done(ad != 0 ? RewardedAd(core, ad) : RewardedAd(), std::move(error));
              });
}

std::size_t Sdk::advance() { return core_->advance(); }

std::optional<Presentation> Sdk::presentation() const { return core_->presentation(); }
bool Sdk::presenting() const { return core_->presenting(); }
bool Sdk::closePresentation() { return core_->closePresentation(); }
bool Sdk::clickPresentation() { return core_->clickPresentation(); }

std::optional<ProfileError> Sdk::setKnob(std::string_view key, std::string_view value) {
  return core_->setKnob(key, value);
}

Knobs Sdk::knobs() const { return core_->knobs(); }
Stats Sdk::stats() const { return core_->stats(); }
std::optional<AdPosition> Sdk::bannerShownAt() const { return core_->bannerShownAt(); }

}  // namespace adsdk
