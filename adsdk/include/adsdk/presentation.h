#pragma once
// What is on screen while a full-screen ad shows.
//
// The SDK keeps the state; the app draws it as an overlay over the game and
// calls Sdk::closePresentation() when the player presses close.
#include <string>

#include "adsdk/types.h"

namespace adsdk {

// Texts of the sample creative.
inline constexpr const char* kCreativeTitle = "SAMPLE AD";
inline constexpr const char* kBannerText = "SAMPLE AD";

struct Presentation {
  Format format = Format::Interstitial;
  std::string unit;
  std::string title = kCreativeTitle;
  std::string subtitle;       // "Test interstitial", "Watch the video to earn a reward"
  double videoSeconds = 0.0;  // the whole video
  double secondsLeft = 0.0;   // counts down to 0
  // The close button is up: an interstitial may close at once, a rewarded
  // video only once it has run.
  bool closeAllowed = false;
  // A rewarded video may be skipped: from a few seconds in (the rewarded
  // format's skipAfter) until it has run. A skip closes it and forfeits the
  // reward, as any close before the end does.
  bool skipAllowed = false;
  bool rewardEarned = false;  // the video ran to its end
};

}  // namespace adsdk
