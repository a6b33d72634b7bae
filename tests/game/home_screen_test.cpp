// The home screen through the real app on the real content: the first start,
// the panels and the back key, the three switches, the texts and the faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/backend/headless/headless_device.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/backend/headless/recording_haptics.h"
#include "engine/core/world.h"
#include "engine/scene_loading/standard_phases.h"
#include "engine/platform/device.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/pref_keys.h"
#include "game/home/home_manager.h"
#include "tests/kit/game_harness.h"

namespace {

namespace keys = game::keys;
using kit::GameHarness;
using kit::TempFolder;

constexpr const char* kSoundSwitch = "SettingCanvas/Panel/SoundRow/SoundBtn";
constexpr const char* kMusicSwitch = "SettingCanvas/Panel/MusicRow/MusicBtn";
constexpr const char* kVibrationSwitch = "SettingCanvas/Panel/VibrationRow/VibrationBtn";

// shownPanels() lists panels in this order and the tests compare whole lists, so expected lists
// must keep to it.
const std::vector<std::string> kPanels{"HomeCanvas", "SettingCanvas", "LevelCanvas", "StoreCanvas",
                                       "SatisfiedCharacterCanvas"};

class HomeScreen : public ::testing::Test {
 protected:
  // One frame first, so the services have started and the screen has run its start step.
  void SetUp() override { game.frame(); }

  // The expectation reports a missing object but does not stop the test, so the pointer is checked
  // again before use. The result is the object's own flag, whatever its parents are.
  bool shown(const std::string& path) {
    eng::GameObject* o = game.find(path);
    EXPECT_NE(o, nullptr) << path;
    return o != nullptr && o->activeSelf();
  }
  // The panels that are active, by their own flag.
  std::vector<std::string> shownPanels() {
    std::vector<std::string> out;
    for (const std::string& p : kPanels)
      if (shown(p)) out.push_back(p);
    return out;
  }
  // Counts over everything the recorder holds, so tests take a count first and compare the
  // difference.
  int buttonClicks() {
    const auto& starts = game.app().recordingAudio()->starts();
    return static_cast<int>(std::count_if(starts.begin(), starts.end(),
                                          [](const auto& s) { return s.clip == "ButtonClick"; }));
  }
  // The whole text must match, on an Info line; a longer line that merely contains it does not
  // count.
  bool logged(const std::string& line) {
    const auto& lines = game.app().log().lines();
    return std::any_of(lines.begin(), lines.end(), [&](const eng::LogLine& l) {
      return l.level == eng::LogLevel::Info && l.text == line;
    });
  }
  // Writes `setup` into the save, then starts the app again on it.
  void restartWith(const std::function<void(eng::PrefStore&)>& setup) {
    // The switches, the faces and the store items take their look from the save at the start, so
    // values written later would not show without this restart.
    setup(game.prefs());
    game.restart({});
    game.frame();
  }

