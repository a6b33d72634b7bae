/*
 * Copies new entries of the two recordings into lists stamped with a frame number, and turns those
 * lists into JSON on request. An index per recording marks what has been taken, so collect() has
 * to run after each frame for the stamps to be right.
 */
#include "app/cue_log.h"

#include "engine/backend/headless/recording_audio.h"
#include "engine/backend/headless/recording_haptics.h"

namespace app {

namespace {
const char* presetName(eng::HapticPreset preset) {
  switch (preset) {
    case eng::HapticPreset::Selection: return "Selection";
    case eng::HapticPreset::RigidImpact: return "RigidImpact";
    case eng::HapticPreset::LightImpact: return "LightImpact";
    case eng::HapticPreset::MediumImpact: return "MediumImpact";
  }
  return "?";
}
}  // namespace

void CueLog::collect(std::uint64_t frame) {
  if (audio_ != nullptr) {
    const auto& starts = audio_->starts();
    if (starts.size() < audioSeen_) audioSeen_ = 0;  // someone cleared the recording
    // With 3 seen and 5 recorded, entries 3 and 4 are taken and the index ends at 5.
    for (; audioSeen_ < starts.size(); ++audioSeen_)
      cues_.push_back({frame, starts[audioSeen_].clip, starts[audioSeen_].loop});
  }
  if (haptics_ != nullptr) {
    const auto& played = haptics_->played();
    // A shorter list means it was cleared, so reading starts again at entry 0.
    if (played.size() < hapticsSeen_) hapticsSeen_ = 0;
    for (; hapticsSeen_ < played.size(); ++hapticsSeen_) haptic_.push_back({frame, played[hapticsSeen_]});
  }
}

nlohmann::json CueLog::cues() const {
  auto list = nlohmann::json::array();
  for (const Cue& c : cues_) list.push_back({{"frame", c.frame}, {"clip", c.clip}, {"loop", c.loop}});
  return list;
}

nlohmann::json CueLog::haptics() const {
  auto list = nlohmann::json::array();
  for (const Haptic& h : haptic_) list.push_back({{"frame", h.frame}, {"preset", presetName(h.preset)}});
  return list;
}

}  // namespace app
