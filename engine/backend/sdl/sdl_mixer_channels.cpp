/*
 * Plays sounds on SDL_mixer channels, with its single music stream made to act as one of them.
 * Loading wraps either a chunk or a music object in a Sound, and play() tells them apart by
 * dynamic_cast. A chunk runs on its own channel, while music takes the stream and records the
 * channel in streamChannel_. The halt, pause, volume and playing calls consult that field to
 * decide whether the stream is meant as well.
 */
#include "engine/backend/sdl/sdl_mixer_channels.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace eng::sdl {

namespace {
std::string mixError(std::string_view where) {
  std::string text(where);
  text += ": ";
  const char* why = Mix_GetError();
  text += (why && *why) ? why : "unknown SDL_mixer error";
  return text;
}
}  // namespace

// Owns the Mix_Chunk; freeing it also stops any channel still playing it.
class SdlMixerChannels::Chunk final : public Mixer::Sound {
 public:
  explicit Chunk(Mix_Chunk* chunk) : chunk(chunk) {}
  ~Chunk() override { Mix_FreeChunk(chunk); }  // leaves borrowed samples alone
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;
  Mix_Chunk* chunk;
};

class SdlMixerChannels::Music final : public Mixer::Sound {
 public:
  explicit Music(Mix_Music* music) : music(music) {}
  ~Music() override { Mix_FreeMusic(music); }
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;
  Mix_Music* music;
};

std::unique_ptr<SdlMixerChannels> SdlMixerChannels::open(int frequency, std::uint16_t format, int channels,
                                                         int bufferFrames, std::string& error) {
  if (Mix_OpenAudio(frequency, format, channels, bufferFrames) < 0) {
    error = mixError("Mix_OpenAudio");
    return nullptr;
  }
  int gotFrequency = 0, gotChannels = 0;
  Uint16 gotFormat = 0;
  if (Mix_QuerySpec(&gotFrequency, &gotFormat, &gotChannels) == 0) {
    error = mixError("Mix_QuerySpec");
    Mix_CloseAudio();
    return nullptr;
  }
  std::unique_ptr<SdlMixerChannels> mixer(new SdlMixerChannels());
  // The device may differ from what was asked for, so the format SDL_mixer reports is the one
  // kept.
  mixer->device_ = {gotFrequency, gotFormat, gotChannels};
  return mixer;
}

SdlMixerChannels::~SdlMixerChannels() {
  // The hook goes first, so it is not called with its user pointer during the rest of the
  // teardown.
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
}

void SdlMixerChannels::setPostMix(PostMix hook, void* user) { Mix_SetPostMix(hook, user); }

void SdlMixerChannels::reserveChannels(int count) {
  // An argument of -1 only asks for the count. Allocating fewer would cut off the channels above,
  // so with 16 allocated a request for 8 does nothing.
  if (count > Mix_AllocateChannels(-1)) Mix_AllocateChannels(count);
}

// The chunk points into `bytes` without copying or converting: they must already be in the
// device's format and outlive the returned sound.
std::unique_ptr<Mixer::Sound> SdlMixerChannels::samples(std::span<const std::uint8_t> bytes, std::string& error) {
  auto* data = const_cast<Uint8*>(bytes.data());  // the mixer only reads a chunk's samples
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(data, static_cast<Uint32>(bytes.size()));
  if (chunk == nullptr) {
    error = mixError("Mix_QuickLoad_RAW");
    return nullptr;
  }
  return std::make_unique<Chunk>(chunk);
}

std::unique_ptr<Mixer::Sound> SdlMixerChannels::encoded(const std::string& path, bool streamed, std::string& error) {
  if (streamed) {
    if (Mix_Music* music = Mix_LoadMUS(path.c_str())) return std::make_unique<Music>(music);
    error = mixError("Mix_LoadMUS " + path);
    return nullptr;
  }
  if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) return std::make_unique<Chunk>(chunk);
  error = mixError("Mix_LoadWAV " + path);
  return nullptr;
}

bool SdlMixerChannels::play(int channel, const Sound& sound, bool loop, std::string& error) {
  // Also releases the stream if this channel had it; otherwise playing() would ask about music
  // after a chunk started here.
  halt(channel);
  if (const auto* music = dynamic_cast<const Music*>(&sound)) {
    // One music stream: a channel that takes it ends another's.
    Mix_HaltMusic();
    // Music has a volume of its own, so it takes over the one stored on the channel (-1 only reads
    // it).
    Mix_VolumeMusic(Mix_Volume(channel, -1));
    if (Mix_PlayMusic(music->music, loop ? -1 : 1) < 0) {
      error = mixError("Mix_PlayMusic");
      return false;
    }
    streamChannel_ = channel;
    return true;
  }
  const auto* chunk = dynamic_cast<const Chunk*>(&sound);
  if (chunk == nullptr) {
    error = "not a sound of this mixer";
    return false;
  }
  // Here the number counts repeats, so once is 0; Mix_PlayMusic counts plays, so once is 1.
  if (Mix_PlayChannel(channel, chunk->chunk, loop ? -1 : 0) < 0) {
    error = mixError("Mix_PlayChannel");
    return false;
  }
  return true;
}

void SdlMixerChannels::halt(int channel) {
  Mix_HaltChannel(channel);
  // A negative channel means all of them, and streams() is false for it, hence the separate test.
  if (channel < 0 || streams(channel)) {
    Mix_HaltMusic();
    streamChannel_ = -1;
  }
}

void SdlMixerChannels::setPaused(int channel, bool paused) {
  if (paused) {
    Mix_Pause(channel);
    if (channel < 0 || streams(channel)) Mix_PauseMusic();
  } else {
    Mix_Resume(channel);
    if (channel < 0 || streams(channel)) Mix_ResumeMusic();
  }
}

void SdlMixerChannels::setVolume(int channel, int volume) {
  // Set on the channel even while it streams, so the next play() there finds it.
  Mix_Volume(channel, volume);
  if (streams(channel)) Mix_VolumeMusic(volume);
}

bool SdlMixerChannels::playing(int channel) const {
  // A paused sound still counts as playing.
  return streams(channel) ? Mix_PlayingMusic() != 0 : Mix_Playing(channel) != 0;
}

}  // namespace eng::sdl
