#pragma once
// The one classification of the arrow's rounded stop angle, and what each
// zone earns. The two sides of 0 are deliberately not mirror images.
#include <string_view>

namespace game {

enum class Zone { None, Fail, Score20, Score50, Score80, Score100 };

// What a scoring zone sets when the arrow stops in it, and how the character
// answers during the run.
struct ZoneValues {
  std::string_view meterText;
  float progressValue;   // fill weight of the run
  float coinValue;       // coins per progress tick
  float animationSpeed;  // playback speed of the character's run animation
  // Score popup label outside / during the double-score period. Empty
  // outside: the popup keeps the label its resource holds.
  std::string_view popupLabel;
  std::string_view popupLabelDouble;
  std::string_view emojiResource;
};

// `rounded` is RoundHalfEven of the arrow's angle: a whole number 0..360.
// The tests run in table order; the first that holds decides.
Zone ZoneOf(float rounded);

bool IsScoring(Zone zone);

// The values of a scoring zone; null for the fail zone and for no zone.
const ZoneValues* ScoringValues(Zone zone);

// Meter text of a stop in the fail zone.
inline constexpr std::string_view kFailMeterText = "0";

}  // namespace game
