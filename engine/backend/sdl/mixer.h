#pragma once
// The channels SdlAudio plays its voices on, over an open sound device. Two
// kinds: PcmMixer (pcm_mixer.h), the game's own, which plays only samples
// already in the device's format, as the desktop's clips all are; and
// SdlMixerChannels (sdl_mixer_channels.h) over SDL_mixer, which also decodes
// Ogg Vorbis files, as the browser's clips are. The desktop leaves SDL_mixer
// out: it would bring its decoders of a dozen formats into every run.
//
// Channels are numbered from 0. Every call is made from the game's thread;
// the device mixes on its own, the channels in order, each at its volume,
// then hands the sum to the post-mix hook before it plays it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace eng::sdl {

struct AudioDeviceFormat {
  int frequency = 0;
  std::uint16_t format = 0;  // SDL's AUDIO_* value
  int channels = 0;
};

class Mixer {
 public:
  static constexpr int kMaxVolume = 128;
  // Called on the device's thread with each buffer once mixed.
  using PostMix = void (*)(void* user, std::uint8_t* stream, int bytes);

  // Something a channel plays: samples, or a decoded file.
  class Sound {
   public:
    virtual ~Sound() = default;
  };

  virtual ~Mixer() = default;

  virtual const AudioDeviceFormat& device() const = 0;
  virtual void setPostMix(PostMix hook, void* user) = 0;
  // At least `count` channels from now on.
  virtual void reserveChannels(int count) = 0;

  // Samples in the device's format, borrowed: they must outlive the sound.
  virtual std::unique_ptr<Sound> samples(std::span<const std::uint8_t> bytes, std::string& error) = 0;
  // An encoded file, decoded whole now or, `streamed`, as it plays (one such
  // sound plays at a time: starting one ends another). Null with `error`
  // empty where this mixer decodes nothing; with it set for a bad file.
  virtual std::unique_ptr<Sound> encoded(const std::string& path, bool streamed, std::string& error) = 0;

  // From its start; a loop plays until halted. False with `error` set when it cannot.
  virtual bool play(int channel, const Sound& sound, bool loop, std::string& error) = 0;
  virtual void halt(int channel) = 0;
  // A paused channel keeps its place and still counts as playing; -1 is
  // every channel playing now (one started later plays unless paused).
  virtual void setPaused(int channel, bool paused) = 0;
  virtual void setVolume(int channel, int volume) = 0;  // 0 .. kMaxVolume
  virtual bool playing(int channel) const = 0;
};

}  // namespace eng::sdl
