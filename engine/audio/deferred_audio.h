#pragma once
// An audio output whose device opens on a thread of its own, so that the
// window shows its first frame without waiting the tenth of a second or so
// a sound server can take to answer. Until the device is there, voices are
// kept by a silent stand-in on the game's clock; on the first frame after it
// opens (advance()), every live voice moves to it with its volume, and the
// loops (the music) and cues that started a moment ago start there. Lines
// the opening logs reach the log then, from the game's thread. Without a
// device the stand-in stays: the game runs silently.
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/silent_audio.h"
#include "engine/core/fixed_step.h"
#include "engine/core/log.h"
#include "engine/core/worker_launch.h"

namespace eng {

class DeferredAudio final : public AudioOutput {
 public:
  // `open` runs on the opening thread with a log of its own; it must not
  // touch anything the game's thread uses meanwhile.
  using Opener = std::function<std::unique_ptr<AudioOutput>(Log& log)>;
  // `launch`: how the opening runs, on a thread of its own where there are
  // threads (kWorkerLaunch); deferred, it runs on a later clock step (below).
  DeferredAudio(Log& log, Opener open, std::launch launch = kWorkerLaunch);
  ~DeferredAudio() override;  // waits for the opening to end
  DeferredAudio(const DeferredAudio&) = delete;
  DeferredAudio& operator=(const DeferredAudio&) = delete;

  Voice createVoice() override;
  void destroyVoice(Voice voice) override;
  void play(Voice voice, AudioClipPtr clip, bool loop) override;
  void stop(Voice voice) override;
  void setVolume(Voice voice, float volume01) override;
  bool isPlaying(Voice voice) const override;
  double position(Voice voice) const override;
  void advance(double seconds) override;
  void setPaused(bool paused) override;
  double deviceSeconds() const override { return device_ ? device_->deviceSeconds() : -1; }

  // Whether the opening has ended (with a device or without).
  bool settled() const { return !opening_.valid(); }
  bool hasDevice() const { return device_ != nullptr; }
  // Waits for the opening and takes its result (tests, and a clean exit).
  void settle();

  // A cue started less than this long before the device opened still
  // starts on it; older ones are over or nearly so.
  static constexpr double kLateCueSeconds = 0.25;
  // A deferred opening (no threads: the browser) runs on the clock step after
  // this many: never within the first two displayed frames, each of which
  // may run several steps (after a long first frame the second catches up).
  // Those draw the first screen whole and then keep its layers, the
  // costliest frames of a start; the opening (the browser's sound, the
  // music's stream) would add tens of milliseconds to one of them. The
  // browser plays no sound before the player's first tap anyway.
  static constexpr int kStepsBeforeDeferredOpening = 2 * FixedStep::kMaxStepsPerFrame;

 private:
  struct Opened {
    std::unique_ptr<Log> log;  // what the opening said, and the device's log after
    std::unique_ptr<AudioOutput> device;
  };
  struct VoiceRecord {
    bool alive = false;
    Voice standIn = -1;
    Voice device = -1;
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;
  };
  void adopt(Opened opened);
  VoiceRecord* record(Voice voice);
  const VoiceRecord* record(Voice voice) const;

  Log& log_;
  std::future<Opened> opening_;
  std::unique_ptr<Log> deviceLog_;  // before the device, which writes to it
  std::unique_ptr<AudioOutput> device_;
  SilentAudio standIn_;
  std::vector<VoiceRecord> voices_;
  bool paused_ = false;  // handed to the device when it opens
  int stepsWaited_ = 0;  // clock steps a deferred opening has waited
};

}  // namespace eng
