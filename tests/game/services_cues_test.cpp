// The sound and vibration services on the recording backends, built from the
// real service objects of both scenes: which preset and which clip each cue
// plays under each switch, in which order, and how the music and the
// singletons behave across scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_device.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/backend/headless/recording_haptics.h"
#include "engine/scene_loading/component_registry.h"
#include "engine/scene_loading/content_library.h"
#include "engine/scene_loading/standard_phases.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/pref_keys.h"
#include "game/services/music_manager.h"
#include "game/services/register_services.h"
#include "game/services/sound_manager.h"
#include "game/services/vibration_manager.h"

namespace {

using game::MusicManager;
using game::SoundManager;
using game::VibrationManager;
namespace keys = game::keys;

constexpr double kStep = 1.0 / 60.0;
// Seeds both the world and the reference generator in the character voice test; that test can
// predict each draw only while the two seeds are the same.
constexpr std::uint64_t kSeed = 7;

// Gives the short names that the expected journal entries in kCues are written with. A value
// outside the four cases becomes "?", so it shows up as a journal mismatch.
std::string presetName(eng::HapticPreset p) {
  switch (p) {
    case eng::HapticPreset::Selection: return "selection";
    case eng::HapticPreset::RigidImpact: return "rigid";
    case eng::HapticPreset::LightImpact: return "light";
    case eng::HapticPreset::MediumImpact: return "medium";
  }
  return "?";
}

// The recording backends, each also writing to one shared journal so a test
// sees whether the preset came before the clip.
class JournalHaptics final : public eng::HapticsOutput {
 public:
  explicit JournalHaptics(std::vector<std::string>& journal) : journal_(journal) {}
  void play(eng::HapticPreset preset) override {
    recorder.play(preset);
    journal_.push_back("haptic:" + presetName(preset));
  }
  eng::RecordingHaptics recorder;

 private:
  // Refers to the journal that ServicesWorld owns and JournalAudio also writes to. Both append to
  // the one vector, so the order of its entries is the order of the calls.
  std::vector<std::string>& journal_;
};

class JournalAudio final : public eng::AudioOutput {
 public:
  explicit JournalAudio(std::vector<std::string>& journal) : journal_(journal) {}
  Voice createVoice() override { return recorder.createVoice(); }
  void destroyVoice(Voice v) override { recorder.destroyVoice(v); }
  void play(Voice v, eng::AudioClipPtr clip, bool loop) override {
    // A null clip leaves no journal entry but still reaches the recorder. The name has to be read
    // here, because the next line moves the clip away.
    if (clip) journal_.push_back("clip:" + clip->name);
    recorder.play(v, std::move(clip), loop);
  }
  void stop(Voice v) override { recorder.stop(v); }
  void setVolume(Voice v, float volume) override { recorder.setVolume(v, volume); }
  bool isPlaying(Voice v) const override { return recorder.isPlaying(v); }
  double position(Voice v) const override { return recorder.position(v); }
  void advance(double seconds) override { recorder.advance(seconds); }
  eng::RecordingAudio recorder;

 private:
  std::vector<std::string>& journal_;
};

// Runs test code inside a frame's update, as game code calls cues.
class CueCaller final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "CueCaller"; }
  void update() override {
    // The slot is emptied before the callable runs, so the callable runs for one update only, and
    // a new one that it stores in onUpdate while running is kept for the next update.
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
  std::function<void()> onUpdate;
};

// A file that cannot be opened gives an empty string here; nothing is reported until the text is
// used.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* const kCueClips[] = {"ButtonClick", "MeterStop", "LevelWin", "LevelLose",
                                 "NetworkAlert", "Coin5x",   "BuyItem"};

