// Profiles and knobs: the named networks, JSON files, and clear errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "adsdk/profile.h"
#include "sdk_harness.h"

namespace {

using adsdk::Profile;
using adsdk::ProfileError;

// Checks how profiles are built from a name, from JSON text or from a command argument, and how
// single knobs are turned during a run. Building a profile yields either a Profile or a
// ProfileError; tests expecting success unpack it here, and the others compare the error's full
// text. Those texts are matched word for word, so a changed message, default or list of names has
// to be changed here too. The last test uses the harness to show when a turned knob takes effect.
adsdk::Knobs knobsOf(const adsdk::ProfileResult& result) {
  if (const auto* error = std::get_if<ProfileError>(&result)) {
    // GoogleTest's fatal assertions need a void function, so the failure is only recorded and the
    // caller goes on with default knobs. Later checks in the same test may then fail as a
    // consequence.
    ADD_FAILURE() << error->text();
    return {};
  }
  return std::get<Profile>(result).knobs();
}

TEST(AdProfile, NamedProfilesDescribeTheirNetworks) {
  EXPECT_EQ(knobsOf(Profile::named("fill")).rewarded.fill, 1.0);
  EXPECT_EQ(knobsOf(Profile::named("no-fill")).interstitial.fill, 0.0);
  const auto flaky = knobsOf(Profile::named("flaky"));
  // The flaky network is pinned by bounds, not exact rates, which leaves its numbers free to be
  // tuned.
  EXPECT_LT(flaky.rewarded.fill, 1.0);
  EXPECT_GT(flaky.rewarded.showFail, 0.0);
  EXPECT_EQ(flaky.banner.failure, adsdk::LoadFailure::NetworkError);
  EXPECT_GE(knobsOf(Profile::named("slow")).banner.latencyMin, 3.0);
  EXPECT_TRUE(knobsOf(Profile::named("offline")).offline);
  // The full-screen tests count on this default for their timing.
  EXPECT_EQ(Profile().knobs().rewarded.video, 5.0);

  const auto unknown = Profile::named("fast");
  ASSERT_TRUE(std::holds_alternative<ProfileError>(unknown));
  EXPECT_EQ(std::get<ProfileError>(unknown).text(),
            "no ad network profile named 'fast' (known: fill, no-fill, flaky, slow, offline)");
}

TEST(AdProfile, JsonStartsFromItsBaseAndAcceptsKeysInAnyOrder) {
  // latencyMin stands before latencyMax on purpose. A check made key by key would hold 4 against
  // the base's latencyMax, not against the 6 that follows.
  const auto knobs = knobsOf(Profile::fromJson(
      R"({"base": "no-fill", "offline": false, "rewarded": {"latencyMin": 4, "latencyMax": 6, "fill": 0.25,
          "failure": "network", "rewardAfterClose": true, "video": 7.5, "valueMicros": 42}})",
      "p.json"));
  EXPECT_EQ(knobs.interstitial.fill, 0.0);  // from the base
  // Replaces the base's zero fill for this format alone; the interstitial above keeps it.
  EXPECT_EQ(knobs.rewarded.fill, 0.25);
  EXPECT_EQ(knobs.rewarded.latencyMin, 4.0);
  EXPECT_EQ(knobs.rewarded.latencyMax, 6.0);
  EXPECT_EQ(knobs.rewarded.failure, adsdk::LoadFailure::NetworkError);
  EXPECT_TRUE(knobs.rewarded.rewardAfterClose);
  EXPECT_EQ(knobs.rewarded.video, 7.5);
  EXPECT_EQ(knobs.rewarded.valueMicros, 42);
}

