#pragma once
// Plain data the SDK and the app pass each other: formats, sizes, requests,
// errors and the payloads of its events.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace adsdk {

enum class Format { Banner, Interstitial, Rewarded };
const char* formatName(Format format);  // "banner", "interstitial", "rewarded"

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* positionName(AdPosition position);  // "top", "bottom", "top-left", ...

// A banner's size in density-independent points. A smart banner spans the
// screen's width (width 0 means "the full width") at a phone banner's height.
struct AdSize {
  int width = 0;
  int height = 50;
  bool fullWidth() const { return width == 0; }
  static AdSize smartBanner() { return {0, 50}; }
  bool operator==(const AdSize&) const = default;
};

// What the app asks for: targeting keywords, nothing more.
struct AdRequest {
  std::vector<std::string> keywords;
};

// Why a load or a show failed. Codes follow the usual mobile numbering so a
// log line reads familiar.
enum class ErrorCode : int {
  Internal = 0,
  InvalidRequest = 1,
  NetworkError = 2,
  NoFill = 3,
  AdAlreadyUsed = 4,   // show asked twice of one ad
  AdNotReady = 5,      // show asked of an ad that is gone
  AnotherAdShowing = 6,
  FailedToOpen = 7,    // the creative could not be presented
};

struct AdError {
  ErrorCode code = ErrorCode::Internal;
  std::string message;
  std::string domain = "adsdk";
  // "Code: 3, Message: No fill., Domain: adsdk"
  std::string text() const;
};

enum class Precision { Unknown, Estimated, PublisherProvided, Precise };

// The revenue of one impression as the network reports it.
struct AdValue {
  std::int64_t valueMicros = 0;   // millionths of the currency unit
  std::string currencyCode = "USD";
  Precision precision = Precision::Estimated;
};

struct Reward {
  std::string type;
  double amount = 0.0;
};

// Where an ad came from, for the log.
struct ResponseInfo {
  std::string responseId;
  std::string adapter;
  double latencySeconds = 0.0;
  // "ResponseId: sample-7, Adapter: adsdk.sample, Latency: 0.42 s"
  std::string text() const;
};

struct InitStatus {
  bool ready = true;
  std::string description;
};

}  // namespace adsdk
