#include "engine/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#if defined(SWING_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/audio/mapped_samples.h"
#include "engine/backend/sdl/sdl_error.h"
#include "engine/core/log.h"

namespace eng::sdl {

namespace {
constexpr int kWantedFrequency = AudioClip::kSampleRate;
constexpr int kWantedChannels = 2;
constexpr int kBufferFrames = 1024;  // ~23 ms: short enough that a tap's cue feels immediate
constexpr int kInitialChannels = 16;

std::string mixError(std::string_view where) {
  std::string text(where);
  text += ": ";
  const char* why = Mix_GetError();
  text += (why && *why) ? why : "unknown SDL_mixer error";
  return text;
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

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
void SdlAudio::MusicDeleter::operator()(_Mix_Music* music) const { Mix_FreeMusic(music); }

SdlAudio::SdlAudio(Log& log, AudioDeviceFormat device) : log_(log), device_(device) {
  bytesPerFrame_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(device_.format) / 8) * device_.channels);
  if (device_.format == AUDIO_S16SYS) bus_ = std::make_unique<MasterBus>(device_.frequency, device_.channels);
  Mix_AllocateChannels(kInitialChannels);
  Mix_SetPostMix(&SdlAudio::finishMix, this);
}

SdlAudio::~SdlAudio() {
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  chunks_.clear();  // no channel uses them any more
  Mix_CloseAudio();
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
      Mix_Volume(static_cast<int>(i), voices_[i].volume);
      return static_cast<Voice>(i);
    }
  }
  const int channel = static_cast<int>(voices_.size());
  if (channel >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(channel * 2);
  voices_.push_back({});
  voices_.back().alive = true;
  voices_.back().volume = channelVolume(1);
  Mix_Volume(channel, voices_.back().volume);
  return channel;
}

void SdlAudio::destroyVoice(Voice voice) {
  if (!valid(voice)) return;
  Mix_HaltChannel(voice);
  if (streams(voice)) {
    Mix_HaltMusic();
    streamVoice_ = -1;
  }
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

// SDL_mixer reads the file: a short clip is decoded and converted to the
// device's format now, a long one opened as a stream. False when it cannot
// (a damaged file), logged once; the caller then plays the samples instead.
bool SdlAudio::loadEncoded(const AudioClip& clip, CachedClip& cached) {
  const std::string file = clip.source->encodedFile().string();
  if (clip.seconds() > kStreamedSeconds) {
    cached.stream.reset(Mix_LoadMUS(file.c_str()));
    if (cached.stream) return true;
    log_.errorOnce("sdl-audio-load-" + clip.name, mixError("SdlAudio: clip \"" + clip.name + "\" (Mix_LoadMUS " + file + ")"));
    return false;
  }
  cached.chunk.reset(Mix_LoadWAV(file.c_str()));
  if (cached.chunk) return true;
  log_.errorOnce("sdl-audio-load-" + clip.name, mixError("SdlAudio: clip \"" + clip.name + "\" (Mix_LoadWAV " + file + ")"));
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
  if (cached.mapped) {
    const std::span<const std::int16_t> stored = cached.mapped->samples();
    auto* samples = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(stored.data()));
    cached.chunk.reset(Mix_QuickLoad_RAW(samples, static_cast<Uint32>(stored.size_bytes())));
  } else {
    // Otherwise the samples are read now (a cue from its file), and kept only
    // as the device plays them.
    AudioClipPtr sound = clip->source ? clip->source->held() : clip;
    if (sound != clip && !conversionFor(*sound, cvt)) return nullptr;
    const auto sourceBytes = static_cast<int>(sound->samples.size() * sizeof(std::int16_t));
    if (cvt.needed == 0) {
      // Already in the device's format, so the chunk plays the clip's own
      // samples rather than a copy of them. The mixer only reads a chunk's
      // samples, and `cached.held` keeps them alive.
      auto* samples = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(sound->samples.data()));
      cached.chunk.reset(Mix_QuickLoad_RAW(samples, static_cast<Uint32>(sourceBytes)));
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
      // The chunk borrows `pcm`; Mix_FreeChunk leaves borrowed memory alone.
      cached.chunk.reset(Mix_QuickLoad_RAW(cached.pcm.data(), static_cast<Uint32>(cached.pcm.size())));
    }
  }
  if (!cached.chunk) {
    log_.errorOnce("sdl-audio-chunk-" + clip->name, mixError("SdlAudio: clip \"" + clip->name + "\" (Mix_QuickLoad_RAW)"));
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
  Mix_HaltChannel(voice);
  if (streams(voice)) {
    Mix_HaltMusic();
    streamVoice_ = -1;
  }
  VoiceState& state = voices_[voice];
  state.clip = std::move(clip);
  state.loop = loop;
  state.startFrame = voiceClock();
  if (cached->stream) {
    // SDL_mixer has one music stream: a voice that takes it ends another's.
    Mix_VolumeMusic(state.volume);
    if (Mix_PlayMusic(cached->stream.get(), loop ? -1 : 1) < 0) {
      log_.errorOnce("sdl-audio-play", mixError("SdlAudio: playing clip \"" + state.clip->name + "\" (Mix_PlayMusic)"));
      return;
    }
    streamVoice_ = voice;
    if (paused_) Mix_PauseMusic();  // started while paused: it waits at its start
    return;
  }
  if (cached->mapped) {
    // Its first seconds in before the mixer starts on them, the other
    // voices' pages kept.
    findHeads(state.clip.get());
    heads_.push_back(0);
    keepResident(*cached->mapped, heads_);
  }
  if (Mix_PlayChannel(voice, cached->chunk.get(), loop ? -1 : 0) < 0)
    log_.errorOnce("sdl-audio-play", mixError("SdlAudio: playing clip \"" + state.clip->name + "\" (Mix_PlayChannel)"));
  else if (paused_)
    Mix_Pause(voice);  // started while paused: it waits at its start
}