TEST(AdProfile, BadProfilesSayFileKeyAndWhy) {
  struct Case {
    const char* json;
    const char* text;
  };
  // Expected texts read file, key, reason. The latencyMin case sets one knob only and is refused
  // against the default latencyMax of 0.8, so a valid number can still clash with a value the JSON
  // never mentions.
  const Case cases[] = {
      {R"({"rewarded": {"fill": 1.5}})", "bad.json: rewarded.fill: expected a number from 0 to 1, got '1.5'"},
      {R"({"rewarded": {"fill": "lots"}})", "bad.json: rewarded.fill: expected a number from 0 to 1, got 'lots'"},
      {R"({"video": {"fill": 1}})", "bad.json: video.fill: no such ad format 'video' (banner, interstitial, rewarded)"},
      {R"({"banner": {"showFail": 0.1}})", "bad.json: banner.showFail: not a knob of the banner format"},
      {R"({"interstitial": {"rewardAfterClose": true}})",
       "bad.json: interstitial.rewardAfterClose: not a knob of the interstitial format"},
      {R"({"rewarded": {"speed": 1}})", "bad.json: rewarded.speed: no such knob"},
      {R"({"rewarded": {"failure": "timeout"}})",
       "bad.json: rewarded.failure: expected no-fill, network or invalid-request, got 'timeout'"},
      {R"({"offline": "yes"})", "bad.json: offline: expected true or false, got 'yes'"},
      {R"({"rewarded": {"fill": [1]}})", "bad.json: rewarded.fill: expected a number, true/false or a text"},
      {R"({"banner": {"latencyMin": 9}})", "bad.json: banner.latencyMin: latencyMin 9 is above latencyMax 0.8"},
      {R"({"banner": {"valueMicros": 1.5}})", "bad.json: banner.valueMicros: expected a whole number of micros, got '1.5'"},
      {R"({"base": "fast"})",
       "bad.json: base: no ad network profile named 'fast' (known: fill, no-fill, flaky, slow, offline)"},
      {R"([1, 2])", "bad.json: expected a JSON object of knobs"},
      {R"({"rewarded": )", "bad.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    // The JSON is passed as text; "bad.json" serves as the name in the message, and no such file
    // is needed.
    const auto result = Profile::fromJson(c.json, "bad.json");
    // Stops before std::get, which would throw if the profile had been accepted.
    ASSERT_TRUE(std::holds_alternative<ProfileError>(result)) << c.json;
    EXPECT_EQ(std::get<ProfileError>(result).text(), c.text) << c.json;
  }
}

TEST(AdProfile, ArgumentIsANameOrAFile) {
  // A writable array, because mkdtemp() replaces the X characters in place with the name it chose.
  char dir[] = "/tmp/adsdk_profile_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/network.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read below.
  std::ofstream(path) << R"({"interstitial": {"fill": 0.5}})";
  EXPECT_EQ(knobsOf(Profile::fromArgument(path)).interstitial.fill, 0.5);
  EXPECT_TRUE(knobsOf(Profile::fromArgument("offline")).offline);

  const auto missing = Profile::fromArgument(std::string(dir) + "/none.json");
  ASSERT_TRUE(std::holds_alternative<ProfileError>(missing));
  EXPECT_EQ(std::get<ProfileError>(missing).text(), std::string(dir) + "/none.json: cannot open the file: No such file or directory");
  // The file goes first, since rmdir() removes only an empty directory.
  std::remove(path.c_str());
  rmdir(dir);
}

TEST(AdProfile, KnobsTurnedMidRunApplyToLaterLoadsOnly) {
  adsdk_test::Harness h;
  std::vector<std::string> outcomes;
  auto load = [&] {
    h.sdk.loadRewarded("unit/r", {}, [&](adsdk::RewardedAd ad, std::optional<adsdk::AdError> error) {
      h.inbox.post(error ? "failed" : "filled");
      ad.destroy();
    });
  };
  load();
  // No frame has run, so the first load is still pending. It must fill all the same, because its
  // outcome does not follow later knobs.
  ASSERT_FALSE(h.sdk.setKnob("offline", "true"));
  load();
  EXPECT_EQ(h.run(2.0), (std::vector<std::string>{"filled", "failed"}));

  // A refused knob leaves the network as it was.
  const auto error = h.sdk.setKnob("rewarded.latencyMin", "9");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text(), "rewarded.latencyMin: latencyMin 9 is above latencyMax 0.8");
  // Still the default 0.2: the refused 9 was not stored, and the earlier offline setting is
  // untouched.
  EXPECT_EQ(h.sdk.knobs().rewarded.latencyMin, 0.2);
  EXPECT_TRUE(h.sdk.knobs().offline);

  // Every listed knob name is one the SDK knows (a value may still be refused).
  for (const auto& name : Profile::knobNames()) {
    // "0" does not suit every knob, so a refusal is fine as long as it concerns the value.
    const auto refused = h.sdk.setKnob(name, "0");
    if (refused) {
      // Refusals of the name say "no such knob" or "not a knob of the ... format", so the word
      // "knob" in the reason tells them from a bad value.
      EXPECT_EQ(refused->why.find("knob"), std::string::npos) << refused->text();
    }
  }
}

}  // namespace
