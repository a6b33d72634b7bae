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
//   dump                print the state now
//   screenshot FILE     render the current frame to FILE (PNG)
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

struct ScriptCommand {
  enum class Kind { Wait, Frames, Tap, TapAt, Click, Back, SetPref, Offline, Online, Dump, Screenshot };
  Kind kind;
  int line = 0;
  double seconds = 0;
  long long count = 0;
  float x = 0, y = 0;
  std::string text;   // PATH, FILE or KEY
  std::string type;   // set-pref: int | float | string
  std::string value;  // set-pref value
};

struct ScriptError {
  int line;
  std::string message;  // "line 3: expected ..."
};

// Parses the whole script; on the first bad line returns its error.
std::variant<std::vector<ScriptCommand>, ScriptError> parseScript(const std::string& text);

}  // namespace app
