#include "game/services/ad_network.h"

#include <adsdk/clock.h>
#include <adsdk/sdk.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/world.h"

namespace game {

namespace {
bool hits(const eng::GameObject& o, eng::Vec2 worldPoint) {
  const eng::Vec3 p = o.position();
  const eng::Vec3 scale = o.lossyScale();
  const float hw = std::abs(o.size().x * scale.x) / 2, hh = std::abs(o.size().y * scale.y) / 2;
  return std::abs(worldPoint.x - p.x) <= hw && std::abs(worldPoint.y - p.y) <= hh;
}
}  // namespace

void AdMailbox::post(std::function<void()> report) {
  const std::lock_guard lock(mutex_);
  queue_.push_back(std::move(report));
  queued_.store(queue_.size(), std::memory_order_release);
  ++received_;
}

std::size_t AdMailbox::drain() {
  if (queued_.load(std::memory_order_acquire) == 0) return 0;
  {
    const std::lock_guard lock(mutex_);
    running_.swap(queue_);
    queued_.store(0, std::memory_order_relaxed);
  }
  // Run outside the lock: a handler calls into the SDK, whose thread may be
  // posting the next report at that moment.
  const std::size_t count = running_.size();
  for (auto& report : running_) report();
  running_.clear();
  return count;
}

std::size_t AdMailbox::received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

AdReports::AdReports(adsdk::Sdk& sdk, adsdk::ManualClock& clock) : sdk_(sdk), clock_(clock) {}

void AdReports::run(eng::World& world) {
  // A full-screen ad is another screen over the game: the game is paused
  // from the frame after the one that showed it to the frame after its close.
  const bool covering = sdk_.presenting();
  world.setCovered(eng::Cover::FullScreenAd, covering);
  // The network's own clock runs on while the game is paused: the video
  // counts down and loads finish. What it reports meanwhile waits in the
  // mailbox, in order, for the first frame the game runs again.
  clock_.set(world.loopTime());
  sdk_.advance();
  if (!world.paused()) reportsRun_ += mailbox_->drain();
  if (covering) keepInputForTheAd(world);
}

// A full-screen ad owns the screen: presses reach only its own close and
// skip controls, and the back key closes it once it may close or be
// skipped, the way a phone's back does. A press anywhere else on the ad is
// taken from the frame, so no game code (the meter reads any press) sees it.
void AdReports::keepInputForTheAd(eng::World& world) {
  const eng::FrameInput& frame = world.input().frame();
  if (frame.pointer.empty() && !frame.backReleased) return;
  eng::FrameInput kept;
  for (const std::string_view path : {kClosePath, kSkipPath}) {
    const eng::GameObject* control = world.find(path);
    const bool up = control != nullptr && control->activeInHierarchy();
    for (const eng::PointerEvent& e : frame.pointer) {
      const bool on = e.targetPath.empty() ? up && e.logical && hits(*control, eng::logicalToWorld(*e.logical))
                                           : e.targetPath == path;
      if (on) kept.pointer.push_back({e.kind, e.logical, std::string(path)});
    }
  }
  const bool back = frame.backReleased;
  world.input().beginFrame(std::move(kept));
  if (back) {
    const std::optional<adsdk::Presentation> p = sdk_.presentation();
    if (p && (p->closeAllowed || p->skipAllowed)) sdk_.closePresentation();
  }
}

AdReports& installAdNetwork(eng::World& world, adsdk::Sdk& sdk, adsdk::ManualClock& clock) {
  return world.addPhase(eng::FramePhase::Reports, AdReports::kName, std::make_unique<AdReports>(sdk, clock));
}

AdReports* adNetwork(const eng::World& world) {
  return dynamic_cast<AdReports*>(world.phaseSystem(AdReports::kName));
}

}  // namespace game
