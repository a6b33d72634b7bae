/*
 * Builds and checks the knob sets that say how the simulated ad network behaves. A set starts from
 * the standard values or a named preset and is then changed by text key and value, from a JSON
 * file or from a single call. Both routes pass through setKnob, which parses and bounds one value,
 * and then checkRanges, which compares values with each other. Failures come back as ProfileError
 * values, and a rejected change leaves the existing profile as it was.
 */
#include "adsdk/profile.h"

#include <cmath>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>

#include <nlohmann/json.hpp>

namespace adsdk {

namespace {

// Also the order in which checkRanges looks for a fault and knobNames lists the keys.
const Format kFormats[] = {Format::Banner, Format::Interstitial, Format::Rewarded};

// Only the ad values differ from the defaults of Knobs here; the presets in named() build on this
// result.
Knobs standardKnobs() {
  Knobs knobs;
  knobs.banner.valueMicros = 1'200;
  knobs.interstitial.valueMicros = 18'000;
  knobs.rewarded.valueMicros = 35'000;
  return knobs;
}

// One named knob of a format: how to read its text and where it goes.
struct KnobRule {
  const char* name;
  bool fullScreenOnly;
  bool rewardedOnly;
};

// Decides which keys exist for which format, for setKnob and knobNames alike. A new row also needs
// a branch in setKnob, or its key would be accepted and change nothing.
const KnobRule kFormatKnobs[] = {
    {"fill", false, false},       {"latencyMin", false, false}, {"latencyMax", false, false},
    {"failure", false, false},    {"showFail", true, false},    {"video", true, false},
    {"rewardAfterClose", false, true}, {"valueMicros", false, false},
};

// A plain decimal or exponent number, read the same whatever the locale.
std::optional<double> parseNumber(std::string_view text) {
  double value = 0.0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const auto end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up, so "1.5s" fails rather than reading as 1.5, and so does an
  // empty text.
  if (ec != std::errc() || ptr != end) return std::nullopt;
#else
  // A standard library without floating-point from_chars (the browser
  // build's): the classic locale's stream, held to what from_chars takes.
  if (text.empty() || !(text[0] == '-' || text[0] == '.' || (text[0] >= '0' && text[0] <= '9')))
    return std::nullopt;
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  in >> value;
  // Extraction stops at the first character that cannot belong to the number, so anything left
  // over means the text was not purely a number.
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
#endif
  // from_chars accepts "inf" and "nan". A NaN would slip through the bounds test in setKnob,
  // because both of its comparisons are false for NaN.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<bool> parseBool(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

std::optional<LoadFailure> parseFailure(std::string_view text) {
  if (text == "no-fill") return LoadFailure::NoFill;
  if (text == "network") return LoadFailure::NetworkError;
  if (text == "invalid-request") return LoadFailure::InvalidRequest;
  return std::nullopt;
}

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  out += text;
  out += '\'';
  return out;
}

// Sets `key` in `knobs`; the why of the failure otherwise.
std::optional<std::string> setKnob(Knobs& knobs, std::string_view key, std::string_view value) {
  // Both bounds are inclusive, and the field is written only once the value has passed.
  auto number = [&](double& field, double lo, double hi) -> std::optional<std::string> {
    const auto parsed = parseNumber(value);
    if (!parsed || *parsed < lo || *parsed > hi) {
      std::ostringstream why;
      why << "expected a number from " << lo << " to " << hi << ", got " << quoted(value);
      return why.str();
    }
    field = *parsed;
    return std::nullopt;
  };
  auto flag = [&](bool& field) -> std::optional<std::string> {
    const auto parsed = parseBool(value);
    if (!parsed) return "expected true or false, got " + quoted(value);
    field = *parsed;
    return std::nullopt;
  };

  if (key == "offline") return flag(knobs.offline);
  if (key == "initLatency") return number(knobs.initLatency, 0.0, 3600.0);

  // Splits at the first dot: "rewarded.video" gives "rewarded" and "video", while
  // "rewarded.video.x" leaves "video.x", which matches no rule.
  const auto dot = key.find('.');
  if (dot == std::string_view::npos) return std::string("no such knob");
  const std::string_view formatText = key.substr(0, dot);
  const std::string_view name = key.substr(dot + 1);
  const Format* format = nullptr;
  for (const Format& f : kFormats) {
    if (formatText == formatName(f)) format = &f;
  }
  if (!format) return "no such ad format " + quoted(formatText) + " (banner, interstitial, rewarded)";
  const KnobRule* rule = nullptr;
  for (const KnobRule& r : kFormatKnobs) {
    if (name == r.name) rule = &r;
  }
  if (!rule) return std::string("no such knob");
  // The key exists but not for this format, such as banner.video or interstitial.rewardAfterClose,
  // so the message differs from that of an unknown knob.
  if ((rule->fullScreenOnly && *format == Format::Banner) ||
      (rule->rewardedOnly && *format != Format::Rewarded)) {
    return std::string("not a knob of the ") + formatName(*format) + " format";
  }

  FormatKnobs& f = knobs.of(*format);
  // Work is done on a copy that is stored only when no error was found, so a refused value leaves
  // the format's knobs untouched.
  FormatKnobs changed = f;
  std::optional<std::string> why;
  if (name == "fill") why = number(changed.fill, 0.0, 1.0);
  else if (name == "latencyMin") why = number(changed.latencyMin, 0.0, 3600.0);
  else if (name == "latencyMax") why = number(changed.latencyMax, 0.0, 3600.0);
  else if (name == "showFail") why = number(changed.showFail, 0.0, 1.0);
  else if (name == "video") why = number(changed.video, 0.0, 3600.0);
  else if (name == "rewardAfterClose") why = flag(changed.rewardAfterClose);
  else if (name == "failure") {
    const auto parsed = parseFailure(value);
    if (!parsed) why = "expected no-fill, network or invalid-request, got " + quoted(value);
    else changed.failure = *parsed;
  } else if (name == "valueMicros") {
    double micros = 0.0;
    why = number(micros, 0.0, 1e12);
    // The text is read as a double, so "1.2e3" is accepted as 1200 and "2.5" is refused. Up to the
    // limit of 1e12 a double holds whole numbers exactly, so the cast below loses nothing.
    if (!why && micros != std::floor(micros)) why = "expected a whole number of micros, got " + quoted(value);
    changed.valueMicros = static_cast<std::int64_t>(micros);
  }
  if (why) return why;
  f = changed;
  return std::nullopt;
}

// The latency range of each format must not be empty; checked once all knobs
// are in, so a file may list its keys in any order.
std::optional<ProfileError> checkRanges(const Knobs& knobs) {
  for (const Format format : kFormats) {
    const FormatKnobs& f = knobs.of(format);
    // Equal bounds are allowed and give a fixed latency. Only the first format at fault is
    // reported.
    if (f.latencyMin > f.latencyMax) {
      std::ostringstream why;
      why << "latencyMin " << f.latencyMin << " is above latencyMax " << f.latencyMax;
      return ProfileError{"", std::string(formatName(format)) + ".latencyMin", why.str()};
    }
  }
  return std::nullopt;
}

// A JSON scalar as the text a knob reads.
std::optional<std::string> scalarText(const nlohmann::json& value) {
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) {
    std::ostringstream text;
    // Seventeen significant digits are enough for a double to survive the trip through text
    // unchanged.
    text.precision(17);
    text << value.get<double>();
    return text.str();
  }
  if (value.is_string()) return value.get<std::string>();
  return std::nullopt;
}

}  // namespace