// The home and game scenes hold only their service objects, as the real files give them.
class ServicesWorld {
 public:
  // Builds a running world in a fixed order: components registered, clips made, scene texts added,
  // then scene 0 loaded. The clip lookup runs only when content asks for a name, so the map may
  // still be empty while the members are being constructed. One frame is run here, so each test
  // starts with one frame already counted in the music's position.
  explicit ServicesWorld(bool withVibration = true, bool withPresetPlayer = true)
      : content(log, registry, [this](std::string_view name) -> eng::AudioClipPtr {
          auto it = clips.find(name);
          return it == clips.end() ? nullptr : it->second;
        }),
        world(eng::WorldServices{log, prefs, device, audio, haptics}, kSeed) {
    log.setSink(nullptr);
    game::registerServicesComponents(registry);
    // Two seconds is 120 frames, longer than the 60 frames that the mid-cue mute test lets a cue
    // run, so the clip cannot end by itself there.
    for (const char* name : kCueClips) addClip(name, 2.0);
    for (int i = 1; i <= 9; ++i) addClip("Voice" + std::to_string(i), 0.6);
    addClip("GameMusic", 24.0);
    const std::filesystem::path scenes = std::filesystem::path(SWING_CONTENT_DIR) / "scenes";
    for (const char* file : {"home_services.json", "game_services.json"}) {
      std::string text = readFile(scenes / file);
      // Objects are removed from the scene text before it is loaded, so a world without a service
      // never creates it, rather than creating and then destroying it.
      if (!withVibration) text = dropObject(text, "VibrationManager");
      if (!withPresetPlayer) text = dropObject(text, "HapticPresetPlayer");
      EXPECT_TRUE(content.addSceneText(file, text)) << file;
    }
    eng::addStandardPhases(world);
    content.attach(world);
    world.setContent(&content, &content);
    world.loadSceneNow(0);
    frame();
    EXPECT_EQ(content.problemCount(), 0);
    // The music starts during construction and is journalled like a cue. Clearing the entry lets
    // tests compare the whole journal with only the cues they trigger.
    journal.clear();
  }

  void frame() { world.runFrame({}, kStep); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Runs `call` within the update phase of the next frame.
  void duringNextFrame(std::function<void()> call) {
    // The caller is created on first use and reused until loadScene drops it.
    if (!caller) caller = world.addComponent<CueCaller>(*world.createObject("CueCaller"));
    caller->onUpdate = std::move(call);
    frame();
  }
  void loadScene(int index) {
    world.loadScene(index);
    frame();  // the load happens at the end of this frame
    // Makes the next duringNextFrame create a caller in the newly loaded scene instead of reusing
    // one made before the load.
    caller.reset();
  }

  // Looked up at each call rather than stored, so after a scene load it gives whichever service is
  // live then. It is dereferenced unchecked: a live service must exist.
  SoundManager& sound() { return *world.findLive<SoundManager>(); }
  MusicManager& music() { return *world.findLive<MusicManager>(); }
  // The voice of the latest cue, and the music's voice (-1 until one started).
  int cueVoice() { return lastVoiceWhere([](const std::string& clip) { return clip != "GameMusic"; }); }
  int musicVoice() { return lastVoiceWhere([](const std::string& clip) { return clip == "GameMusic"; }); }
  eng::RecordingAudio& rec() { return audio.recorder; }
  // Takes ints rather than bools because the stored value itself matters: 1 is on. The values go
  // straight to the store, and a cue called right afterwards already follows them without a frame
  // in between.
  void setSwitches(int soundOn, int musicOn, int vibrationOn) {
    prefs.setInt(keys::Sound, soundOn);
    prefs.setInt(keys::Music, musicOn);
    prefs.setInt(keys::Vibration, vibrationOn);
  }
  // Counts in both the scene's roots and the persistent ones, since a surviving service and a
  // scene's fresh copy may sit in different lists. Roots already being destroyed are left out.
  int countRootsNamed(std::string_view name) const {
    int n = 0;
    for (const auto* list : {&world.sceneRoots(), &world.persistentRoots()})
      for (const auto& root : *list)
        if (root->name() == name && !root->isDestroying()) ++n;
    return n;
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& line : log.lines())
      if (line.level == eng::LogLevel::Error) out.push_back(line.text);
    return out;
  }

