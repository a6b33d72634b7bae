#pragma once
// Counters for the app's state dump.
#include <string>

#include "adsdk/types.h"

namespace adsdk {

struct FormatStats {
  int loads = 0;         // load requests
  int filled = 0;        // loads completed with an ad
  int failed = 0;        // loads completed with an error
  int shows = 0;         // show requests
  int opened = 0;        // presentations that opened (banners: times shown)
  int failedToOpen = 0;
  int impressions = 0;
  int rewards = 0;       // rewards reported
};

// The newest banner view that still exists.
struct BannerStats {
  std::string state = "none";  // none, loading, failed, shown, hidden
  AdPosition position = AdPosition::Bottom;
  std::string unit;
  int views = 0;  // banner views alive
};

struct Stats {
  FormatStats banner;
  FormatStats interstitial;
  FormatStats rewarded;
  BannerStats bannerView;
  bool initialized = false;
  bool presenting = false;
  long long delivered = 0;  // reports that fell due (a destroyed ad's are dropped, not handed over)
  long long pending = 0;    // reports scheduled and not yet due or delivered
};

}  // namespace adsdk
