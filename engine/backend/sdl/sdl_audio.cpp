#include "engine/backend/sdl/sdl_audio.h"

#include <SDL.h>
#if defined(SWING_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/audio/mapped_samples.h"
#include "engine/backend/sdl/sdl_error.h"
#include "engine/core/log.h"
#if defined(__EMSCRIPTEN__)
#include "engine/backend/sdl/sdl_mixer_channels.h"
#else
#include "engine/backend/sdl/pcm_mixer.h"
#endif

namespace eng::sdl {

namespace {
constexpr int kWantedFrequency = AudioClip::kSampleRate;
constexpr int kWantedChannels = 2;
constexpr int kBufferFrames = 1024;  // ~23 ms: short enough that a tap's cue feels immediate

std::span<const std::uint8_t> bytesOf(std::span<const std::int16_t> samples) {
  return {reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size_bytes()};
}

// The browser's clips are Ogg Vorbis, which only SDL_mixer decodes; the
// desktop's are samples, which the game mixes itself.
std::unique_ptr<Mixer> openBuildsMixer(int frequency, std::uint16_t format, int channels, int bufferFrames,
                                       std::string& error) {
#if defined(__EMSCRIPTEN__)
  return SdlMixerChannels::open(frequency, format, channels, bufferFrames, error);
#else
  return PcmMixer::open(frequency, format, channels, bufferFrames, error);
#endif
}
}  // namespace

// ALSA's library prints its own lines to stderr while SDL looks for a card,
// a dozen on a machine without one. SDL's error says the same in one line,
// which the game logs at information level; so ALSA's own are dropped.
#if defined(SWING_HAVE_ALSA)
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif
void quietenSoundLibraries() {
#if defined(SWING_HAVE_ALSA)
  snd_lib_error_set_handler(&ignoreAlsaMessage);
#endif
}

namespace {
// SDL's drivers say what they do as they open at its highest priority, which
// SDL prints on the terminal: the disk driver (--record-audio) announces
// itself and its file in two "CRITICAL:" lines on every run, though all is
// well. While the device opens, SDL's lines go to the game's log instead,
// for information, where the player's terminal stays quiet and the log
// still tells which driver wrote where.
class SdlLinesToLog {
 public:
  explicit SdlLinesToLog(Log& log) : log_(log) {
    SDL_LogGetOutputFunction(&previous_, &previousData_);
    SDL_LogSetOutputFunction(&SdlLinesToLog::write, this);
  }
  ~SdlLinesToLog() { SDL_LogSetOutputFunction(previous_, previousData_); }
  SdlLinesToLog(const SdlLinesToLog&) = delete;
  SdlLinesToLog& operator=(const SdlLinesToLog&) = delete;

 private:
  static void write(void* self, int, SDL_LogPriority, const char* message) {
    std::string_view text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!text.empty()) static_cast<SdlLinesToLog*>(self)->log_.info("Audio: SDL: " + std::string(text));
  }

  Log& log_;
  SDL_LogOutputFunction previous_ = nullptr;
  void* previousData_ = nullptr;
};
}  // namespace

SdlAudio::SdlAudio(Log& log, std::unique_ptr<Mixer> mixer)
    : log_(log), mixer_(std::move(mixer)), device_(mixer_->device()) {
  bytesPerFrame_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(device_.format) / 8) * device_.channels);
  if (device_.format == AUDIO_S16SYS) bus_ = std::make_unique<MasterBus>(device_.frequency, device_.channels);
  mixer_->reserveChannels(channelsReserved_);
  mixer_->setPostMix(&SdlAudio::finishMix, this);
}

SdlAudio::~SdlAudio() {
  mixer_->setPostMix(nullptr, nullptr);
  mixer_->halt(-1);
  chunks_.clear();  // no channel uses them any more
  mixer_.reset();   // closes the device
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::finishMix(void* self, std::uint8_t* stream, int len) {
  auto* audio = static_cast<SdlAudio*>(self);
  if (audio->bus_ && stream != nullptr && len > 0)
    audio->bus_->process({reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / sizeof(std::int16_t)});
  audio->framesMixed_.fetch_add(static_cast<std::uint64_t>(len / audio->bytesPerFrame_),
                                std::memory_order_relaxed);
}

bool SdlAudio::valid(Voice voice) const {
  return voice >= 0 && static_cast<std::size_t>(voice) < voices_.size() && voices_[voice].alive;
}

AudioOutput::Voice SdlAudio::createVoice() {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i].alive) {
      voices_[i] = {};
      voices_[i].alive = true;
      voices_[i].volume = channelVolume(1);
      mixer_->setVolume(static_cast<int>(i), voices_[i].volume);
      return static_cast<Voice>(i);
    }
  }
  const int channel = static_cast<int>(voices_.size());
  if (channel >= channelsReserved_) {
    channelsReserved_ = channel * 2;
    mixer_->reserveChannels(channelsReserved_);
  }
  voices_.push_back({});
  voices_.back().alive = true;
  voices_.back().volume = channelVolume(1);
  mixer_->setVolume(channel, voices_.back().volume);
  return channel;
}