  // The declaration order matters. The journal comes first because both recording backends hold a
  // reference to it, and the world comes after the services, registry, clips and content it uses.
  // Destruction runs in reverse, so the caller reference goes first, then the world, and only then
  // what the world refers to.
  std::vector<std::string> journal;
  eng::Log log;
  eng::PrefStore prefs{log};
  JournalAudio audio{journal};
  JournalHaptics haptics{journal};
  eng::HeadlessDevice device{log};
  eng::ComponentRegistry registry;
  // The transparent comparator lets the lookup search by string_view without building a string.
  std::map<std::string, eng::AudioClipPtr, std::less<>> clips;
  eng::ContentLibrary content;
  eng::World world;
  eng::Ref<CueCaller> caller;

 private:
  void addClip(std::string name, double seconds) {
    auto clip = std::make_shared<eng::AudioClip>();
    clip->name = name;
    // Each sample has the same value; only the count matters, as it sets the clip's length. A 0.6
    // s voice gets 0.6 times the sample rate in samples.
    clip->samples.assign(static_cast<std::size_t>(seconds * eng::AudioClip::kSampleRate), 1000);
    clips[std::move(name)] = std::move(clip);
  }
  // Goes through the whole list of starts and lets later matches overwrite earlier ones, so the
  // result is the last matching start, or -1 if there is none.
  int lastVoiceWhere(const std::function<bool(const std::string&)>& clipMatches) {
    int voice = -1;
    for (const auto& start : rec().starts())
      if (clipMatches(start.clip)) voice = start.voice;
    return voice;
  }
  // Removes each entry of the scene's object list that has this name. Erasing returns the iterator
  // to the following entry, so the loop steps forward only when it keeps one. Text that is not
  // valid JSON makes the parse throw.
  static std::string dropObject(std::string text, std::string_view name) {
    auto doc = nlohmann::json::parse(text);
    auto& objects = doc["objects"];
    for (auto it = objects.begin(); it != objects.end();)
      it = (*it)["name"] == name ? objects.erase(it) : it + 1;
    return doc.dump();
  }
};

struct CueCase {
  const char* name;
  // A pointer to member, so one test body can call each cue in the table on a fresh world's
  // service.
  void (SoundManager::*cue)();
  std::optional<std::string> preset;  // with vibration on
  std::optional<std::string> clip;    // with sound on
};

// An empty optional means that nothing of that kind may be journalled. OnManSound has neither, so
// its journal must stay empty under all four switch pairs. OnCharacterSound expects Voice1 because
// a new service starts with index 0 selected.
const CueCase kCues[] = {
    {"Onbuttonclick", &SoundManager::Onbuttonclick, "selection", "ButtonClick"},
    {"OnMeterStop", &SoundManager::OnMeterStop, "rigid", "MeterStop"},
    {"OnLevelWin", &SoundManager::OnLevelWin, "medium", "LevelWin"},
    {"OnLevelLose", &SoundManager::OnLevelLose, "medium", "LevelLose"},
    {"OnAlert", &SoundManager::OnAlert, "rigid", "NetworkAlert"},
    {"OnCoin5x", &SoundManager::OnCoin5x, "rigid", "Coin5x"},
    {"OnBuyItem", &SoundManager::OnBuyItem, "rigid", "BuyItem"},
    {"OnCharacterSound", &SoundManager::OnCharacterSound, std::nullopt, "Voice1"},
    {"OnManSound", &SoundManager::OnManSound, std::nullopt, std::nullopt},
};

TEST(SoundCues, EachCuePlaysItsPresetFirstThenItsClipUnderEachSwitchPair) {
  for (const int soundOn : {0, 1}) {
    for (const int vibrationOn : {0, 1}) {
      for (const CueCase& c : kCues) {
        // A new world for each of the 36 combinations keeps the journal, the voices and the
        // selected index of one case out of the next.
        ServicesWorld s;
        s.setSwitches(soundOn, 1, vibrationOn);
        s.duringNextFrame([&] { (s.sound().*c.cue)(); });
        std::vector<std::string> expected;
        // Comparing whole vectors checks order and absence together. With both switches on,
        // OnMeterStop must give exactly "haptic:rigid", "clip:MeterStop"; with both off, nothing.
        if (vibrationOn == 1 && c.preset) expected.push_back("haptic:" + *c.preset);
        if (soundOn == 1 && c.clip) expected.push_back("clip:" + *c.clip);
        EXPECT_EQ(s.journal, expected) << c.name << " with sound " << soundOn << ", vibration " << vibrationOn;
        if (soundOn == 1 && c.clip) {
          EXPECT_EQ(s.rec().clipName(s.cueVoice()), *c.clip) << c.name;
          EXPECT_EQ(s.rec().volume(s.cueVoice()), 1.0f) << c.name;
        }
      }
    }
  }
}

