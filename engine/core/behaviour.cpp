/*
 * Runs a behaviour's enable callbacks, its sequences and its delayed calls. Starting a sequence or
 * scheduling a call registers the behaviour with the world as having timed work. runTimed then
 * resumes the due sequences first and makes the due calls after them, and its result tells whether
 * work remains.
 */
#include "engine/core/behaviour.h"

#include <algorithm>
#include <limits>

#include "engine/core/world.h"

namespace eng {

void Behaviour::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // While the object is inactive or the world is building, only the flag changes and no callback
  // runs here.
  if (!gameObject().activeInHierarchy() || world().building()) return;
  if (enabled) {
    // Flags are set before their callbacks, so a nested setEnabled can't run the same one twice.
    if (!awoken_) {
      awoken_ = true;
      awake();
    }
    if (!enabledNotified_) {
      enabledNotified_ = true;
      onEnable();
    }
  } else if (enabledNotified_) {
    enabledNotified_ = false;
    onDisable();
  }
}

bool Behaviour::ending() const { return isDestroying() || gameObject().destroyingInHierarchy(); }

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

void Behaviour::startSequence(Sequence sequence) {
  if (!sequence.valid() || ending()) return;
  // Copy the handle: the first step may start more sequences and grow the list.
  Sequence::Handle h = sequence.handle();
  h.resume();
  // A sequence that finishes in its first step is never stored.
  if (h.done()) return;
  sequences_.push_back(std::move(sequence));
  world().behaviourHasTimedWork(*this);
}

Wait Behaviour::wait(double seconds) const { return Wait{world().time(), seconds, world().frameCount()}; }

std::size_t Behaviour::runningSequences() const { return sequences_.size(); }

void Behaviour::scheduleCall(std::string name, std::function<void()> call, double delay) {
  if (ending()) return;
  calls_.push_back({std::move(name), std::move(call), world().time(), delay, world().frameCount()});
  world().behaviourHasTimedWork(*this);
}

void Behaviour::cancelInvokes() {
  calls_.clear();
  // Clearing the list doesn't reach calls runTimed has already moved out; the new generation stops
  // those.
  ++cancelGeneration_;
}

bool Behaviour::isInvoking(std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) { return c.name == name; });
}

bool Behaviour::runTimed(double now, std::uint64_t frame) {
  // The count is taken up front, so sequences started by a step wait for the next run. Finished
  // ones are erased only after the loop, which keeps the indexes valid.
  const std::size_t count = sequences_.size();
  for (std::size_t i = 0; i < count && i < sequences_.size(); ++i) {
    if (sequences_[i].done() || !sequences_[i].due(now, frame)) continue;
    Sequence::Handle h = sequences_[i].handle();
    h.resume();
    if (ending()) break;
  }
  std::erase_if(sequences_, [](const Sequence& s) { return s.done(); });

  if (!calls_.empty() && !ending()) {
    std::vector<DelayedCall> due;
    std::erase_if(calls_, [&](DelayedCall& c) {
      // A call scheduled in frame 10 runs in frame 11 at the earliest, even with zero delay.
      if (frame <= c.frame || !timeHasPassed(now, c.start, c.delay)) return false;
      due.push_back(std::move(c));
      return true;
    });
    const std::uint64_t generation = cancelGeneration_;
    // Due calls run from a local list, in scheduling order, so a call may schedule others without
    // disturbing this loop. Those left after a break are dropped.
    for (DelayedCall& c : due) {
      if (generation != cancelGeneration_ || ending()) break;  // cancelled by an earlier call
      c.call();
    }
  }
  return !sequences_.empty() || !calls_.empty();
}

double Behaviour::nextDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const Sequence& s : sequences_)
    if (!s.done()) due = std::min(due, s.handle().promise().waitStart + s.handle().promise().waitSeconds);
  for (const DelayedCall& c : calls_) due = std::min(due, c.start + c.delay);
  return due;
}

PrefStore& Behaviour::prefs() const { return world().prefs(); }
Log& Behaviour::log() const { return world().log(); }
Input& Behaviour::input() const { return world().input(); }
Random& Behaviour::random() const { return world().random(); }
Resources& Behaviour::resources() const { return world().resources(); }
Device& Behaviour::device() const { return world().device(); }
double Behaviour::time() const { return world().time(); }
float Behaviour::deltaTime() const { return world().deltaTime(); }

}  // namespace eng