FormatKnobs& Knobs::of(Format format) {
  switch (format) {
    case Format::Banner: return banner;
    case Format::Interstitial: return interstitial;
    case Format::Rewarded: break;
  }
  return rewarded;
}

// Reuses the switch above. The cast is harmless because the other overload only picks a reference
// and writes nothing.
const FormatKnobs& Knobs::of(Format format) const { return const_cast<Knobs&>(*this).of(format); }

std::string ProfileError::text() const {
  std::string out;
  if (!file.empty()) out += file + ": ";
  if (!key.empty()) out += key + ": ";
  return out + why;
}

Knobs Profile::defaultKnobs() { return standardKnobs(); }

// Searched by fromArgument and quoted in named()'s error, so a preset added to named() must be
// listed here as well.
std::vector<std::string> Profile::names() { return {"fill", "no-fill", "flaky", "slow", "offline"}; }

ProfileResult Profile::named(std::string_view name) {
  Knobs knobs = standardKnobs();
  if (name == "fill") return Profile(knobs);
  if (name == "no-fill") {
    for (const Format format : kFormats) knobs.of(format).fill = 0.0;
    return Profile(knobs);
  }
  if (name == "flaky") {
    for (const Format format : kFormats) {
      FormatKnobs& f = knobs.of(format);
      f.fill = 0.6;
      f.failure = LoadFailure::NetworkError;
      f.latencyMin = 0.2;
      f.latencyMax = 3.0;
      // Banners are never shown full screen, and setKnob refuses this knob for them too.
      if (format != Format::Banner) f.showFail = 0.2;
    }
    return Profile(knobs);
  }
  if (name == "slow") {
    knobs.initLatency = 2.0;
    for (const Format format : kFormats) {
      knobs.of(format).latencyMin = 3.0;
      knobs.of(format).latencyMax = 8.0;
    }
    return Profile(knobs);
  }
  if (name == "offline") {
    knobs.offline = true;
    return Profile(knobs);
  }
  std::string known;
  for (const auto& n : names()) known += (known.empty() ? "" : ", ") + n;
  return ProfileError{"", "", "no ad network profile named " + quoted(name) + " (known: " + known + ")"};
}