  GameHarness game;
};

// --- first start -------------------------------------------------------------------

TEST_F(HomeScreen, FirstStartWritesTheElevenDefaultsAndShowsEverySwitchOn) {
  eng::PrefStore& p = game.prefs();
  EXPECT_EQ(p.getString(keys::LevelAkvar), "Abcd");
  EXPECT_EQ(p.getInt(keys::Level), 1);
  EXPECT_EQ(p.getInt(keys::CharacterLevel), 1);
  EXPECT_EQ(p.getInt("1"), 1);
  EXPECT_EQ(p.getInt(keys::Sound), 1);
  EXPECT_EQ(p.getInt(keys::Music), 1);
  EXPECT_EQ(p.getInt(keys::Vibration), 1);
  EXPECT_EQ(p.getFloat(keys::WinFirstCount), 10.0f);
  EXPECT_EQ(p.getFloat(keys::WinFirstNow), 0.0f);
  EXPECT_EQ(p.getFloat(keys::Coin), 0.0f);
  // A key that was never written reads 0 too, so the value checks alone cannot show that Coin or
  // FillLevelUi was stored. hasKey can.
  for (std::string_view key : {keys::FillLevelUi, keys::Level, keys::CharacterLevel, keys::Coin}) {
    EXPECT_TRUE(p.hasKey(key)) << key;
  }
  for (std::string_view key : {keys::Handfinger, keys::AdsRty, keys::OnFirstBg, keys::BuyValue, keys::TempBg})
    EXPECT_FALSE(p.hasKey(key)) << key << " is written only by its own screen";
  // Only level 1 gets a key on a fresh save; the other levels stay locked by having none.
  EXPECT_FALSE(p.hasKey("2"));

  EXPECT_EQ(game.picture(kSoundSwitch), "ui/switch_on");
  EXPECT_EQ(game.picture(kMusicSwitch), "ui/switch_on");
  EXPECT_EQ(game.picture(kVibrationSwitch), "ui/switch_on");
  EXPECT_EQ(shownPanels(), std::vector<std::string>{"HomeCanvas"});
  // The start also has to ask the device to keep the screen on and set the frame rate.
  EXPECT_TRUE(game.app().headlessDevice().screenAwake());
  EXPECT_EQ(game.world().targetFrameRate(), 60);
}

TEST(HomeScreenStart, ALaterStartWritesNoneOfTheFirstStartKeys) {
  TempFolder save;
  {
    // A separate store writes the save to disk, and the block closes it before the app opens the
    // same folder. The empty sink keeps its log quiet.
    eng::Log log;
    log.setSink({});
    eng::PrefStore p(log);
    p.open(save.path());
    // This marker alone makes the next start a later one. Most other defaults are left out on
    // purpose, so the test can see whether the start fills them in.
    p.setString(keys::LevelAkvar, "Abcd");
    p.setInt(keys::Level, 7);
    p.setFloat(keys::Coin, 123.4f);
    p.flush();
  }
  GameHarness game({}, save.path());
  // More than one frame, so that a default written after the first would be noticed too.
  game.frames(3);
  EXPECT_EQ(game.prefs().getInt(keys::Level), 7);
  // An exact comparison: 123.4f has to survive being written to disk and read back without losing
  // a bit.
  EXPECT_EQ(game.prefs().getFloat(keys::Coin), 123.4f);
  for (std::string_view key : {keys::FillLevelUi, keys::CharacterLevel, keys::Sound, keys::Music,
                               keys::Vibration, keys::WinFirstCount, keys::WinFirstNow})
    EXPECT_FALSE(game.prefs().hasKey(key)) << key;
  EXPECT_FALSE(game.prefs().hasKey("1"));
  // Switches that were never written read 0: off.
  eng::GameObject* sound = game.find(kSoundSwitch);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->getComponent<eng::Image>()->picture, "ui/switch_off");
}

TEST(HomeScreenStart, AFirstStartCutOffBeforeTheMarkerRunsAgain) {
  TempFolder save;
  {
    eng::Log log;
    log.setSink({});
    eng::PrefStore p(log);
    p.open(save.path());
    // What a run that died half-way through the step left behind.
    p.setFloat(keys::FillLevelUi, 0);
    // Some defaults are there but the marker is not, so the next start must run the whole step
    // again. This recovery depends on the marker being written after the other defaults; written
    // earlier, it would make a half-filled save look complete.
    p.setInt(keys::Level, 1);
    p.setInt(keys::CharacterLevel, 1);
    p.flush();
  }
  GameHarness game({}, save.path());
  game.frame();
  EXPECT_EQ(game.prefs().getString(keys::LevelAkvar), "Abcd");
  EXPECT_EQ(game.prefs().getInt(keys::Vibration), 1);
  EXPECT_EQ(game.prefs().getFloat(keys::WinFirstCount), 10.0f);
}

// Notes what the save held when the screen was asked to stay awake.
class StartOrderDevice final : public eng::Device {
 public:
  // Keeps a reference, so the store must outlive the device. The test below declares the store
  // first for that reason.
  explicit StartOrderDevice(const eng::PrefStore& prefs) : prefs_(prefs) {}
  bool internetReachable() const override { return true; }
  void openUrl(std::string_view) override {}
  void quit() override {}
  bool quitRequested() const override { return false; }
  // Reads the save at the moment of the call, which turns the order of two steps inside one frame
  // into a value the test can check afterwards.
  void setScreenAwake(bool awake) override {
    if (awake) markerWhenKeptAwake = prefs_.getString(keys::LevelAkvar);
  }
  // Stays without a value if the screen is never kept awake, which is different from an empty
  // marker: that means the call came before the first-start step.
  std::optional<std::string> markerWhenKeptAwake;

