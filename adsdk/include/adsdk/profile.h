#pragma once
// How the pretend network behaves: fill, latency, failures, video length.
//
// A profile is a set of knobs, per format and a few for the whole network.
// The app picks a named profile or a JSON file at start and may turn any knob
// while running ("rewarded.fill" = 0.5), so a test or a script can make the
// network fail in exactly the way it wants to see handled.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "adsdk/types.h"

namespace adsdk {

// What a load that is not filled fails with (offline always fails with a
// network error).
enum class LoadFailure { NoFill, NetworkError, InvalidRequest };

struct FormatKnobs {
  double fill = 1.0;              // chance that a load is filled, 0..1
  double latencyMin = 0.2;        // seconds from load to its completion
  double latencyMax = 0.8;
  LoadFailure failure = LoadFailure::NoFill;
  double showFail = 0.0;          // chance that a show fails to open, 0..1
  double video = 5.0;             // seconds the creative runs before it may close
  bool rewardAfterClose = false;  // rewarded: report the reward after the close
  std::int64_t valueMicros = 0;   // paid per impression
};

struct Knobs {
  bool offline = false;           // every load fails with a network error
  double initLatency = 0.1;       // seconds until initialise completes
  FormatKnobs banner;
  FormatKnobs interstitial;
  FormatKnobs rewarded;

  FormatKnobs& of(Format format);
  const FormatKnobs& of(Format format) const;
};

// A bad profile or knob: which file, which key, and why.
struct ProfileError {
  std::string file;  // empty for a named profile or a knob turned at run time
  std::string key;   // "rewarded.fill"; empty when the whole document is wrong
  std::string why;
  // "profiles/bad.json: rewarded.fill: expected a number from 0 to 1, got 1.5"
  std::string text() const;
};

class Profile;
using ProfileResult = std::variant<Profile, ProfileError>;

class Profile {
 public:
  Profile() = default;  // the "fill" profile
  explicit Profile(Knobs knobs) : knobs_(knobs) {}

  // "fill", "no-fill", "flaky", "slow" or "offline".
  static ProfileResult named(std::string_view name);
  static std::vector<std::string> names();
  // A knobs file is a few lines; one past this bound is refused unread.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
  // A JSON object: {"base": "flaky", "offline": false, "rewarded": {"fill": 0.5}}.
  static ProfileResult fromFile(const std::string& path);
  static ProfileResult fromJson(std::string_view text, const std::string& file);
  // A profile name, or else a path to a JSON file.
  static ProfileResult fromArgument(const std::string& nameOrPath);

  // Turns one knob by its dotted name, the value as text ("0.5", "true",
  // "network"). Leaves the profile as it was on an error.
  // Returns the error, or nothing when the knob was set.
  [[nodiscard]] std::optional<ProfileError> set(std::string_view key, std::string_view value);
  static std::vector<std::string> knobNames();

  const Knobs& knobs() const { return knobs_; }

 private:
  Knobs knobs_ = defaultKnobs();
  static Knobs defaultKnobs();
};

}  // namespace adsdk
