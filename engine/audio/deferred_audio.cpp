#include "engine/audio/deferred_audio.h"

#include <chrono>

#include "engine/core/worker_launch.h"

namespace eng {

DeferredAudio::DeferredAudio(Log& log, Opener open, std::launch launch) : log_(log) {
  opening_ = std::async(launch, [open = std::move(open)] {
    Opened opened;
    // The device keeps the log it was opened with; it lives as long as the
    // device and, once adopted, passes its lines on to the game's log.
    opened.log = std::make_unique<Log>();
    // Without a sink nothing reaches the game's log from the opening thread; adopt() copies the
    // lines over later.
    opened.log->setSink(nullptr);
    if (open) opened.device = open(*opened.log);
    return opened;
  });
}

DeferredAudio::~DeferredAudio() {
  // First, because this may still bring in a device whose voices need destroying.
  settle();
  // Voices go before the device that plays them.
  if (device_) {
    for (const VoiceRecord& v : voices_)
      if (v.alive) device_->destroyVoice(v.device);
  }
}

void DeferredAudio::settle() {
  // get() leaves the future invalid, so a result is adopted only once.
  if (opening_.valid()) adopt(opening_.get());
}

void DeferredAudio::adopt(Opened opened) {
  // Before the device check, so a failed opening's lines are logged too, and before the new sink,
  // so none is written twice.
  for (const LogLine& line : opened.log->lines()) log_.write(line.level, line.text);
  if (!opened.device) return;
  opened.log->setSink([&log = log_](const LogLine& line) { log.write(line.level, line.text); });
  deviceLog_ = std::move(opened.log);
  device_ = std::move(opened.device);
  if (paused_) device_->setPaused(true);
  for (VoiceRecord& v : voices_) {
    if (!v.alive) continue;
    v.device = device_->createVoice();
    device_->setVolume(v.device, v.volume);
    const bool sounding = standIn_.isPlaying(v.standIn);
    if (sounding && v.clip && (v.loop || standIn_.position(v.standIn) < kLateCueSeconds))
      device_->play(v.device, v.clip, v.loop);
    standIn_.destroyVoice(v.standIn);
    v.standIn = -1;
  }
}

// Null for a negative, out-of-range or destroyed voice; callers then do nothing or return false or
// 0.
DeferredAudio::VoiceRecord* DeferredAudio::record(Voice voice) {
  if (voice < 0 || static_cast<std::size_t>(voice) >= voices_.size() || !voices_[voice].alive) return nullptr;
  return &voices_[static_cast<std::size_t>(voice)];
}

const DeferredAudio::VoiceRecord* DeferredAudio::record(Voice voice) const {
  return const_cast<DeferredAudio*>(this)->record(voice);
}

AudioOutput::Voice DeferredAudio::createVoice() {
  VoiceRecord v;
  v.alive = true;
  if (device_)
    v.device = device_->createVoice();
  else
    v.standIn = standIn_.createVoice();
  // The lowest free slot is reused: with 0, 1 and 2 made and 1 destroyed, the next voice is 1
  // again.
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i].alive) {
      voices_[i] = std::move(v);
      return static_cast<Voice>(i);
    }
  }
  voices_.push_back(std::move(v));
  return static_cast<Voice>(voices_.size() - 1);
}

void DeferredAudio::destroyVoice(Voice voice) {
  VoiceRecord* v = record(voice);
  if (v == nullptr) return;
  if (device_)
    device_->destroyVoice(v->device);
  else
    standIn_.destroyVoice(v->standIn);
  *v = VoiceRecord{};
}

void DeferredAudio::play(Voice voice, AudioClipPtr clip, bool loop) {
  VoiceRecord* v = record(voice);
  if (v == nullptr) return;
  v->clip = clip;
  v->loop = loop;
  if (device_)
    device_->play(v->device, std::move(clip), loop);
  else
    standIn_.play(v->standIn, std::move(clip), loop);
}

void DeferredAudio::stop(Voice voice) {
  VoiceRecord* v = record(voice);
  if (v == nullptr) return;
  // Forgotten here, and the flag and volume stay in the record.
  v->clip.reset();
  if (device_)
    device_->stop(v->device);
  else
    standIn_.stop(v->standIn);
}

void DeferredAudio::setVolume(Voice voice, float volume01) {
  VoiceRecord* v = record(voice);
  if (v == nullptr) return;
  v->volume = volume01;
  if (device_)
    device_->setVolume(v->device, volume01);
  else
    standIn_.setVolume(v->standIn, volume01);
}

bool DeferredAudio::isPlaying(Voice voice) const {
  const VoiceRecord* v = record(voice);
  if (v == nullptr) return false;
  return device_ ? device_->isPlaying(v->device) : standIn_.isPlaying(v->standIn);
}

double DeferredAudio::position(Voice voice) const {
  const VoiceRecord* v = record(voice);
  if (v == nullptr) return 0;
  return device_ ? device_->position(v->device) : standIn_.position(v->standIn);
}

void DeferredAudio::advance(double seconds) {
  // Where there are no threads the opening was deferred: it runs here, on a
  // clock step after the first few (see kStepsBeforeDeferredOpening).
  if (opening_.valid()) {
    // A zero wait only asks for the state; it does not run a deferred opening.
    const std::future_status status = opening_.wait_for(std::chrono::seconds(0));
    const bool due = status == std::future_status::ready ||
                     (status == std::future_status::deferred && ++stepsWaited_ > kStepsBeforeDeferredOpening);
    // For a deferred opening, get() runs the opener right here, on the calling thread.
    if (due) adopt(opening_.get());
  }
  if (device_)
    device_->advance(seconds);
  else
    standIn_.advance(seconds);
}

void DeferredAudio::setPaused(bool paused) {
  paused_ = paused;
  if (device_)
    device_->setPaused(paused);
  else
    standIn_.setPaused(paused);
}

}  // namespace eng