 private:
  const eng::PrefStore& prefs_;
};

TEST(HomeScreenStart, KeepsTheScreenAwakeBeforeTheFirstStartStep) {
  // The world is put together by hand, since the test has to supply its own device.
  eng::Log log;
  log.setSink({});
  log.setFaultsStop(false);  // a HomeManager without its scene's objects
  eng::PrefStore prefs(log);
  StartOrderDevice device(prefs);
  eng::RecordingAudio audio;
  eng::RecordingHaptics haptics;
  eng::World world(eng::WorldServices{log, prefs, device, audio, haptics});
  // The phases are added before the frame runs, so that runFrame has steps in which to start the
  // component.
  eng::addStandardPhases(world);
  world.createObject("HomeManager")->addComponent<game::HomeManager>();
  world.runFrame({}, 1.0 / 60);
  // Must stop the test on failure, because the next line reads the value.
  ASSERT_TRUE(device.markerWhenKeptAwake.has_value()) << "the start keeps the screen awake";
  EXPECT_EQ(*device.markerWhenKeptAwake, "") << "kept awake before the first-start step";
  // The marker is there after the same single frame, so the first-start step did run, and it ran
  // after the call to the device.
  EXPECT_EQ(prefs.getString(keys::LevelAkvar), "Abcd");
}

// --- panels and the back key -------------------------------------------------------------

TEST_F(HomeScreen, EachPanelButtonOpensItsPanelAndItsCloseButtonComesBack) {
  struct Case {
    std::string open, panel, close;
  };
  // The settings and the satisfied character panel each have two ways out, so they appear twice.
  // All cases run in one app, and each relies on the one before having returned to the home panel.
  const std::vector<Case> cases{
      {"HomeCanvas/SettingBtn", "SettingCanvas", "SettingCanvas/Panel/CloseBtn"},
      {"HomeCanvas/SettingBtn", "SettingCanvas", "SettingCanvas/Panel/OkBtn"},
      {"HomeCanvas/LevelBtn", "LevelCanvas", "LevelCanvas/Panel/CloseBtn"},
      {"HomeCanvas/StoreBtn", "StoreCanvas", "StoreCanvas/SafeArea/Panel/CloseBtn"},
      {"HomeCanvas/SatisfiedCharacterBtn", "SatisfiedCharacterCanvas", "SatisfiedCharacterCanvas/Panel/CloseBtn"},
      {"HomeCanvas/SatisfiedCharacterBtn", "SatisfiedCharacterCanvas", "SatisfiedCharacterCanvas/Panel/OkBtn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open + " / " + c.close);
    const int before = buttonClicks();
    game.click(c.open);
    // Comparing the whole list also proves that opening a panel hides the home panel.
    EXPECT_EQ(shownPanels(), std::vector<std::string>{c.panel});
    game.click(c.close);
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"HomeCanvas"});
    // One cue for opening and one for closing.
    EXPECT_EQ(buttonClicks(), before + 2);
  }
  EXPECT_FALSE(game.app().quitRequested());
}

