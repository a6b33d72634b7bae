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

namespace {
// Appends to a list that keeps its last CueLog::kKept.
template <class T>
void keep(std::deque<T>& list, T item) {
  if (list.size() >= CueLog::kKept) list.pop_front();
  list.push_back(std::move(item));
}

// The index in `recent` (the recording's last entries) of the first one
// after `seen` of `total`: what is new since the last look, as far as kept.
template <class List>
std::size_t firstNew(const List& recent, std::uint64_t seen, std::uint64_t total) {
  const std::uint64_t fresh = total - seen;
  return fresh >= recent.size() ? 0 : recent.size() - static_cast<std::size_t>(fresh);
}
}  // namespace

void CueLog::collect(std::uint64_t frame) {
  // By the recordings' counts, not their lists: they keep only their last
  // entries, and a test may clear them.
  if (audio_ != nullptr) {
    const auto& starts = audio_->starts();
    for (std::size_t i = firstNew(starts, cuesSeen_, audio_->startCount()); i < starts.size(); ++i)
      keep(cues_, Cue{frame, starts[i].clip, starts[i].loop});
    cuesSeen_ = audio_->startCount();
  }
  if (haptics_ != nullptr) {
    const auto& played = haptics_->played();
    for (std::size_t i = firstNew(played, hapticsSeen_, haptics_->playCount()); i < played.size(); ++i)
      keep(haptic_, Haptic{frame, played[i]});
    hapticsSeen_ = haptics_->playCount();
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