TEST(SoundCues, ThirdLitePlaysALightImpactOnlyWithVibrationOn) {
  ServicesWorld s;
  s.setSwitches(0, 0, 1);
  s.world.findLive<VibrationManager>()->ThirdLite();
  // The other two switches go on as vibration goes off, so neither of them can stand in for it.
  // The single journal entry must come from the first call.
  s.setSwitches(1, 1, 0);
  s.world.findLive<VibrationManager>()->ThirdLite();
  EXPECT_EQ(s.journal, std::vector<std::string>{"haptic:light"});
}

TEST(SoundCues, OfTwoCuesInOneFrameOnlyTheLaterIsHeard) {
  ServicesWorld s;
  s.setSwitches(1, 1, 0);
  s.duringNextFrame([&] {
    s.sound().OnMeterStop();
    s.sound().OnLevelWin();
  });
  const int voice = s.cueVoice();
  ASSERT_GE(voice, 0);
  EXPECT_EQ(s.rec().clipName(voice), "LevelWin");
  // The meter stop was cut off before a single frame of it was mixed.
  EXPECT_NEAR(s.rec().position(voice), kStep, 1e-9);
  EXPECT_NEAR(s.rec().audibleSeconds(voice), kStep, 1e-9);
}

TEST(SoundCues, SoundSwitchedOffMidCueMutesItWithoutStoppingIt) {
  ServicesWorld s;
  s.setSwitches(1, 1, 0);
  s.duringNextFrame([&] { s.sound().OnLevelWin(); });
  const int voice = s.cueVoice();
  s.frames(9);  // 10 frames audible
  s.prefs.setInt(keys::Sound, 0);
  // The position keeps advancing while muted: 10 audible frames, 30 silent and 20 audible put it
  // at frame 60, with 30 frames heard.
  s.frames(30);
  EXPECT_EQ(s.rec().volume(voice), 0.0f);
  EXPECT_TRUE(s.rec().isPlaying(voice));
  EXPECT_NEAR(s.rec().audibleSeconds(voice), 10 * kStep, 1e-9);
  s.prefs.setInt(keys::Sound, 1);
  s.frames(20);
  // The rest of the clip is heard from where it had got to, not from the start.
  EXPECT_EQ(s.rec().volume(voice), 1.0f);
  EXPECT_NEAR(s.rec().position(voice), 60 * kStep, 1e-9);
  EXPECT_NEAR(s.rec().audibleSeconds(voice), 30 * kStep, 1e-9);
  // One entry only: switching the sound back on restores the volume and does not play the clip
  // again.
  EXPECT_EQ(s.journal, std::vector<std::string>{"clip:LevelWin"});
}

TEST(Music, SwitchedOffAndOnItGoesOnFromItsPositionWithoutRestarting) {
  ServicesWorld s;  // music switch never written: off from the first frame
  const int voice = s.musicVoice();
  ASSERT_GE(voice, 0);
  EXPECT_EQ(s.rec().volume(voice), 0.0f);
  // With the frame run by the constructor this makes 120. The three stretches of 60 that follow
  // bring the position to 300 frames, 5 s, of which the two with music on, 120 frames, are heard.
  s.frames(119);
  EXPECT_NEAR(s.rec().position(voice), 120 * kStep, 1e-9);
  EXPECT_EQ(s.rec().audibleSeconds(voice), 0.0);
  s.prefs.setInt(keys::Music, 1);
  s.frames(60);
  s.prefs.setInt(keys::Music, 0);
  s.frames(60);
  s.prefs.setInt(keys::Music, 1);
  s.frames(60);
  EXPECT_NEAR(s.rec().position(voice), 300 * kStep, 1e-9);
  EXPECT_NEAR(s.rec().audibleSeconds(voice), 120 * kStep, 1e-9);
  int musicStarts = 0;
  for (const auto& start : s.rec().starts())
    if (start.clip == "GameMusic") {
      ++musicStarts;
      EXPECT_TRUE(start.loop);
    }
  EXPECT_EQ(musicStarts, 1);
}

