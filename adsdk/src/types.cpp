/*
 * Gives the SDK's enums, errors and responses their text form.
 */
#include "adsdk/types.h"

#include <cstdio>

namespace adsdk {

// These names are also the first part of knob keys such as "banner.fill", so changing one changes
// which keys setKnob accepts.
const char* formatName(Format format) {
  switch (format) {
    case Format::Banner: return "banner";
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: break;
  }
  return "rewarded";
}

const char* positionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top-left";
    case AdPosition::TopRight: return "top-right";
    case AdPosition::BottomLeft: return "bottom-left";
    case AdPosition::BottomRight: return "bottom-right";
    case AdPosition::Center: break;
  }
  return "center";
}

std::string AdError::text() const {
  return "Code: " + std::to_string(static_cast<int>(code)) + ", Message: " + message + ", Domain: " + domain;
}

std::string ResponseInfo::text() const {
  char latency[32];
  // Two decimals, so 0.456 prints as 0.46. snprintf keeps within the buffer by cutting a longer
  // number short.
  std::snprintf(latency, sizeof latency, "%.2f", latencySeconds);
  return "ResponseId: " + responseId + ", Adapter: " + adapter + ", Latency: " + latency + " s";
}

}  // namespace adsdk
