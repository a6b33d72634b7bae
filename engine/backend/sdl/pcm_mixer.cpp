/*
 * Mixes borrowed PCM samples into an SDL device's buffer. The game's thread changes channels
 * through play(), halt() and the setters, while SDL's thread calls fill(), which runs mix() over
 * the same channels; the device lock keeps the two apart. A channel's span is its whole playing
 * state: play() sets it, and halt() or the end of a sound that does not loop empties it.
 */
#include "engine/backend/sdl/pcm_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/backend/sdl/sdl_error.h"

namespace eng::sdl {

class PcmMixer::Samples final : public Mixer::Sound {
 public:
  explicit Samples(std::span<const std::uint8_t> bytes) : bytes(bytes) {}
  std::span<const std::uint8_t> bytes;
};

// SDL holds this same lock while it runs the callback, so mix() cannot run during the lifetime of
// a Locked.
class PcmMixer::Locked {
 public:
  explicit Locked(std::uint32_t id) : id_(id) { SDL_LockAudioDevice(id_); }
  ~Locked() { SDL_UnlockAudioDevice(id_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  std::uint32_t id_;
};

std::unique_ptr<PcmMixer> PcmMixer::open(int frequency, std::uint16_t format, int channels, int bufferFrames,
                                         std::string& error) {
  std::unique_ptr<PcmMixer> mixer(new PcmMixer());
  SDL_AudioSpec wanted{};
  wanted.freq = frequency;
  wanted.format = format;
  wanted.channels = static_cast<Uint8>(channels);
  wanted.samples = static_cast<Uint16>(bufferFrames);
  wanted.callback = &PcmMixer::fill;
  // The device keeps this raw pointer, so the mixer must stay at one address until the device is
  // closed.
  wanted.userdata = mixer.get();
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (id == 0) {
    error = sdlError("SDL_OpenAudioDevice");
    return nullptr;
  }
  // These fields are filled in before the device is unpaused, because mix() reads them as soon as
  // the callback runs.
  mixer->id_ = id;
  mixer->device_ = {got.freq, got.format, got.channels};
  mixer->silence_ = got.silence;
  // For 16-bit stereo this is 16 / 8 * 2 = 4 bytes.
  mixer->bytesPerFrame_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(got.format) / 8) * got.channels);
  SDL_PauseAudioDevice(id, 0);  // SDL opens a device paused
  return mixer;
}

PcmMixer::~PcmMixer() {
  if (id_ != 0) SDL_CloseAudioDevice(id_);  // waits for the callback to return
}

void PcmMixer::fill(void* self, std::uint8_t* stream, int bytes) { static_cast<PcmMixer*>(self)->mix(stream, bytes); }

// On the device's thread, under its lock.
void PcmMixer::mix(std::uint8_t* stream, int bytes) {
  std::memset(stream, silence_, static_cast<std::size_t>(bytes));
  const auto wanted = static_cast<std::size_t>(bytes);
  for (Channel& c : channels_) {
    if (c.sound.empty() || c.paused) continue;
    std::size_t filled = 0;
    // One buffer can take several rounds of a short loop: 1000 bytes into a buffer of 4096 go in
    // four times whole, then 96 bytes more, and the next buffer starts at 96.
    while (filled < wanted && !c.sound.empty()) {
      const std::size_t n = std::min(wanted - filled, c.sound.size() - c.at);
      // A silent channel skips only the mixing; its position still advances, so turning the volume
      // up again finds the sound where it would have been.
      if (c.volume > 0 && n > 0)
        SDL_MixAudioFormat(stream + filled, c.sound.data() + c.at, device_.format, static_cast<Uint32>(n), c.volume);
      filled += n;
      c.at += n;
      if (c.at >= c.sound.size()) {
        c.at = 0;
        if (!c.loop) c.sound = {};
      }
    }
  }
  if (postMix_ != nullptr) postMix_(postMixUser_, stream, bytes);
}

void PcmMixer::setPostMix(PostMix hook, void* user) {
  // Hook and user change together, so the device's thread never calls one hook with the other's
  // pointer.
  const Locked locked(id_);
  postMix_ = hook;
  postMixUser_ = user;
}

void PcmMixer::reserveChannels(int count) {
  if (count <= static_cast<int>(channels_.size())) return;
  // Growing can move the channels in memory while mix() walks them, hence the lock. The count
  // never shrinks.
  const Locked locked(id_);
  channels_.resize(static_cast<std::size_t>(count));
}

std::unique_ptr<Mixer::Sound> PcmMixer::samples(std::span<const std::uint8_t> bytes, std::string& error) {
  // Whole frames only: a partial one at the end would shift every loop after it.
  const std::size_t whole = bytes.size() - bytes.size() % static_cast<std::size_t>(bytesPerFrame_);
  (void)error;
  return std::make_unique<Samples>(bytes.first(whole));
}

std::unique_ptr<Mixer::Sound> PcmMixer::encoded(const std::string&, bool, std::string& error) {
  error.clear();
  return nullptr;
}

bool PcmMixer::play(int channel, const Sound& sound, bool loop, std::string& error) {
  const auto* pcm = dynamic_cast<const Samples*>(&sound);
  if (pcm == nullptr || !valid(channel)) {
    error = pcm == nullptr ? "not a sound of this mixer" : "no channel " + std::to_string(channel);
    return false;
  }
  const Locked locked(id_);
  Channel& c = channels_[static_cast<std::size_t>(channel)];
  // The channel takes the span, not the Sound, so only the bytes have to stay alive while it
  // plays. Its volume carries over from before.
  c.sound = pcm->bytes;
  c.at = 0;
  c.loop = loop;
  c.paused = false;
  return true;
}

void PcmMixer::halt(int channel) {
  // Once the lock is released, mix() no longer reads the halted sound's bytes.
  const Locked locked(id_);
  for (std::size_t i = 0; i < channels_.size(); ++i)
    if (channel < 0 || static_cast<int>(i) == channel) channels_[i].sound = {};
}

void PcmMixer::setPaused(int channel, bool paused) {
  const Locked locked(id_);
  // With -1 idle channels are marked too, but play() clears the mark on the channel it starts.
  for (std::size_t i = 0; i < channels_.size(); ++i)
    if (channel < 0 || static_cast<int>(i) == channel) channels_[i].paused = paused;
}

void PcmMixer::setVolume(int channel, int volume) {
  if (!valid(channel)) return;
  const Locked locked(id_);
  channels_[static_cast<std::size_t>(channel)].volume = std::clamp(volume, 0, kMaxVolume);
}

bool PcmMixer::playing(int channel) const {
  if (!valid(channel)) return false;
  // mix() empties the span on the device's thread when a sound ends, so even this read needs the
  // lock.
  const Locked locked(id_);
  return !channels_[static_cast<std::size_t>(channel)].sound.empty();
}

}  // namespace eng::sdl