TEST(Music, LoopsPastTheEndOfTheTrack) {
  ServicesWorld s;
  s.prefs.setInt(keys::Music, 1);
  const int voice = s.musicVoice();
  s.frames(26 * 60);  // the test track is 24 s long
  EXPECT_TRUE(s.rec().isPlaying(voice));
  // The constructor's frame and 1560 more make 26 s and one step; taking off one 24 s pass leaves
  // 2 s and one step. The tolerance is wider than elsewhere because the rounding of 1561 added
  // steps builds up.
  EXPECT_NEAR(s.rec().position(voice), 2.0 + kStep, 1e-6);
}

// A switch is on only when its key holds the int 1 (or a value of another
// type that is exactly 1, which the store reads as that int).
struct SwitchValue {
  const char* what;
  std::function<void(eng::PrefStore&, std::string_view)> write;
};

// The last two rows rule out conversions: 1.5 must not be cut down to 1, and the text "1" must not
// be read as a number.
const SwitchValue kOffValues[] = {
    {"missing", [](eng::PrefStore&, std::string_view) {}},
    {"int 0", [](eng::PrefStore& p, std::string_view k) { p.setInt(k, 0); }},
    {"int 2", [](eng::PrefStore& p, std::string_view k) { p.setInt(k, 2); }},
    {"int -1", [](eng::PrefStore& p, std::string_view k) { p.setInt(k, -1); }},
    {"float 1.5", [](eng::PrefStore& p, std::string_view k) { p.setFloat(k, 1.5f); }},
    {"string \"1\"", [](eng::PrefStore& p, std::string_view k) { p.setString(k, "1"); }},
};

TEST(Switches, AKeyThatIsMissingOrHoldsAnythingButTheInt1IsOff) {
  for (const SwitchValue& v : kOffValues) {
    ServicesWorld s;
    v.write(s.prefs, keys::Sound);
    v.write(s.prefs, keys::Music);
    v.write(s.prefs, keys::Vibration);
    // This cue has both a preset and a clip, so an empty journal shows that both switches were
    // read as off.
    s.duringNextFrame([&] { s.sound().OnBuyItem(); });
    s.frame();
    EXPECT_TRUE(s.journal.empty()) << v.what;
    EXPECT_EQ(s.rec().volume(s.musicVoice()), 0.0f) << v.what;
    // Asks the service's own player, because no cue has started and cueVoice() would give -1.
    EXPECT_EQ(s.sound().player()->volume(), 0.0f) << v.what;
  }
}

TEST(CharacterVoice, OnManSoundDrawsOneToNineAndSelectsNineMinusIt) {
  ServicesWorld s;
  s.setSwitches(1, 0, 0);
  // Stays in step only if nothing else draws from the world's generator, neither while the world
  // is built nor between the calls below.
  eng::Random reference(kSeed);  // the world's generator, drawn in step
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    s.sound().OnManSound();
    // The upper bound is exclusive, so n runs from 1 to 9 and the index from 8 down to 0: a draw
    // of 1 selects 8, a draw of 9 selects 0.
    const int n = reference.range(1, 10);
    ASSERT_EQ(s.sound().selectedIndex(), 9 - n) << "draw " << i;
    seen.insert(s.sound().selectedIndex());
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // Nothing is played by the choice; the next voice cue plays the chosen clip.
  EXPECT_TRUE(s.journal.empty());
  s.sound().OnCharacterSound();
  EXPECT_EQ(s.journal, std::vector<std::string>{"clip:Voice" + std::to_string(s.sound().selectedIndex() + 1)});
}