// One app at a time: the services are singletons of the process.
TEST(HomeScreenBackKey, ClosesTheFirstMatchingPanelOrQuits) {
  // The lists name the active panels in the order of kPanels. Where two are active before, only
  // the first match closes and the other stays on beside the home panel.
  struct Case {
    std::string name;
    std::vector<std::string> activeBefore;  // every other panel inactive
    std::vector<std::string> activeAfter;
    bool quits;
  };
  const std::vector<Case> cases{
      {"settings", {"SettingCanvas"}, {"HomeCanvas"}, false},
      {"level select", {"LevelCanvas"}, {"HomeCanvas"}, false},
      {"store", {"StoreCanvas"}, {"HomeCanvas"}, false},
      {"satisfied character", {"SatisfiedCharacterCanvas"}, {"HomeCanvas"}, false},
      // The settings case comes first, even over an open level select.
      {"settings over level select", {"SettingCanvas", "LevelCanvas"}, {"HomeCanvas", "LevelCanvas"}, false},
      {"level select over store", {"LevelCanvas", "StoreCanvas"}, {"HomeCanvas", "StoreCanvas"}, false},
      // Store before satisfied character; OffStore shows the home panel.
      {"store over satisfied character",
       {"StoreCanvas", "SatisfiedCharacterCanvas"},
       {"HomeCanvas", "SatisfiedCharacterCanvas"},
       false},
      // The home panel itself is not looked at.
      {"home panel only", {"HomeCanvas"}, {"HomeCanvas"}, true},
      {"nothing at all", {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new app for each case, since the last two cases quit theirs and a quit app runs no more
    // frames.
    GameHarness run;
    run.frame();
    for (const std::string& p : kPanels) {
      const bool on = std::find(c.activeBefore.begin(), c.activeBefore.end(), p) != c.activeBefore.end();
      // Sets the flags directly, because the panel buttons show one panel at a time and could not
      // produce these combinations.
      run.find(p)->setActive(on);
    }
    run.frame();
    const auto& starts = run.app().recordingAudio()->starts();
    // Remembers a position, not an iterator: the list can grow during the back key, which may
    // invalidate iterators. `starts` is a reference, so the later search sees the new entries.
    const std::size_t soundsBefore = starts.size();
    run.back();
    std::vector<std::string> after;
    for (const std::string& p : kPanels)
      if (run.find(p)->activeSelf()) after.push_back(p);
    EXPECT_EQ(after, c.activeAfter);
    EXPECT_EQ(run.app().quitRequested(), c.quits);
    const bool clicked = std::any_of(starts.begin() + static_cast<long>(soundsBefore), starts.end(),
                                     [](const auto& s) { return s.clip == "ButtonClick"; });
    EXPECT_EQ(clicked, !c.quits) << "a panel closed by the back key plays the button-click cue";
  }
}

TEST_F(HomeScreen, TextsStillRefreshOnTheFrameOfTheBackKey) {
  game.click("HomeCanvas/SettingBtn");
  game.prefs().setInt(keys::Level, 4);
  // The key closes the settings, and the new level must still reach both texts, even the one on
  // the panel just closed. Handling the key must therefore not cut the frame's text refresh short.
  game.back();
  EXPECT_EQ(game.text("SettingCanvas/Panel/LevelBanner/LevelText"), "LEVEL 4");
  EXPECT_EQ(game.text("HomeCanvas/LevelBanner/LevelText"), "LEVEL 4");
}

TEST(HomeScreenQuit, TheBackKeyOnTheHomePanelQuitsAndKeepsTheSave) {
  TempFolder save;
  {
    // The block ends the first app before the second one opens the same save.
    GameHarness game({}, save.path());
    game.frame();
    game.prefs().setFloat(keys::Coin, 42);
    game.back();
    ASSERT_TRUE(game.app().quitRequested());
    game.frames(5);  // a quit app runs no more frames
  }
  GameHarness again({}, save.path());
  // Read without running a frame, so the balance must come from what the first app left on disk.
  EXPECT_EQ(again.prefs().getFloat(keys::Coin), 42.0f);
}

// --- switches ------------------------------------------------------------------------------

TEST_F(HomeScreen, EachSwitchFlipsItsKeyAndItsFaceAndPlaysNoCue) {
  struct Case {
    std::string path;
    std::string_view key;
  };
  const std::vector<Case> cases{{kSoundSwitch, keys::Sound}, {kMusicSwitch, keys::Music},
                                {kVibrationSwitch, keys::Vibration}};
  // The switches lie on the settings panel, so it is opened first. That click plays a cue, which
  // is why the count is taken afterwards, inside the loop.
  game.click("HomeCanvas/SettingBtn");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int clicks = buttonClicks();
    game.click(c.path);
    EXPECT_EQ(game.prefs().getInt(c.key), 0);
    EXPECT_EQ(game.picture(c.path), "ui/switch_off");
    game.click(c.path);
    EXPECT_EQ(game.prefs().getInt(c.key), 1);
    EXPECT_EQ(game.picture(c.path), "ui/switch_on");
    EXPECT_EQ(buttonClicks(), clicks);
  }
}

TEST_F(HomeScreen, ASwitchHoldingAnyValueButZeroFlipsToOff) {
  // The flip asks whether the value is zero: 5 becomes 0, and 0 becomes 1, so the old 5 does not
  // come back.
  game.prefs().setInt(keys::Music, 5);
  game.live<game::HomeManager>()->Onmusic();
  EXPECT_EQ(game.prefs().getInt(keys::Music), 0);
  game.live<game::HomeManager>()->Onmusic();
  EXPECT_EQ(game.prefs().getInt(keys::Music), 1);
}

TEST_F(HomeScreen, SwitchesShowTheStoredStateAtStart) {
  // The face uses a stricter test than the flip: only 1 shows as on, so a stored 2 looks off,
  // although a flip would treat it like any other value that is not zero and store 0.
  restartWith([](eng::PrefStore& p) {
    p.setInt(keys::Sound, 0);
    p.setInt(keys::Music, 1);
    p.setInt(keys::Vibration, 2);  // any value but 1 is off
  });
  EXPECT_EQ(game.picture(kSoundSwitch), "ui/switch_off");
  EXPECT_EQ(game.picture(kMusicSwitch), "ui/switch_on");
  EXPECT_EQ(game.picture(kVibrationSwitch), "ui/switch_off");
}

// --- texts and faces ------------------------------------------------------------------------

TEST_F(HomeScreen, CoinTextsShowTheBalanceRoundedHalfToEvenAndLevelTextsTheLevel) {
  // One text on each of four panels. Only the home panel is open here, so the texts on hidden
  // panels have to be refreshed as well.
  const std::vector<std::string> coinTexts{
      "SettingCanvas/Panel/CoinCounter/CoinText", "HomeCanvas/CoinCounter/CoinText",
      "StoreCanvas/SafeArea/CoinCounter/CoinText", "SatisfiedCharacterCanvas/CoinCounter/CoinText"};
  // 12.5 and 13.5 are exact in binary and so are true ties: each goes to the even neighbour, 12
  // and 14. Rounding halves up would give 13 for the first. The last pair shows that large
  // balances get no digit grouping.
  const std::vector<std::pair<float, std::string>> balances{
      {12.5f, "12"}, {13.5f, "14"}, {7.0f, "7"}, {0.4f, "0"}, {150.6f, "151"}, {99999.6f, "100000"}};
  for (const auto& [balance, shownText] : balances) {
    game.prefs().setFloat(keys::Coin, balance);
    game.frame();
    for (const std::string& path : coinTexts) EXPECT_EQ(game.text(path), shownText) << path << " at " << balance;
  }
  game.prefs().setInt(keys::Level, 4);
  game.frame();
  EXPECT_EQ(game.text("HomeCanvas/LevelBanner/LevelText"), "LEVEL 4");
  EXPECT_EQ(game.text("SettingCanvas/Panel/LevelBanner/LevelText"), "LEVEL 4");
}

TEST_F(HomeScreen, FacesFollowTheLevelAtStartOnly) {
  const std::string fans = "SatisfiedCharacterCanvas/Panel/";
  struct Case {
    int level;
    bool face1, face2, face3;
  };
  // The levels sit on both sides of each limit: face 1 shows up to level 10, face 2 up to 20 and
  // face 3 up to 30.
  const std::vector<Case> cases{{1, true, true, true},    {10, true, true, true},   {11, false, true, true},
                                {20, false, true, true},  {21, false, false, true}, {30, false, false, true},
                                {31, false, false, false}, {500, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("Level " + std::to_string(c.level));
    restartWith([&](eng::PrefStore& p) { p.setInt(keys::Level, c.level); });
    EXPECT_EQ(shown(fans + "Slot1/Face1"), c.face1);
    EXPECT_EQ(shown(fans + "Slot2/Face2"), c.face2);
    EXPECT_EQ(shown(fans + "Slot3/Face3"), c.face3);
  }
  // Not refreshed while the scene stays: level 500 from the last case, now 1.
  game.prefs().setInt(keys::Level, 1);
  // Frames without a restart, to show that the faces keep the state they were given at the start.
  game.frames(2);
  EXPECT_FALSE(shown(fans + "Slot1/Face1"));
}

// --- the store's item looks ---------------------------------------------------------------------

TEST_F(HomeScreen, TheStartGivesOwnedItemsTheirLookAndLeavesTheOthersAsLaidOut) {
  restartWith([](eng::PrefStore& p) {
    p.setString("Theme-0", "isa");
    p.setString("Theme-3", "isa");
    p.setString("Theme-7", "no");  // anything but "isa" is not owned
    p.setString(keys::BackgroundNo, "Theme-3");
    p.setString(keys::OnFirstBg, "setBg");  // a background was bought: the store keeps the choice
  });
  // Shown children 0..4 of an item: buy, two selected marks, choose, watch ad.
  auto look = [&](int n) {
    // The item's name carries the same number as its card, so n is used twice in the path.
    eng::GameObject* item = game.find("StoreCanvas/SafeArea/Panel/Grid/Card" + std::to_string(n) + "/Theme-" +
                                      std::to_string(n));
    std::string out;
    for (std::size_t i = 0; i < 5; ++i) out += item->child(i)->activeSelf() ? '#' : '.';
    return out;
  };
  EXPECT_EQ(look(0), "...#.") << "owned";
  EXPECT_EQ(look(3), ".##..") << "owned and chosen";
  // Item 7 was stored with another word and must look the same as the items that have no key at
  // all. 11 is the last of the twelve.
  for (int n : {1, 2, 4, 7, 11}) EXPECT_EQ(look(n), "#...#") << "for sale, as the scene lays it out: " << n;
  EXPECT_EQ(game.live<game::HomeManager>()->BgObj.size(), 12u);
  EXPECT_EQ(game.text("StoreCanvas/SafeArea/Panel/Grid/Card5/Theme-5/BuyBtn/Price"), "750");
}

// --- the other buttons ---------------------------------------------------------------------------

TEST_F(HomeScreen, LeaderboardAndAchievementsOnlyLogAndClick) {
  struct Case {
    std::string button, line;
  };
  // The second line is spelled as the code logs it, and logged() compares the whole text, so a
  // change of spelling has to be made in both places.
  for (const Case& c : std::vector<Case>{{"HomeCanvas/LeaderBoardBtn", "LeaderBoard"},
                                         {"HomeCanvas/AchievementBtn", "Achivement"}}) {
    SCOPED_TRACE(c.button);
    // The whole save is compared, so a button that quietly wrote a key would be caught.
    const nlohmann::json before = kit::withoutCountdown(game.dump()["prefs"]);
    const int clicks = buttonClicks();
    game.click(c.button);
    EXPECT_TRUE(logged(c.line));
    EXPECT_EQ(buttonClicks(), clicks + 1);
    EXPECT_EQ(kit::withoutCountdown(game.dump()["prefs"]), before);
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"HomeCanvas"});
    EXPECT_EQ(game.world().sceneIndex(), 0);
  }
}

