// The character's reactions during a progress run, on the real game scene:
// the popup labels per zone in and out of the double-score period, where the
// popups land, the pace of popups and emoji across the ticks, and the voice
// loop's pace and its last step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/headless/recording_audio.h"
#include "engine/core/random.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "game/common/pref_keys.h"
#include "game/meter/rotation.h"
#include "game/services/sound_manager.h"
#include "tests/kit/game_harness.h"

namespace {

using kit::GameHarness;
using kit::HarnessOptions;
namespace keys = game::keys;

constexpr double kStep = app::GameApp::kHeadlessStep;
constexpr const char* kArrow = "MeterCanvas/Arrow";
constexpr const char* kMeterText = "MeterCanvas/ScorePlate/MeterText";
constexpr const char* kLayer = "CharacterCanvas";
constexpr const char* kDoubleSign = "UiCanvas/SafeArea/UiADBtn";

// A stop angle inside each zone, and what the zone shows.
struct ZoneCase {
  const char* zone;
  float angle;
  const char* meterText;
  const char* label;        // outside the double-score period
  const char* doubleLabel;  // during it
  const char* emoji;
  double voicePace;  // 1 - the zone's fill weight
};

// The resource's own label, kept by zone 100 outside the double-score period.
constexpr const char* kResourceLabel = "+$0.50";

const ZoneCase kZones[] = {
    {"100", 2, "100", kResourceLabel, "+$1.00", "Emoji-4(Clone)", 0.5},
    {"100 (other side)", 357, "100", kResourceLabel, "+$1.00", "Emoji-4(Clone)", 0.5},
    {"80", 10, "80", "+$0.40", "+$0.80", "Emoji-3(Clone)", 0.6},
    {"80 (other side)", 350, "80", "+$0.40", "+$0.80", "Emoji-3(Clone)", 0.6},
    {"50", 20, "50", "+$0.30", "+$0.60", "Emoji-2(Clone)", 0.7},
    {"50 (other side)", 340, "50", "+$0.30", "+$0.60", "Emoji-2(Clone)", 0.7},
    {"20", 35, "20", "+$0.20", "+$0.40", "Emoji-1(Clone)", 0.8},
    {"20 (other side)", 325, "20", "+$0.20", "+$0.40", "Emoji-1(Clone)", 0.8},
};

// What appeared on the character's layer and in the cue player, frame by frame.
struct Reactions {
  struct Popup {
    double time;
    std::string label;
    eng::Vec3 localPosition;
    eng::Vec3 localScale;
  };
  std::vector<Popup> popups;
  std::vector<std::pair<double, std::string>> emoji;
  std::vector<std::pair<double, std::string>> voices;
};

HarnessOptions gameSceneOptions() {
  HarnessOptions o;
  o.scene = 1;
  o.seed = 11;
  return o;
}

class GameScene {
 public:
  GameScene() : h(gameSceneOptions()) {
    h.prefs().setInt(keys::Sound, 1);
    h.frames(2);
  }

  game::Rotation& meter() { return *h.live<game::Rotation>(); }
  std::string meterText() { return h.find(kMeterText)->getComponent<eng::Text>()->text; }

  void setDoubleScore(bool running) {
    h.prefs().setFloat(keys::TimerDouble, running ? 50.0f : 0.0f);
    eng::GameObject* sign = h.find(kDoubleSign);
    sign->child(0)->setActive(!running);
    sign->child(1)->setActive(running);
  }

  // A tap on the frame whose turn brings the arrow to `angle` (it swings
  // with decreasing angle from the start of the scene).
  void stopAt(float angle) {
    // An empty bar, so no stop ever wins the level and takes the arrow away.
    h.prefs().setFloat(keys::FillLevelUi, 0);
    h.find(kArrow)->setLocalAngle(angle + meter().Speed);
    watchFrame(tapInput());
  }

  // Runs frames until `seconds` of game time have passed, noting what appears.
  void watch(double seconds) {
    const double until = h.world().time() + seconds - 1e-9;
    while (h.world().time() < until) watchFrame({});
  }

  // Until the arrow swings again, so the next stop starts from a known direction.
  void waitForRelease() {
    while (meter().StopArrov) watchFrame({});
  }

