#include "game/meter/zone_table.h"

namespace game {

Zone ZoneOf(float r) {
  // The bounds are the gauge's tuning. Neighbouring zones overlap by a hair
  // and the first test that holds wins, so no angle between two zones falls
  // through; with a whole-number r each test covers the same whole numbers
  // as a plain range would.
  if (r > 41 && r <= 57) return Zone::Fail;
  if (r > 26.5f && r < 42) return Zone::Score20;
  if (r > 13.85f && r < 26.6f) return Zone::Score50;
  if (r > 5.2f && r < 13.86f) return Zone::Score80;
  if (r >= 0 && r < 5.3f) return Zone::Score100;
  if (r > 353.6f && r <= 360) return Zone::Score100;
  if (r > 345.8f && r < 353.7f) return Zone::Score80;
  if (r > 333.3f && r < 345.9f) return Zone::Score50;
  if (r > 318.5f && r < 333.4f) return Zone::Score20;
  if (r >= 302 && r < 318.6f) return Zone::Fail;
  return Zone::None;
}

bool IsScoring(Zone zone) { return ScoringValues(zone) != nullptr; }

const ZoneValues* ScoringValues(Zone zone) {
  // Zone 100 keeps the popup resource's own "+$0.50" outside the double-score
  // period and shows twice that during it, as every other zone doubles.
  static constexpr ZoneValues k100{"100", 0.5f, 0.025f, 6, "", "+$1.00", "Emoji-4"};
  static constexpr ZoneValues k80{"80", 0.4f, 0.02f, 4, "+$0.40", "+$0.80", "Emoji-3"};
  static constexpr ZoneValues k50{"50", 0.3f, 0.015f, 3, "+$0.30", "+$0.60", "Emoji-2"};
  static constexpr ZoneValues k20{"20", 0.2f, 0.01f, 2, "+$0.20", "+$0.40", "Emoji-1"};
  switch (zone) {
    case Zone::Score100: return &k100;
    case Zone::Score80: return &k80;
    case Zone::Score50: return &k50;
    case Zone::Score20: return &k20;
    case Zone::Fail:
    case Zone::None: break;
  }
  return nullptr;
}

}  // namespace game