void SdlAudio::setPaused(bool paused) {
  if (paused == paused_) return;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
    pausedAt_ = framesMixed();  // the mixer has stopped on every channel by now
    paused_ = true;
    return;
  }
  // Each voice goes on from where it stood: its start moves on by the pause.
  const std::uint64_t pause = framesMixed() - pausedAt_;
  for (VoiceState& v : voices_)
    if (v.alive) v.startFrame += pause;
  paused_ = false;
  Mix_Resume(-1);
  Mix_ResumeMusic();
}

void SdlAudio::stop(Voice voice) {
  if (!valid(voice)) return;
  Mix_HaltChannel(voice);
  if (streams(voice)) {
    Mix_HaltMusic();
    streamVoice_ = -1;
  }
}

void SdlAudio::setVolume(Voice voice, float volume01) {
  if (!valid(voice)) return;
  voices_[voice].volume = channelVolume(volume01);
  Mix_Volume(voice, voices_[voice].volume);
  if (streams(voice)) Mix_VolumeMusic(voices_[voice].volume);
}

int SdlAudio::channelVolume(float volume01) const {
  const float v = volume01 < 0 ? 0 : (volume01 > 1 ? 1 : volume01);
  const float headroom = bus_ ? MasterBus::kHeadroom : 1.0f;
  return static_cast<int>(std::lround(v * headroom * MIX_MAX_VOLUME));
}

bool SdlAudio::isPlaying(Voice voice) const {
  if (!valid(voice)) return false;
  return streams(voice) ? Mix_PlayingMusic() != 0 : Mix_Playing(voice) != 0;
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

std::unique_ptr<AudioOutput> openSdlAudio(Log& log) {
  // A machine without a sound card is not a fault of the game or the player:
  // the run says once, for information, that it plays silently.
  constexpr std::string_view kOnce = "audio-silent";
  enum class Opened { Device, NoSubsystem, NoDevice };
  Opened opened = Opened::Device;
  quietenSoundLibraries();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
    opened = Opened::NoSubsystem;
  else if (Mix_OpenAudio(kWantedFrequency, AUDIO_S16SYS, kWantedChannels, kBufferFrames) < 0)
    opened = Opened::NoDevice;
  if (opened == Opened::NoSubsystem) {
    log.infoOnce(kOnce, sdlError("No audio device, the game runs silently (SDL_InitSubSystem)"));
    return nullptr;
  }
  if (opened == Opened::NoDevice) {
    log.infoOnce(kOnce, mixError("No audio device, the game runs silently (Mix_OpenAudio)"));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  AudioDeviceFormat device;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
    log.infoOnce(kOnce, mixError("No audio device, the game runs silently (Mix_QuerySpec)"));
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  device.frequency = frequency;
  device.format = format;
  device.channels = channels;
  log.info("Audio: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + " driver, " +
           std::to_string(frequency) + " Hz, " + std::to_string(channels) + " channels");
  return std::make_unique<SdlAudio>(log, device);
}

}  // namespace eng::sdl
