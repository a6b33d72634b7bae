#include "content/audio/clip_synth.h"

#include <algorithm>
#include <array>

#include "content/audio/cue_clips.h"
#include "content/audio/game_music.h"
#include "content/audio/voice_clips.h"

namespace content {
namespace {

using synth::Track;

// Peaks a little under full scale leave room for the mixer's rounding.
constexpr double kPeakDb = -1.0;

enum class Finish {
  Cue,   // short ramps at both ends so it starts and stops without a click
  Loop,  // untouched ends: the loop must run on seamlessly
};

struct ClipRecipe {
  std::string_view name;
  Track (*render)();
  Finish finish;
};

template <int Number>
Track characterVoice() {
  return synth::renderCharacterVoice(Number);
}

constexpr std::array<ClipRecipe, 17> kRecipes{{
    {"ButtonClick", synth::renderButtonClick, Finish::Cue},
    {"MeterStop", synth::renderMeterStop, Finish::Cue},
    {"LevelWin", synth::renderLevelWin, Finish::Cue},
    {"LevelLose", synth::renderLevelLose, Finish::Cue},
    {"NetworkAlert", synth::renderNetworkAlert, Finish::Cue},
    {"Coin5x", synth::renderCoinBurst, Finish::Cue},
    {"BuyItem", synth::renderBuyItem, Finish::Cue},
    {"Voice1", characterVoice<1>, Finish::Cue},
    {"Voice2", characterVoice<2>, Finish::Cue},
    {"Voice3", characterVoice<3>, Finish::Cue},
    {"Voice4", characterVoice<4>, Finish::Cue},
    {"Voice5", characterVoice<5>, Finish::Cue},
    {"Voice6", characterVoice<6>, Finish::Cue},
    {"Voice7", characterVoice<7>, Finish::Cue},
    {"Voice8", characterVoice<8>, Finish::Cue},
    {"Voice9", characterVoice<9>, Finish::Cue},
    {"GameMusic", synth::renderGameMusic, Finish::Loop},
}};
static_assert(kRecipes.size() == 8 + synth::kCharacterVoiceCount);

}  // namespace

eng::AudioClipPtr synthesizeClip(std::string_view name) {
  for (const ClipRecipe& recipe : kRecipes) {
    if (recipe.name != name) continue;
    Track track = recipe.render();
    if (recipe.finish == Finish::Cue) {
      // Longer cues get a longer fade, so a ringing tail dies away instead of stopping.
      const double seconds = static_cast<double>(track.frames()) / eng::AudioClip::kSampleRate;
      synth::fadeEdges(track, 0.002, std::clamp(0.1 * seconds, 0.006, 0.08));
    }
    synth::normalizePeak(track, kPeakDb);
    return synth::toClip(track, std::string(name));
  }
  return nullptr;
}

std::vector<std::string> clipNames() {
  std::vector<std::string> names;
  names.reserve(kRecipes.size());
  for (const ClipRecipe& recipe : kRecipes) names.emplace_back(recipe.name);
  return names;
}

}  // namespace content
