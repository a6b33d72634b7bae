#pragma once
// The sound card through SDL's audio and a Mixer (mixer.h): the game's own on
// the desktop, SDL_mixer's in the browser. A voice is a mixer channel; each clip is
// converted once to the device's format and kept as a mixer sound for the
// life of the output, except that a clip left in its file in the device's
// format (the music) plays from the file's pages: advance() brings in the
// seconds ahead of each play head and gives back what was played. A clip
// stored compressed (Ogg Vorbis, the browser's) is decoded by SDL_mixer: a
// short one whole as it is first played, a long one (the music) as SDL_mixer's
// one music stream, a buffer at a time, so no frame waits for it all. A
// mixer that decodes nothing (the desktop's) plays such a clip's samples,
// synthesised.
// Muting sets the channel's volume to 0 and never halts
// it, so a muted loop keeps its place. Positions come from the count of
// frames the mixer has handed to the device since the voice started.
//
// The voices are summed under the master bus's headroom and the sum goes
// through its limiter (engine/audio/master_bus.h) before the device: the
// browser build mixes through the same code.
//
// Works with every SDL audio driver, including "disk" (SDL_AUDIODRIVER=disk,
// SDL_DISKAUDIOFILE=path), which writes the mix to a file.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/master_bus.h"
#include "engine/backend/sdl/mixer.h"

struct SDL_AudioCVT;

namespace eng {
class Log;
class MappedSamples;
}

namespace eng::sdl {

class SdlAudio final : public AudioOutput {
 public:
  // Use openSdlAudio().
  SdlAudio(Log& log, std::unique_ptr<Mixer> mixer);
  ~SdlAudio() override;  // halts every channel, frees the sounds, closes the device
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  Voice createVoice() override;
  void destroyVoice(Voice voice) override;
  void play(Voice voice, AudioClipPtr clip, bool loop) override;
  void stop(Voice voice) override;
  void setVolume(Voice voice, float volume01) override;
  bool isPlaying(Voice voice) const override;
  double position(Voice voice) const override;
  void advance(double seconds) override;
  // Pauses every channel; the voices' clock stands still with them.
  void setPaused(bool paused) override;
  double deviceSeconds() const override {
    return device_.frequency > 0 ? static_cast<double>(framesMixed()) / device_.frequency : -1;
  }

  const AudioDeviceFormat& device() const { return device_; }
  // How far ahead of a play head a clip's file is brought in, and how much
  // of what was played stays: the game's thread may stall this long before
  // the mixer reaches a page it did not bring in.
  static constexpr double kSecondsReadAhead = 2.0;
  static constexpr double kPlayedSecondsKept = 0.25;
  // A compressed clip longer than this is streamed rather than decoded whole.
  static constexpr double kStreamedSeconds = 6.0;
  // Frames the mixer has produced so far (the device's clock).
  std::uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }

 private:
  // The mixer's sound of a clip and the samples it points into: its file's
  // pages (`mapped`), or the samples held (`held`) when they are in the
  // device's format, else `pcm`, converted once; or its file, decoded.
  struct CachedClip {
    AudioClipPtr clip;  // keeps the cache key alive
    AudioClipPtr held;
    std::shared_ptr<MappedSamples> mapped;
    std::vector<std::uint8_t> pcm;
    std::unique_ptr<Mixer::Sound> sound;  // declared last: goes before what it plays from
  };
  struct VoiceState {
    bool alive = false;
    AudioClipPtr clip;
    bool loop = false;
    int volume = Mixer::kMaxVolume;  // the mixer's scale, headroom included
    std::uint64_t startFrame = 0;
  };

  // Null when the clip cannot be played (logged once).
  CachedClip* cachedFor(const AudioClipPtr& clip);
  bool loadEncoded(const AudioClip& clip, CachedClip& cached);
  bool conversionFor(const AudioClip& clip, SDL_AudioCVT& cvt);
  // Fills heads_ with the sample each voice playing `clip` has reached.
  void findHeads(const AudioClip* clip);
  void keepResident(MappedSamples& mapped, std::span<const std::size_t> heads) const;
  bool valid(Voice voice) const;
  // SDL_mixer's post-mix hook, on the device's thread: the master bus, then
  // the device's clock.
  static void finishMix(void* self, std::uint8_t* stream, int len);
  // A channel volume for a voice's own 0..1 volume, under the bus's headroom.
  int channelVolume(float volume01) const;
  // The device's clock as the voices live by it: it stands still while paused.
  std::uint64_t voiceClock() const { return paused_ ? pausedAt_ : framesMixed(); }

  Log& log_;
  std::unique_ptr<Mixer> mixer_;
  AudioDeviceFormat device_;
  int bytesPerFrame_ = 4;
  std::atomic<std::uint64_t> framesMixed_{0};
  // Only for 16-bit output (what the device is opened with); another
  // format plays each voice at its own level, unlimited.
  std::unique_ptr<MasterBus> bus_;
  std::vector<VoiceState> voices_;
  int channelsReserved_ = 16;  // mixer channels asked for so far; doubled when the voices reach it
  std::map<const AudioClip*, CachedClip> chunks_;
  std::vector<std::size_t> heads_;  // reused every frame by advance()
  bool paused_ = false;
  std::uint64_t pausedAt_ = 0;  // framesMixed() when the pause began
};

// Opens a mixer over the default device, asking for this format.
using OpenMixer = std::function<std::unique_ptr<Mixer>(int frequency, std::uint16_t format, int channels,
                                                       int bufferFrames, std::string& error)>;

// Opens the default audio device, with the build's mixer or the one given.
// Null when there is none or it cannot be opened; the reason is logged once
// and the game runs silently.
std::unique_ptr<AudioOutput> openSdlAudio(Log& log, const OpenMixer& openMixer = {});

}  // namespace eng::sdl
