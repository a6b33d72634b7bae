/*
 * Turns script text into typed commands, one line at a time. parseScript strips the comment,
 * splits the line into words and hands both the words and the raw line to parseLine, which picks
 * the command by its first word. The result is either an action or a text saying what was
 * expected; parseScript turns such a text into an error with the line number and stops there. The
 * small number readers return nothing on bad input, so each command makes its own message.
 */
#include "app/script.h"

#include <adsdk/profile.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "app/echo_text.h"
#include "app/run_limits.h"
#include "engine/core/number_chars.h"

namespace app {

namespace {

// Runs of whitespace count as one separator, and a blank line gives an empty list.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The number must use up the whole word: for an int, "12x" stops at the x and "1.5" at the point,
// so both give nothing. A value too large for T comes back as an error code and gives nothing too.
template <class T>
std::optional<T> whole(const std::string& s) {
  T out{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return out;
}

// Refusing infinities and NaN here keeps the callers' range checks sound: a NaN is neither below 0
// nor above a limit, so it would pass both tests.
std::optional<double> finiteDouble(const std::string& s) {
  double out = 0;
  const auto [end, ec] = eng::floatFromChars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(out)) return std::nullopt;
  return out;
}

// A number the game keeps as a float: converting one beyond float's range
// would not give a value at all.
std::optional<float> finiteFloat(const std::string& s) {
  const std::optional<double> d = finiteDouble(s);
  if (!d || std::abs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*d);
}

// The carriage return is in the set so that a script with Windows line ends does not leave one at
// the end of a string value.
std::string trimmed(std::string s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// One line's words to its action, or what was expected instead.
using LineResult = std::variant<script::Action, std::string>;

LineResult setPref(const std::vector<std::string>& w, const std::string& raw) {
  if (w.size() < 3 || (w[2] != "int" && w[2] != "float" && w[2] != "string"))
    return std::string("set-pref KEY int|float|string VALUE");
  const std::string& key = w[1];
  const std::string& type = w[2];
  if (type == "string") {
    // The value is cut from the raw line because splitting into words would lose its inner spaces.
    // The search for the type starts after the key, as the key may contain that word: in "set-pref
    // string1 string a  b" the key ends at 16, the type is found at 17, and the value starts after
    // 23 as "a  b".
    const auto at = raw.find(type, raw.find(key) + key.size()) + type.size();
    return script::SetString{key, trimmed(raw.substr(at))};
  }
  if (w.size() != 4) return "set-pref KEY " + type + " VALUE";
  if (type == "int") {
    if (const auto v = whole<int>(w[3])) return script::SetInt{key, *v};
    return std::string("a 32-bit whole number VALUE");
  }
  if (const auto v = finiteFloat(w[3])) return script::SetFloat{key, *v};
  return std::string("a number VALUE that fits a float (magnitude up to about 3.4e38)");
}

// The knob is tried on a profile of its own, so a bad name or value stops
// the script here, with its line, and never reaches the running network.
LineResult adsKnob(const std::vector<std::string>& w) {
  if (w.size() != 3) return std::string("ads-knob KNOB VALUE (e.g. ads-knob rewarded.fill 0)");
  adsdk::Profile trial;
  if (const std::optional<adsdk::ProfileError> bad = trial.set(w[1], w[2])) {
    // The line itself is quoted back (capped, escaped) after this; the
    // network's reason is kept to its own words, without the input it repeats.
    std::string reason = bad->why;
    for (const char* input : {", got ", " \"", " '"})
      if (const std::size_t at = reason.find(input); at != std::string::npos) reason.resize(at);
    return "ads-knob KNOB VALUE with a knob the ad network has (" + escaped(reason, 60) + ")";
  }
  return script::AdsKnob{w[1], w[2]};
}

// Expects at least one word; parseScript skips blank lines first. The word count is tested before
// w[1] or w[2] is read, so a missing argument ends in the same message as a bad one.
LineResult parseLine(const std::vector<std::string>& w, const std::string& raw) {
  const std::string& verb = w[0];
  if (verb == "wait") {
    const auto s = w.size() == 2 ? finiteDouble(w[1]) : std::nullopt;
    if (!s || *s < 0 || *s > kMaxRunSeconds) return std::string("wait SECONDS (a number from 0 to 10000000)");
    return script::Wait{*s};
  }
  if (verb == "frames") {
    const auto n = w.size() == 2 ? whole<long long>(w[1]) : std::nullopt;
    if (!n || *n < 0 || *n > kMaxRunFrames) return std::string("frames N (a whole number from 0 to 1000000000)");
    return script::Frames{*n};
  }
  if (verb == "tap") {
    if (w.size() == 1) return script::Tap{};
    // With one coordinate, as in "tap 5", both stay empty and the line is refused.
    const auto x = w.size() == 3 ? finiteFloat(w[1]) : std::nullopt;
    const auto y = w.size() == 3 ? finiteFloat(w[2]) : std::nullopt;
    if (!x || !y) return std::string("tap, or tap X Y (numbers)");
    return script::Tap{eng::Vec2{*x, *y}};
  }
  if (verb == "click") {
    if (w.size() != 2) return std::string("click PATH (an object path without spaces)");
    return script::Click{w[1]};
  }
  if (verb == "back" || verb == "offline" || verb == "online" || verb == "dump") {
    if (w.size() != 1) return verb + " with nothing after it";
    if (verb == "back") return script::Back{};
    if (verb == "dump") return script::Dump{};
    return script::SetOnline{verb == "online"};
  }
  if (verb == "screenshot") {
    if (w.size() != 2) return std::string("screenshot FILE");
    return script::Screenshot{w[1]};
  }
  if (verb == "set-pref") return setPref(w, raw);
  if (verb == "ads-knob") return adsKnob(w);
  return std::string("a command (wait, frames, tap, click, back, set-pref, offline, online, ads-knob, dump, screenshot)");
}

}  // namespace

eng::Result<std::vector<ScriptCommand>> parseScript(const std::string& text) {
  std::vector<ScriptCommand> commands;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so the number matches the line in the
    // script.
    ++lineNo;
    // A '#' starts a comment anywhere, even inside a string value: "a#b" is read as "a".
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    const auto w = words(raw);
    if (w.empty()) continue;
    LineResult parsed = parseLine(w, raw);
    if (auto* expected = std::get_if<std::string>(&parsed))
      return eng::Error{"line " + std::to_string(lineNo), "expected " + *expected + ", got " + echoed(trimmed(raw))};
    commands.push_back({lineNo, std::move(std::get<script::Action>(parsed))});
  }
  return commands;
}

}  // namespace app
