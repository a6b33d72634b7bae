#pragma once
// Mixer channels over SDL_mixer (see mixer.h), for the browser, whose clips
// are Ogg Vorbis: SDL_mixer decodes a short file whole and streams a long
// one as its one music stream, which plays for one channel at a time.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/backend/sdl/mixer.h"

namespace eng::sdl {

class SdlMixerChannels final : public Mixer {
 public:
  // Opens the default device through SDL_mixer; null with `error` set when
  // it cannot (the audio subsystem must be up).
  static std::unique_ptr<SdlMixerChannels> open(int frequency, std::uint16_t format, int channels, int bufferFrames,
                                                std::string& error);
  ~SdlMixerChannels() override;  // halts every channel and closes the device
  SdlMixerChannels(const SdlMixerChannels&) = delete;
  SdlMixerChannels& operator=(const SdlMixerChannels&) = delete;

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
  class Chunk;
  class Music;
  SdlMixerChannels() = default;
  bool streams(int channel) const { return channel >= 0 && channel == streamChannel_; }

  AudioDeviceFormat device_;
  int streamChannel_ = -1;  // the channel SDL_mixer's music stream plays for
};

}  // namespace eng::sdl