void SdlAudio::destroyVoice(Voice voice) {
  if (!valid(voice)) return;
  mixer_->halt(voice);
  voices_[voice] = {};
}

bool SdlAudio::conversionFor(const AudioClip& clip, SDL_AudioCVT& cvt) {
  const int channels = clip.channels > 0 ? clip.channels : 1;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), clip.sampleRate, device_.format,
                        static_cast<Uint8>(device_.channels), device_.frequency) < 0) {
    log_.errorOnce("sdl-audio-convert-" + clip.name,
                   sdlError("SdlAudio: converting clip \"" + clip.name + "\" (SDL_BuildAudioCVT)"));
    return false;
  }
  return true;
}

// A mixer that decodes reads the file: a short clip is decoded and converted
// to the device's format now, a long one opened as a stream. False when it
// cannot: one that decodes nothing, quietly; a damaged file, logged once. The
// caller then plays the samples instead.
bool SdlAudio::loadEncoded(const AudioClip& clip, CachedClip& cached) {
  const std::string file = clip.source->encodedFile().string();
  std::string error;
  cached.sound = mixer_->encoded(file, clip.seconds() > kStreamedSeconds, error);
  if (cached.sound) return true;
  if (!error.empty()) log_.errorOnce("sdl-audio-load-" + clip.name, "SdlAudio: clip \"" + clip.name + "\" (" + error + ")");
  return false;
}