TEST_F(HomeScreen, PrivacyPolicyOpensTheAddressOfTheSceneAndStays) {
  game.click("HomeCanvas/PrivacyPolicyBtn");
  EXPECT_TRUE(logged("PrivacyPolicy"));
  const auto& urls = game.app().headlessDevice().openedUrls();
  // Must stop the test on failure, because the lines below read the first entry.
  ASSERT_EQ(urls.size(), 1u);
  // Compared with the field the scene filled in, so the address can change in the content without
  // touching this test.
  EXPECT_EQ(urls[0], game.live<game::HomeManager>()->PrivacyPolicyUrl);
  // With a start position of 0, rfind can only match at the very beginning, so this tests the
  // prefix.
  EXPECT_EQ(urls[0].rfind("https://", 0), 0u);
  // One more frame, so that a scene change that was merely requested by the click would show.
  game.frame();
  EXPECT_EQ(game.world().sceneIndex(), 0);
  EXPECT_EQ(shownPanels(), std::vector<std::string>{"HomeCanvas"});
}

TEST_F(HomeScreen, PlayLoadsTheGameSceneAtTheStoredLevel) {
  game.prefs().setInt(keys::Level, 3);
  const int clicks = buttonClicks();
  game.click("HomeCanvas/PlayBtn");
  EXPECT_EQ(game.world().sceneIndex(), 1);
  // Loading the game scene must leave the stored level alone, since that is the level to be
  // played.
  EXPECT_EQ(game.prefs().getInt(keys::Level), 3);
  EXPECT_EQ(buttonClicks(), clicks + 1);
}

TEST_F(HomeScreen, TheSceneContentBindsWithoutProblems) {
  // Any line that names the scene file fails the test, whatever its level, so even an Info line
  // must not mention that path.
  for (const eng::LogLine& line : game.app().log().lines())
    EXPECT_EQ(line.text.find("scenes/home.json"), std::string::npos) << line.text;
}

}  // namespace
