#pragma once
// The game's own mixer (see mixer.h) over an SDL audio device: each channel
// plays samples already in the device's format, added into the buffer with
// SDL's own mixing (SDL_MixAudioFormat: scaled by the channel's volume,
// clamped as each is added). It decodes nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/backend/sdl/mixer.h"

namespace eng::sdl {

class PcmMixer final : public Mixer {
 public:
  // Opens the default device, asking for this format; it may give another
  // (device() says which). Null with `error` set when it cannot.
  static std::unique_ptr<PcmMixer> open(int frequency, std::uint16_t format, int channels, int bufferFrames,
                                        std::string& error);
  ~PcmMixer() override;  // closes the device
  PcmMixer(const PcmMixer&) = delete;
  PcmMixer& operator=(const PcmMixer&) = delete;

  const AudioDeviceFormat& device() const override { return device_; }
  void setPostMix(PostMix hook, void* user) override;
  void reserveChannels(int count) override;
  std::unique_ptr<Sound> samples(std::span<const std::uint8_t> bytes, std::string& error) override;
  std::unique_ptr<Sound> encoded(const std::string& path, bool streamed, std::string& error) override;
  bool play(int channel, const Sound& sound, bool loop, std::string& error) override;
  void halt(int channel) override;
  void setPaused(int channel, bool paused) override;
  void setVolume(int channel, int volume) override;
  bool playing(int channel) const override;

 private:
  struct Channel {
    std::span<const std::uint8_t> sound;  // empty: not playing
    std::size_t at = 0;                   // bytes of it played
    bool loop = false;
    bool paused = false;
    int volume = kMaxVolume;
  };
  class Samples;
  // Holds the device's lock for as long as it lives.
  class Locked;

  PcmMixer() = default;
  static void fill(void* self, std::uint8_t* stream, int bytes);
  void mix(std::uint8_t* stream, int bytes);
  bool valid(int channel) const { return channel >= 0 && static_cast<std::size_t>(channel) < channels_.size(); }

  std::uint32_t id_ = 0;  // SDL's device id; 0 is none
  AudioDeviceFormat device_;
  std::uint8_t silence_ = 0;
  int bytesPerFrame_ = 4;
  PostMix postMix_ = nullptr;
  void* postMixUser_ = nullptr;
  std::vector<Channel> channels_;  // the device's thread reads them under the lock
};

}  // namespace eng::sdl
