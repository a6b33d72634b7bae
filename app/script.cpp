#include "app/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/number_chars.h"

namespace app {

namespace {

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool toDouble(const std::string& s, double& out) {
  const auto [end, ec] = eng::floatFromChars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool toCount(const std::string& s, long long& out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

}  // namespace

std::variant<std::vector<ScriptCommand>, ScriptError> parseScript(const std::string& text) {
  std::vector<ScriptCommand> commands;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    const auto w = words(raw);
    if (w.empty()) continue;
    auto fail = [&](const std::string& expected) {
      return ScriptError{lineNo, "line " + std::to_string(lineNo) + ": expected " + expected + ", got \"" +
                                     raw.substr(raw.find_first_not_of(" \t")) + "\""};
    };
    ScriptCommand c{};
    c.line = lineNo;
    const std::string& verb = w[0];
    using K = ScriptCommand::Kind;
    if (verb == "wait") {
      c.kind = K::Wait;
      if (w.size() != 2 || !toDouble(w[1], c.seconds) || c.seconds < 0) return fail("wait SECONDS (a number >= 0)");
    } else if (verb == "frames") {
      c.kind = K::Frames;
      if (w.size() != 2 || !toCount(w[1], c.count)) return fail("frames N (a whole number >= 0)");
    } else if (verb == "tap") {
      if (w.size() == 1) {
        c.kind = K::Tap;
      } else {
        double x = 0, y = 0;
        if (w.size() != 3 || !toDouble(w[1], x) || !toDouble(w[2], y)) return fail("tap, or tap X Y (numbers)");
        c.kind = K::TapAt;
        c.x = static_cast<float>(x);
        c.y = static_cast<float>(y);
      }
    } else if (verb == "click") {
      c.kind = K::Click;
      if (w.size() != 2) return fail("click PATH (an object path without spaces)");
      c.text = w[1];
    } else if (verb == "back" || verb == "offline" || verb == "online" || verb == "dump") {
      if (w.size() != 1) return fail(verb + " with nothing after it");
      c.kind = verb == "back" ? K::Back : verb == "offline" ? K::Offline : verb == "online" ? K::Online : K::Dump;
    } else if (verb == "screenshot") {
      c.kind = K::Screenshot;
      if (w.size() != 2) return fail("screenshot FILE");
      c.text = w[1];
    } else if (verb == "set-pref") {
      c.kind = K::SetPref;
      if (w.size() < 3 || (w[2] != "int" && w[2] != "float" && w[2] != "string"))
        return fail("set-pref KEY int|float|string VALUE");
      c.text = w[1];
      c.type = w[2];
      if (c.type == "string") {
        // The value is the rest of the line after the type (it may be empty or hold spaces).
        const auto at = raw.find(w[2], raw.find(w[1]) + w[1].size()) + w[2].size();
        std::string rest = raw.substr(at);
        const auto first = rest.find_first_not_of(" \t");
        c.value = first == std::string::npos ? "" : rest.substr(first);
        while (!c.value.empty() && (c.value.back() == ' ' || c.value.back() == '\t' || c.value.back() == '\r'))
          c.value.pop_back();
      } else {
        if (w.size() != 4) return fail("set-pref KEY " + c.type + " VALUE");
        c.value = w[3];
        if (c.type == "int") {
          int v = 0;
          const auto [end, ec] = std::from_chars(c.value.data(), c.value.data() + c.value.size(), v);
          if (ec != std::errc() || end != c.value.data() + c.value.size()) return fail("a 32-bit whole number VALUE");
        } else {
          double v = 0;
          if (!toDouble(c.value, v)) return fail("a number VALUE");
        }
      }
    } else {
      return fail("a command (wait, frames, tap, click, back, set-pref, offline, online, dump, screenshot)");
    }
    commands.push_back(std::move(c));
  }
  return commands;
}

}  // namespace app