  void watchFrame(eng::FrameInput input, double dt = kStep) {
    const std::size_t startsBefore = audio().starts().size();
    if (dt == kStep)
      h.frame(std::move(input));
    else
      h.world().runFrame(std::move(input), dt);
    const double now = h.world().time();
    if (eng::GameObject* layer = h.find(kLayer)) {
      for (const auto& child : layer->children()) {
        if (child->isDestroying() || child->createdAt() != now) continue;
        if (child->name() == "ScoreImage(Clone)") {
          const eng::Text* text = child->child(0) ? child->child(0)->getComponent<eng::Text>() : nullptr;
          seen.popups.push_back({now, text ? text->text : "(no label)", child->localPosition(), child->localScale()});
        } else if (child->name().rfind("Emoji-", 0) == 0) {
          seen.emoji.emplace_back(now, child->name());
        }
      }
    }
    for (std::size_t i = startsBefore; i < audio().starts().size(); ++i)
      if (audio().starts()[i].clip.rfind("Voice", 0) == 0) seen.voices.emplace_back(now, audio().starts()[i].clip);
  }

  int livePopups() {
    int n = 0;
    for (const auto& child : h.find(kLayer)->children())
      n += !child->isDestroying() && child->name() == "ScoreImage(Clone)";
    return n;
  }

  static eng::FrameInput tapInput() {
    eng::FrameInput in;
    in.pointer.push_back({eng::PointerEvent::Kind::Press, std::nullopt, ""});
    in.pointer.push_back({eng::PointerEvent::Kind::Release, std::nullopt, ""});
    return in;
  }
  eng::RecordingAudio& audio() { return *h.app().recordingAudio(); }

  GameHarness h;
  Reactions seen;
};

// Gaps between successive times.
std::vector<double> gaps(const std::vector<double>& times) {
  std::vector<double> out;
  for (std::size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1]);
  return out;
}

template <class T>
std::vector<double> timesOf(const std::vector<T>& events) {
  std::vector<double> out;
  for (const auto& e : events) {
    if constexpr (requires { e.time; })
      out.push_back(e.time);
    else
      out.push_back(e.first);
  }
  return out;
}

TEST(ScorePopups, EachZoneShowsItsLabelInAndOutOfTheDoubleScorePeriod) {
  for (const bool doubled : {false, true}) {
    GameScene s;
    for (const ZoneCase& z : kZones) {
      SCOPED_TRACE(std::string("zone ") + z.zone + (doubled ? ", double score" : ""));
      s.setDoubleScore(doubled);
      s.seen = {};
      s.stopAt(z.angle);
      ASSERT_EQ(s.meterText(), z.meterText);
      s.watch(1.0);
      ASSERT_FALSE(s.seen.popups.empty());
      for (const auto& p : s.seen.popups) EXPECT_EQ(p.label, doubled ? z.doubleLabel : z.label);
      ASSERT_FALSE(s.seen.emoji.empty());
      EXPECT_EQ(s.seen.emoji.front().second, z.emoji);
      s.waitForRelease();
    }
  }
}

TEST(ScorePopups, LandOnTheCharactersLayerInsideTheirBoxAtWholePixels) {
  GameScene s;
  for (int run = 0; run < 24; ++run) {
    s.stopAt(run % 2 == 0 ? 10.0f : 340.0f);
    s.watch(1.0);
    s.waitForRelease();
  }
  ASSERT_GT(s.seen.popups.size(), 250u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const auto& p : s.seen.popups) {
    EXPECT_EQ(p.localPosition.x, std::round(p.localPosition.x));
    EXPECT_EQ(p.localPosition.y, std::round(p.localPosition.y));
    EXPECT_EQ(p.localPosition.z, 0.0f);
    EXPECT_EQ(p.localScale, (eng::Vec3{1, 1, 1}));
    minX = std::min(minX, p.localPosition.x);
    maxX = std::max(maxX, p.localPosition.x);
    minY = std::min(minY, p.localPosition.y);
    maxY = std::max(maxY, p.localPosition.y);
  }
  EXPECT_GE(minX, -371.0f);
  EXPECT_LE(maxX, 370.0f);
  EXPECT_GE(minY, -200.0f);
  EXPECT_LE(maxY, 459.0f);
  // Spread over the whole box, not bunched in one place.
  EXPECT_LT(minX, -300.0f);
  EXPECT_GT(maxX, 300.0f);
  EXPECT_LT(minY, -140.0f);
  EXPECT_GT(maxY, 400.0f);
}