TEST(CharacterVoice, TooFewVoicesSkipTheCueWithOneErrorLine) {
  ServicesWorld s;
  s.log.setFaultsStop(false);  // what a release build does with it
  s.setSwitches(1, 0, 0);
  // Leaves only indices 0 and 1 valid. The loop below draws until the selection is 2 or more,
  // which seven of the nine possible draws give.
  s.sound().ManSound.resize(2);
  while (s.sound().selectedIndex() < 2) s.sound().OnManSound();
  s.sound().OnCharacterSound();
  s.sound().OnCharacterSound();
  EXPECT_TRUE(s.journal.empty());
  EXPECT_EQ(s.errors().size(), 1u);
}

TEST(Services, ASceneWithoutVibrationStillSoundsItsCues) {
  ServicesWorld s(/*withVibration=*/false);
  // Vibration is switched on, so the missing preset comes from the absent service and not from the
  // switch.
  s.setSwitches(1, 0, 1);
  s.sound().OnMeterStop();
  s.sound().OnMeterStop();
  EXPECT_EQ(s.journal, (std::vector<std::string>{"clip:MeterStop", "clip:MeterStop"}));
}

TEST(Services, WithoutAPresetPlayerThePresetIsSkippedAndSaidOnce) {
  ServicesWorld s(true, /*withPresetPlayer=*/false);
  s.log.setFaultsStop(false);  // what a release build does with it
  s.setSwitches(1, 0, 1);
  s.sound().OnAlert();
  // The second call shows that the error is not repeated while the clip still plays each time.
  s.sound().OnAlert();
  EXPECT_EQ(s.journal, (std::vector<std::string>{"clip:NetworkAlert", "clip:NetworkAlert"}));
  EXPECT_EQ(s.errors().size(), 1u);
}

TEST(Singletons, TheHomeScenesCopiesRemoveThemselvesAndTheMusicNeverRestarts) {
  ServicesWorld s;
  s.setSwitches(1, 1, 1);
  SoundManager* firstSound = SoundManager::instance.get(s.world);
  MusicManager* firstMusic = MusicManager::instance.get(s.world);
  ASSERT_NE(firstSound, nullptr);
  ASSERT_NE(firstMusic, nullptr);
  const int musicVoice = s.musicVoice();
  // Makes a choice before the loads; the index must then survive each of them along with the
  // service.
  s.sound().OnManSound();
  const int chosenVoice = s.sound().selectedIndex();

  // Starting from the home scene, this visits the game scene and returns home twice, so the home
  // scene's copies meet the surviving services two times.
  for (const int scene : {1, 0, 1, 0}) {
    s.frames(30);
    s.loadScene(scene);
    s.frame();  // the copies' own frame: they are gone at its end
    SCOPED_TRACE("after loading scene " + std::to_string(scene));
    EXPECT_EQ(SoundManager::instance.get(s.world), firstSound);
    EXPECT_EQ(MusicManager::instance.get(s.world), firstMusic);
    EXPECT_EQ(s.countRootsNamed("SoundManager"), 1);
    EXPECT_EQ(s.countRootsNamed("MusicManager"), 1);
    EXPECT_EQ(&s.sound(), firstSound);
    EXPECT_EQ(s.sound().selectedIndex(), chosenVoice);
    // The scene's own vibration service and preset player serve the cues.
    s.journal.clear();
    s.duringNextFrame([&] { s.sound().Onbuttonclick(); });
    EXPECT_EQ(s.journal, (std::vector<std::string>{"haptic:selection", "clip:ButtonClick"}));
  }
  int musicStarts = 0;
  for (const auto& start : s.rec().starts()) musicStarts += start.clip == "GameMusic";
  EXPECT_EQ(musicStarts, 1);
  EXPECT_TRUE(s.rec().isPlaying(musicVoice));
  // A position equal to the total frame time shows that no load paused or rewound the music. Each
  // round runs 33 frames, so four rounds and the constructor's frame make 133, about 2.2 s, well
  // short of the 24 s at which the track would wrap.
  EXPECT_NEAR(s.rec().position(musicVoice), static_cast<double>(s.world.frameCount()) * kStep, 1e-6);
}

}  // namespace
