#pragma once
// The automation script: plain text, one command per line, '#' comments.
//
//   wait SECONDS        run frames until SECONDS of game time have passed
//   frames N            run N frames
//   tap                 one frame in which the pointer is pressed on no UI element
//   tap X Y             one frame with a press at logical (X, Y) (top-left origin)
//   click PATH          one frame with a press on the button at PATH, as a tap on it
//   back                one frame in which the back key is released
//   set-pref KEY int|float|string VALUE
//   offline / online    internet reachability
//   ads-knob KNOB VALUE turn one knob of the ad network (ads-knob rewarded.fill 0)
//   dump                print the state now
//   screenshot FILE     render the current frame to FILE (PNG)
//
// Every value is read and range-checked here, once, into the command's own
// type: a script that parses can be played without any conversion that
// could fail, and a bad value stops the run before its first frame with the
// line that holds it.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/math.h"

namespace app::script {

struct Wait {
  double seconds;  // finite, >= 0
};
struct Frames {
  long long count;  // >= 0
};
struct Tap {
  std::optional<eng::Vec2> at;  // logical point; none: a press on no UI element
};
struct Click {
  std::string path;
};
struct Back {};
struct SetInt {
  std::string key;
  int value;
};
struct SetFloat {
  std::string key;
  float value;  // finite
};
struct SetString {
  std::string key;
  std::string value;  // the rest of the line; may be empty or hold spaces
};
struct SetOnline {
  bool online;
};
struct AdsKnob {
  std::string knob;   // a knob the ad network has, e.g. "rewarded.fill"
  std::string value;  // accepted for that knob
};
struct Dump {};
struct Screenshot {
  std::string file;
};

using Action = std::variant<Wait, Frames, Tap, Click, Back, SetInt, SetFloat, SetString, SetOnline, AdsKnob, Dump, Screenshot>;

}  // namespace app::script

namespace app {

struct ScriptCommand {
  int line = 0;
  script::Action action;
};

// Bytes a script file may hold; a longer one is refused before it is read.
inline constexpr std::uint64_t kMaxScriptBytes = 8ull * 1024 * 1024;

// Parses the whole script. The first bad line fails it with where "line N"
// and why "expected ..., got "...""; its text() is "line N: expected ...".
eng::Result<std::vector<ScriptCommand>> parseScript(const std::string& text);

}  // namespace app