TEST(Reactions, OnePopupPerThreeTenthsAndOneEmojiPerTwoSecondsAcrossTheTicks) {
  GameScene s;
  s.stopAt(20);
  const double tap = s.h.world().time();
  int mostAlive = 0;
  for (double t = 0; t < 5.5; t += kStep) {
    s.watchFrame({});
    mostAlive = std::max(mostAlive, s.livePopups());
  }
  const auto popupTimes = timesOf(s.seen.popups);
  ASSERT_GE(popupTimes.size(), 12u);
  EXPECT_DOUBLE_EQ(popupTimes.front(), tap);  // the run's first tick
  for (double gap : gaps(popupTimes)) {
    EXPECT_GE(gap, 0.3 - 1e-9);
    EXPECT_LE(gap, 0.3 + 1.5 * kStep);
  }
  EXPECT_LE(popupTimes.back() - tap, 4.0 + 1e-9) << "popups stop with the run";
  // Each popup lives one second: never more than four at once.
  EXPECT_LE(mostAlive, 4);
  EXPECT_GE(mostAlive, 3);

  const auto emojiTimes = timesOf(s.seen.emoji);
  ASSERT_EQ(emojiTimes.size(), 2u);
  EXPECT_DOUBLE_EQ(emojiTimes[0], tap);
  EXPECT_NEAR(emojiTimes[1] - emojiTimes[0], 2.0, 1.5 * kStep);
}

TEST(Reactions, FailedAndZonelessStopsShowNothingAndStartNoVoice) {
  // A failed stop opens the lose panel, which ends taps: it comes last in each scene.
  for (const std::vector<float>& angles : {std::vector<float>{120, 50}, std::vector<float>{310}}) {
    GameScene s;
    for (const float angle : angles) {
      s.stopAt(angle);
      s.watch(5.5);
      EXPECT_TRUE(s.seen.popups.empty()) << angle;
      EXPECT_TRUE(s.seen.emoji.empty()) << angle;
      EXPECT_TRUE(s.seen.voices.empty()) << angle;
    }
  }
}

TEST(Reactions, TheEmojiFlagIsNotResetWhenARunStarts) {
  GameScene s;
  s.stopAt(10);
  const double tap = s.h.world().time();
  // A hitch of 1.5 s puts the run's second emoji late, at about 3.5 s...
  s.watch(1.9);
  s.watchFrame({}, 1.5);
  ASSERT_EQ(s.seen.emoji.size(), 2u);
  const double lastEmoji = s.seen.emoji.back().first;
  EXPECT_GT(lastEmoji - tap, 3.0);
  // ...so when the arrow is free again its waiter has not yet run out.
  s.waitForRelease();
  s.seen = {};
  s.stopAt(10);
  const double secondTap = s.h.world().time();
  ASSERT_LT(secondTap - lastEmoji, 2.0);
  EXPECT_FALSE(s.seen.popups.empty()) << "the popup flag had long cleared";
  EXPECT_TRUE(s.seen.emoji.empty()) << "the first tick must not show an emoji within 2 s of the last";
  s.watch(2.0);
  ASSERT_EQ(s.seen.emoji.size(), 1u);
  EXPECT_NEAR(s.seen.emoji[0].first, lastEmoji + 2.0, 1.5 * kStep);
}

TEST(VoiceLoop, RepeatsAtTheZonesPaceAndItsLastStepPicksTheNextVoice) {
  GameScene s;
  game::SoundManager* sound = s.h.live<game::SoundManager>();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->selectedIndex(), 0) << "the first run of the app uses voice 0";
  for (const ZoneCase& z : kZones) {
    SCOPED_TRACE(std::string("zone ") + z.zone);
    s.waitForRelease();
    s.seen = {};
    const int voiceBefore = sound->selectedIndex();
    s.stopAt(z.angle);
    const double tap = s.h.world().time();
    // Until the run ends (4 s) the voice repeats every (1 - fill weight) seconds.
    s.watch(4.0 - 1.5 * kStep);
    const auto times = timesOf(s.seen.voices);
    ASSERT_FALSE(times.empty());
    EXPECT_DOUBLE_EQ(times.front(), tap);
    for (double gap : gaps(times)) EXPECT_NEAR(gap, z.voicePace, kStep / 2);
    EXPECT_EQ(static_cast<int>(times.size()), 1 + static_cast<int>(std::floor(3.99 / z.voicePace)));
    for (const auto& v : s.seen.voices) EXPECT_EQ(v.second, "Voice" + std::to_string(voiceBefore + 1));

    // The step after the run ended draws the next voice and plays nothing.
    const double lastStep = times.back() + z.voicePace;
    while (s.h.world().time() + kStep < lastStep - 1e-9) s.watchFrame({});
    eng::Random predicted = s.h.world().random();
    s.watchFrame({});
    EXPECT_EQ(s.seen.voices.size(), times.size());
    EXPECT_EQ(sound->selectedIndex(), 9 - predicted.range(1, 10));
  }
}

}  // namespace