// The base preset is applied first wherever it stands in the object, then the other keys override
// it. {"rewarded": {"video": 5}} and {"rewarded.video": 5} reach the same knob. The first bad key
// ends the read with an error.
ProfileResult Profile::fromJson(std::string_view text, const std::string& file) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return ProfileError{file, "", "not valid JSON"};
  if (!document.is_object()) return ProfileError{file, "", "expected a JSON object of knobs"};

  Profile profile;
  if (const auto base = document.find("base"); base != document.end()) {
    if (!base->is_string()) return ProfileError{file, "base", "expected a profile name"};
    ProfileResult named = Profile::named(base->get<std::string>());
    // The preset's own error names no file or key, so both are added here.
    if (auto* error = std::get_if<ProfileError>(&named)) return ProfileError{file, "base", error->why};
    profile = std::get<Profile>(named);
  }
  Knobs knobs = profile.knobs();
  auto setOne = [&](const std::string& key, const nlohmann::json& value) -> std::optional<ProfileError> {
    const auto text = scalarText(value);
    if (!text) return ProfileError{file, key, "expected a number, true/false or a text"};
    if (auto why = setKnob(knobs, key, *text)) return ProfileError{file, key, *why};
    return std::nullopt;
  };
  for (const auto& [key, value] : document.items()) {
    if (key == "base") continue;
    if (value.is_object()) {
      for (const auto& [name, inner] : value.items()) {
        if (auto error = setOne(key + "." + name, inner)) return *error;
      }
    } else if (auto error = setOne(key, value)) {
      return *error;
    }
  }
  if (auto error = checkRanges(knobs)) return ProfileError{file, error->key, error->why};
  return Profile(knobs);
}

ProfileResult Profile::fromFile(const std::string& path) {
  // Opened without blocking and refused unless a regular file: a FIFO would
  // wait for a writer, /dev/zero would never end.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return ProfileError{path, "", std::string("cannot open the file: ") + std::strerror(errno)};
  struct stat info {};
  // Asks about the open descriptor rather than the path, so the file examined is the one that gets
  // read even if the path is replaced meanwhile.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!regular || static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
    ::close(fd);
    if (!regular) return ProfileError{path, "", "not a regular file"};
    return ProfileError{path, "", "too large: " + std::to_string(info.st_size) + " bytes, at most " +
                                      std::to_string(kMaxFileBytes)};
  }
  // One byte more than allowed: if that byte gets filled, the file grew after its size was taken,
  // which a buffer of exactly the limit could not show.
  std::string text(kMaxFileBytes + 1, '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ::ssize_t got = ::read(fd, text.data() + done, text.size() - done);
    // An interrupted read is tried again, and short reads go on from done until end of file or a
    // full buffer.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) {
        // Saved first, because close may overwrite errno.
        const int e = errno;
        ::close(fd);
        return ProfileError{path, "", std::string("cannot read the file: ") + std::strerror(e)};
      }
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (done > kMaxFileBytes) return ProfileError{path, "", "too large: it grew past " + std::to_string(kMaxFileBytes) + " bytes"};
  text.resize(done);
  return fromJson(text, path);
}

// Preset names win over files, so a file called slow must be given as ./slow. A text with no slash
// and no .json ending is taken as a misspelt name and gets the error listing the known ones.
ProfileResult Profile::fromArgument(const std::string& nameOrPath) {
  for (const auto& name : names()) {
    if (nameOrPath == name) return named(name);
  }
  if (nameOrPath.find('/') != std::string::npos || nameOrPath.ends_with(".json")) return fromFile(nameOrPath);
  return named(nameOrPath);
}

std::optional<ProfileError> Profile::set(std::string_view key, std::string_view value) {
  Knobs changed = knobs_;
  if (auto why = setKnob(changed, key, value)) return ProfileError{"", std::string(key), *why};
  // Ranges are checked after each single change, so order matters here, unlike in a file. To move
  // a latency of 0.2 to 3 up to 5 to 8, set latencyMax first; latencyMin 5 against 3 is refused.
  // The error carries the key that was set, not the one checkRanges names.
  if (auto error = checkRanges(changed)) return ProfileError{"", std::string(key), error->why};
  knobs_ = changed;
  return std::nullopt;
}

std::vector<std::string> Profile::knobNames() {
  std::vector<std::string> names{"offline", "initLatency"};
  for (const Format format : kFormats) {
    for (const KnobRule& rule : kFormatKnobs) {
      // The same filter as in setKnob, so listed keys are ones it accepts: 5 for banner, 7 for
      // interstitial and 8 for rewarded, plus the two global ones.
      if ((rule.fullScreenOnly && format == Format::Banner) || (rule.rewardedOnly && format != Format::Rewarded)) {
        continue;
      }
      names.push_back(std::string(formatName(format)) + "." + rule.name);
    }
  }
  return names;
}

}  // namespace adsdk