SdlAudio::CachedClip* SdlAudio::cachedFor(const AudioClipPtr& clip) {
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return &it->second;

  CachedClip cached;
  cached.clip = clip;
  if (clip->source && !clip->source->encodedFile().empty() && loadEncoded(*clip, cached))
    return &chunks_.emplace(clip.get(), std::move(cached)).first->second;

  SDL_AudioCVT cvt;
  if (!conversionFor(*clip, cvt)) return nullptr;
  // A clip left in its file and already in the device's format (the music:
  // 44.1 kHz stereo) plays from the file's pages, never held whole.
  if (clip->source && cvt.needed == 0) cached.mapped = clip->source->mapped();
  std::span<const std::uint8_t> pcm;
  if (cached.mapped) {
    pcm = bytesOf(cached.mapped->samples());
  } else {
    // Otherwise the samples are read now (a cue from its file), and kept only
    // as the device plays them.
    AudioClipPtr sound = clip->source ? clip->source->held() : clip;
    if (sound != clip && !conversionFor(*sound, cvt)) return nullptr;
    const auto sourceBytes = static_cast<int>(sound->samples.size() * sizeof(std::int16_t));
    if (cvt.needed == 0) {
      // Already in the device's format, so the mixer plays the clip's own
      // samples rather than a copy of them; `cached.held` keeps them alive.
      pcm = bytesOf(sound->samples);
      cached.held = std::move(sound);
    } else {
      cached.pcm.resize(static_cast<std::size_t>(sourceBytes) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
      if (sourceBytes > 0) std::memcpy(cached.pcm.data(), sound->samples.data(), static_cast<std::size_t>(sourceBytes));
      cvt.len = sourceBytes;
      cvt.buf = cached.pcm.data();
      if (SDL_ConvertAudio(&cvt) < 0) {
        log_.errorOnce("sdl-audio-convert-" + clip->name,
                       sdlError("SdlAudio: converting clip \"" + clip->name + "\" (SDL_ConvertAudio)"));
        return nullptr;
      }
      cached.pcm.resize(static_cast<std::size_t>(cvt.len_cvt));
      cached.pcm.shrink_to_fit();
      pcm = cached.pcm;  // the sound borrows it
    }
  }
  std::string error;
  cached.sound = mixer_->samples(pcm, error);
  if (!cached.sound) {
    log_.errorOnce("sdl-audio-chunk-" + clip->name, "SdlAudio: clip \"" + clip->name + "\" (" + error + ")");
    return nullptr;
  }
  return &chunks_.emplace(clip.get(), std::move(cached)).first->second;
}

// By the device's clock.
void SdlAudio::findHeads(const AudioClip* clip) {
  heads_.clear();
  const std::size_t channels = static_cast<std::size_t>(std::max(1, clip->channels));
  const std::uint64_t frames = clip->sampleCount() / channels;
  if (frames == 0) return;
  for (std::size_t v = 0; v < voices_.size(); ++v) {
    const VoiceState& state = voices_[v];
    if (!state.alive || state.clip.get() != clip || !isPlaying(static_cast<Voice>(v))) continue;
    const std::uint64_t elapsed = voiceClock() - state.startFrame;
    heads_.push_back(static_cast<std::size_t>((state.loop ? elapsed % frames : std::min(elapsed, frames)) * channels));
  }
}

void SdlAudio::keepResident(MappedSamples& mapped, std::span<const std::size_t> heads) const {
  const auto perSecond = static_cast<double>(std::max(1, device_.frequency) * std::max(1, device_.channels));
  mapped.keepAround(heads, static_cast<std::size_t>(kPlayedSecondsKept * perSecond),
                    static_cast<std::size_t>(kSecondsReadAhead * perSecond));
}

void SdlAudio::advance(double seconds) {
  (void)seconds;  // the device keeps its own clock
  // What the mixer plays from a file is brought in well ahead of it, on this
  // thread; what it has played is given back.
  for (auto& [key, cached] : chunks_) {
    if (!cached.mapped) continue;
    findHeads(key);
    keepResident(*cached.mapped, heads_);
  }
}

void SdlAudio::play(Voice voice, AudioClipPtr clip, bool loop) {
  if (!valid(voice) || !clip) return;
  CachedClip* cached = cachedFor(clip);
  if (cached == nullptr) return;
  mixer_->halt(voice);
  VoiceState& state = voices_[voice];
  state.clip = std::move(clip);
  state.loop = loop;
  state.startFrame = voiceClock();
  if (cached->mapped) {
    // Its first seconds in before the mixer starts on them, the other
    // voices' pages kept.
    findHeads(state.clip.get());
    heads_.push_back(0);
    keepResident(*cached->mapped, heads_);
  }
  std::string error;
  if (!mixer_->play(voice, *cached->sound, loop, error))
    log_.errorOnce("sdl-audio-play", "SdlAudio: playing clip \"" + state.clip->name + "\" (" + error + ")");
  else if (paused_)
    mixer_->setPaused(voice, true);  // started while paused: it waits at its start
}

void SdlAudio::setPaused(bool paused) {
  if (paused == paused_) return;
  if (paused) {
    mixer_->setPaused(-1, true);
    pausedAt_ = framesMixed();  // the mixer has stopped on every channel by now
    paused_ = true;
    return;
  }
  // Each voice goes on from where it stood: its start moves on by the pause.
  const std::uint64_t pause = framesMixed() - pausedAt_;
  for (VoiceState& v : voices_)
    if (v.alive) v.startFrame += pause;
  paused_ = false;
  mixer_->setPaused(-1, false);
}

void SdlAudio::stop(Voice voice) {
  if (!valid(voice)) return;
  mixer_->halt(voice);
}

void SdlAudio::setVolume(Voice voice, float volume01) {
  if (!valid(voice)) return;
  voices_[voice].volume = channelVolume(volume01);
  mixer_->setVolume(voice, voices_[voice].volume);
}

int SdlAudio::channelVolume(float volume01) const {
  const float v = volume01 < 0 ? 0 : (volume01 > 1 ? 1 : volume01);
  const float headroom = bus_ ? MasterBus::kHeadroom : 1.0f;
  return static_cast<int>(std::lround(v * headroom * Mixer::kMaxVolume));
}

bool SdlAudio::isPlaying(Voice voice) const {
  if (!valid(voice)) return false;
  return mixer_->playing(voice);
}

double SdlAudio::position(Voice voice) const {
  if (!isPlaying(voice)) return 0.0;
  const VoiceState& state = voices_[voice];
  const double elapsed =
      static_cast<double>(voiceClock() - state.startFrame) / static_cast<double>(device_.frequency);
  const double length = state.clip ? state.clip->seconds() : 0.0;
  if (length <= 0) return 0.0;
  return state.loop ? std::fmod(elapsed, length) : std::min(elapsed, length);
}

std::unique_ptr<AudioOutput> openSdlAudio(Log& log, const OpenMixer& openMixer) {
  // A machine without a sound card is not a fault of the game or the player:
  // the run says once, for information, that it plays silently.
  constexpr std::string_view kOnce = "audio-silent";
  quietenSoundLibraries();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    log.infoOnce(kOnce, sdlError("No audio device, the game runs silently (SDL_InitSubSystem)"));
    return nullptr;
  }
  std::string error;
  std::unique_ptr<Mixer> mixer;
  {
    const SdlLinesToLog quiet(log);
    mixer = (openMixer ? openMixer : OpenMixer(&openBuildsMixer))(kWantedFrequency, AUDIO_S16SYS, kWantedChannels,
                                                                  kBufferFrames, error);
  }
  if (!mixer) {
    log.infoOnce(kOnce, "No audio device, the game runs silently (" + error + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const AudioDeviceFormat& device = mixer->device();
  log.info("Audio: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + " driver, " +
           std::to_string(device.frequency) + " Hz, " + std::to_string(device.channels) + " channels");
  return std::make_unique<SdlAudio>(log, std::move(mixer));
}

}  // namespace eng::sdl
