// The level select through the real app on the real content: the looks of the
// level buttons from the level keys, choosing a level, and the pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <functional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/core/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/pref_keys.h"
#include "game/home/level_btn_script.h"
#include "game/home/level_manager.h"
#include "tests/kit/game_harness.h"

namespace {

namespace keys = game::keys;
using kit::GameHarness;
using kit::withoutCountdown;

// The 100 buttons lie on five pages of 20. looks() returns one character for each button, so the
// expected strings below are padded up to this length.
constexpr int kButtons = 100;
constexpr int kPerPage = 20;

// The level is counted from 0 for the division, so a page's last level stays on it: level 20 gives
// 19 / 20 + 1 = page 1, and level 21 gives 20 / 20 + 1 = page 2.
std::string buttonPath(int level) {
  return "LevelCanvas/Panel/Pages/Page" + std::to_string((level - 1) / kPerPage + 1) + "/" + std::to_string(level);
}

// What a player who has won levels 1 to n-1 has in the save.
void reachedLevel(eng::PrefStore& p, int n) {
  // The loop stops before n, so exactly one level holds the current mark. n may lie past the last
  // button; the keys are written all the same.
  for (int k = 1; k < n; ++k) p.setInt(keys::levelKey(k), keys::LevelReached);
  p.setInt(keys::levelKey(n), keys::LevelCurrent);
  p.setInt(keys::Level, n);
}

class LevelSelect : public ::testing::Test {
 protected:
  void SetUp() override { game.frame(); }

  // The keys have to be in the save before the restart, because the button looks are worked out
  // once when the scene starts. The frame afterwards runs that start.
  void restartWith(const std::function<void(eng::PrefStore&)>& setup) {
    setup(game.prefs());
    game.restart({});
    game.frame();
  }
  void open() { game.click("HomeCanvas/LevelBtn"); }

  // A missing tile gives a text that matches no picture name, so looks() reports it in its line
  // and does not crash the run.
  std::string tile(int level) {
    eng::GameObject* t = game.find(buttonPath(level) + "/Tile");
    return t != nullptr ? t->getComponent<eng::Image>()->picture : "(no tile)";
  }
  // Reads the number's own flag, so buttons on pages that are not showing are judged as well.
  bool numberShown(int level) {
    eng::GameObject* n = game.find(buttonPath(level) + "/Number");
    return n != nullptr && n->activeSelf();
  }
  // Every button's look in one line, for readable failures: S selected, U
  // unselected, L locked; a look whose number visibility is wrong shows as '?'.
  std::string looks() {
    std::string out;
    for (int level = 1; level <= kButtons; ++level) {
      const std::string t = tile(level);
      // Any other picture becomes '!'. The number check below comes second and can replace it: a
      // button that is missing altogether has no number either, and so ends as '?'.
      char c = t == "ui/level_selected" ? 'S' : t == "ui/level_unselected" ? 'U' : t == "ui/level_locked" ? 'L' : '!';
      if (numberShown(level) != (c != 'L')) c = '?';
      out += c;
    }
    return out;
  }
  // The path ends at the number, which a locked button keeps hidden. The test for a locked level
  // therefore taps at the button's position instead.
  void choose(int level) { game.click(buttonPath(level) + "/Number"); }

  GameHarness game;
};

TEST_F(LevelSelect, AfterAFreshInstallOnlyLevelOneIsOpenAndSelected) {
  open();
  EXPECT_EQ(looks(), "S" + std::string(kButtons - 1, 'L'));
  EXPECT_EQ(game.find(buttonPath(1) + "/Number")->getComponent<eng::Text>()->text, "1");
}

TEST_F(LevelSelect, AfterWinningLevelsOneToFourLevelFiveIsSelected) {
  restartWith([](eng::PrefStore& p) { reachedLevel(p, 5); });
  open();
  EXPECT_EQ(looks(), "UUUUS" + std::string(kButtons - 5, 'L'));
}

TEST_F(LevelSelect, ALevelBeyondTheLastButtonLeavesNoneSelected) {
  // Levels 1 to 129 are marked as reached, which covers all 100 buttons, and the current mark
  // falls on level 130, which has no button.
  restartWith([](eng::PrefStore& p) { reachedLevel(p, 130); });
  open();
  EXPECT_EQ(looks(), std::string(kButtons, 'U'));
}

TEST_F(LevelSelect, ChoosingLevelTwoAtLevelFiveMakesItCurrentAndStartsItEmpty) {
  // Both values differ from their first-start defaults, so the checks can tell a bar that was
  // emptied from one that was empty before, and a character level that was kept from one set back
  // to 1.
  restartWith([](eng::PrefStore& p) {
    reachedLevel(p, 5);
    p.setFloat(keys::FillLevelUi, 0.6f);
    p.setInt(keys::CharacterLevel, 5);
  });
  open();
  const std::size_t clipsBefore = game.app().recordingAudio()->starts().size();
  choose(2);
  EXPECT_EQ(game.world().sceneIndex(), 1);
  eng::PrefStore& p = game.prefs();
  EXPECT_EQ(p.getInt(keys::Level), 2);
  EXPECT_EQ(p.getFloat(keys::FillLevelUi), 0.0f);
  EXPECT_EQ(p.getInt(keys::CharacterLevel), 5) << "the character keeps the look the wins gave it";
  // The two marks change places: level 5 goes from current (1) to reached (2), and level 2 from
  // reached to current. No key may drop to 0, which would lock its level, and level 6 must not be
  // opened.
  EXPECT_EQ(p.getInt("5"), 2);
  EXPECT_EQ(p.getInt("2"), 1);
  for (int k = 1; k <= 5; ++k) EXPECT_NE(p.getInt(keys::levelKey(k)), 0) << k;
  EXPECT_FALSE(p.hasKey("6"));
  EXPECT_GT(game.app().recordingAudio()->starts().size(), clipsBefore);

  // Back on the home screen the lists read the new keys.
  game.restart({});
  game.frame();
  open();
  // The selected look has moved to the second button, while level 5 stays open although the player
  // now stands below it.
  EXPECT_EQ(looks(), "USUUU" + std::string(kButtons - 5, 'L'));
}

TEST_F(LevelSelect, ChoosingTheCurrentLevelAgainLeavesEveryLevelKeyAsItWas) {
  restartWith([](eng::PrefStore& p) {
    reachedLevel(p, 5);
    p.setFloat(keys::FillLevelUi, 0.3f);
  });
  open();
  nlohmann::json before = withoutCountdown(game.dump()["prefs"]);
  choose(5);
  EXPECT_EQ(game.world().sceneIndex(), 1);
  nlohmann::json after = withoutCountdown(game.dump()["prefs"]);
  EXPECT_EQ(after["FillLevelUi"]["value"], 0.0);
  // The bar is the one value meant to change, from 0.3 to 0, so it is taken out of both sides
  // before the rest is compared.
  before.erase("FillLevelUi");
  after.erase("FillLevelUi");
  // The game scene may write its own keys on its first frame; every level key
  // and the level itself are as they were.
  for (auto it = before.begin(); it != before.end(); ++it) EXPECT_EQ(after[it.key()], it.value()) << it.key();
}

TEST_F(LevelSelect, ALockedLevelCannotBeChosenButAnswersWithAClickAndAShake) {
  open();
  eng::GameObject* locked = game.find(buttonPath(6));
  ASSERT_NE(locked, nullptr);
  const eng::Vec3 w = locked->position();
  // The tap needs screen coordinates, while the button's position is in world units.
  const eng::Vec2 at = eng::worldToLogical({w.x, w.y});
  const nlohmann::json before = withoutCountdown(game.dump()["prefs"]);
  const int clicks = game.clipStarts("ButtonClick");
  eng::GameObject* lockedTile = game.find(buttonPath(6) + "/Tile");
  // Taken before the tap, as the shake is measured against it.
  const eng::Vec3 rest = lockedTile->localPosition();
  game.tapAt(at.x, at.y);
  EXPECT_EQ(game.clipStarts("ButtonClick"), clicks + 1) << "the press is heard";
  float widest = 0;
  // The swing is followed frame by frame because its widest point may fall on any of them. The
  // shake has to be over within these 30 frames, and since the final check is exact, x must return
  // to the very value it had.
  for (int f = 0; f < 30; ++f) {
    game.frame();
    widest = std::max(widest, std::abs(lockedTile->localPosition().x - rest.x));
    EXPECT_EQ(lockedTile->localPosition().y, rest.y);
  }
  EXPECT_GT(widest, 5.0f) << "the tile shakes";
  EXPECT_EQ(lockedTile->localPosition().x, rest.x) << "and comes back to rest";
  EXPECT_EQ(game.world().sceneIndex(), 0);
  EXPECT_EQ(withoutCountdown(game.dump()["prefs"]), before) << "nothing is chosen";
  // The same tap on the open level 1 chooses it.
  eng::GameObject* open1 = game.find(buttonPath(1));
  const eng::Vec3 w1 = open1->position();
  const eng::Vec2 at1 = eng::worldToLogical({w1.x, w1.y});
  game.tapAt(at1.x, at1.y);
  EXPECT_EQ(game.world().sceneIndex(), 1);
}

TEST_F(LevelSelect, APanelDrawnOverTheLevelSelectShieldsItsButtons) {
  open();
  // Switched on directly, so that the level select stays open underneath.
  game.find("StoreCanvas")->setActive(true);  // drawn after the level select
  const eng::Vec3 w = game.find(buttonPath(1))->position();
  const eng::Vec2 at = eng::worldToLogical({w.x, w.y});
  game.tapAt(at.x, at.y);
  game.frame();
  // Choosing a level loads scene 1, so still being in scene 0 shows that the tap did not reach the
  // button.
  EXPECT_EQ(game.world().sceneIndex(), 0);
  EXPECT_EQ(game.prefs().getInt(keys::Level), 1);
}

TEST(LevelButton, ANameThatIsNotAWholeNumberOnlyEmptiesTheBar) {
  // Covers letters, trailing letters, an empty name, a lone sign, a leading space, a decimal point
  // and a number too large for a 32-bit int.
  for (const std::string name : {"abc", "3a", "", "-", " 4", "4.0", "99999999999"}) {
    SCOPED_TRACE("name \"" + name + "\"");
    GameHarness run;
    run.app().log().setFaultsStop(false);  // what a release build does with it
    run.frame();
    run.prefs().setFloat(keys::FillLevelUi, 0.5f);
    eng::GameObject* o = run.world().createObject(name);
    auto* script = o->addComponent<game::LevelBtnScript>();
    run.frame();
    const nlohmann::json before = withoutCountdown(run.dump()["prefs"]);
    script->OnSelectedLevel();
    run.frame();
    nlohmann::json after = withoutCountdown(run.dump()["prefs"]);
    EXPECT_EQ(after["FillLevelUi"]["value"], 0.0);
    // With the bar's old entry put back, the two dumps can be compared whole, which also catches a
    // key that was added.
    after["FillLevelUi"] = before["FillLevelUi"];
    EXPECT_EQ(after, before);
    EXPECT_EQ(run.world().sceneIndex(), 0);
  }
}

TEST_F(LevelSelect, PagesOpenAtTheCurrentLevelAndTurnWithinBounds) {
  // Level 27 lies on page (27 - 1) / 20 + 1 = 2.
  restartWith([](eng::PrefStore& p) { reachedLevel(p, 27); });
  auto pageShown = [&](int page) {
    return game.find("LevelCanvas/Panel/Pages/Page" + std::to_string(page))->activeSelf();
  };
  // One character for each page, so two pages showing at once would be seen too.
  auto shownPages = [&] {
    std::string out;
    for (int page = 1; page <= 5; ++page) out += pageShown(page) ? '#' : '.';
    return out;
  };
  auto pageText = [&] { return game.find("LevelCanvas/Panel/PageText")->getComponent<eng::Text>()->text; };
  auto shown = [&](const char* path) { return game.find(path)->activeSelf(); };

  open();
  EXPECT_EQ(shownPages(), ".#...");
  EXPECT_EQ(pageText(), "2 / 5");
  game.click("LevelCanvas/Panel/PreviousBtn");
  EXPECT_EQ(shownPages(), "#....");
  EXPECT_FALSE(shown("LevelCanvas/Panel/PreviousBtn"));
  EXPECT_TRUE(shown("LevelCanvas/Panel/NextBtn"));
  // Four clicks lead from page 1 to page 5; the two left over must change nothing.
  for (int i = 0; i < 6; ++i) game.click("LevelCanvas/Panel/NextBtn");  // stops at the last page
  EXPECT_EQ(shownPages(), "....#");
  EXPECT_EQ(pageText(), "5 / 5");
  EXPECT_FALSE(shown("LevelCanvas/Panel/NextBtn"));
  EXPECT_TRUE(shown("LevelCanvas/Panel/PreviousBtn"));

  // Closing and opening again goes back to the current level's page.
  game.click("LevelCanvas/Panel/CloseBtn");
  open();
  EXPECT_EQ(shownPages(), ".#...");
  choose(23);
  EXPECT_EQ(game.prefs().getInt(keys::Level), 23);
}

// Both list classes, side by side on made-up buttons: each maps its own
// entry 0 to level 1 and sets every look once, at its start.
TEST_F(LevelSelect, BothListClassesSetTheirOwnButtonsFromLevelOne) {
  eng::World& w = game.world();
  // Tile has to be created before Number, because look() below reads them as child 0 and child 1.
  // The picture "unset" and the hidden number reveal a button that its list did not touch.
  auto makeButtons = [&](const std::string& prefix, int count) {
    std::vector<eng::Ref<eng::GameObject>> out;
    for (int k = 1; k <= count; ++k) {
      eng::GameObject* b = w.createObject(prefix + std::to_string(k));
      w.createObject("Tile", b)->addComponent<eng::Image>()->picture = "unset";
      w.createObject("Number", b, false);
      out.emplace_back(b);
    }
    return out;
  };
  // Reached, current and locked, in that order. Key "4" is not written, and its button must look
  // locked as well.
  game.prefs().setInt("1", 2);
  game.prefs().setInt("2", 1);
  game.prefs().setInt("3", 0);

  // The holder starts inactive so that the buttons and picture names are in place before either
  // list runs its start; setActive and the next frame then set it off.
  eng::GameObject* holder = w.createObject("Lists", nullptr, false);
  auto* first = holder->addComponent<game::LevelManager>();
  first->Alllevel = makeButtons("A", 4);
  auto* second = holder->addComponent<game::Levels>();
  second->Alllevel = makeButtons("B", 2);
  first->Lock = second->Lock = "lock";
  first->UnSelected = second->UnSelected = "open";
  first->Selected = second->Selected = "current";
  holder->setActive(true);
  game.frame();

  auto look = [](const std::vector<eng::Ref<eng::GameObject>>& buttons) {
    std::vector<std::string> out;
    for (const auto& b : buttons)
      out.push_back(b->child(0)->getComponent<eng::Image>()->picture + (b->child(1)->activeSelf() ? "+n" : ""));
    return out;
  };
  EXPECT_EQ(look(first->Alllevel), (std::vector<std::string>{"open+n", "current+n", "lock", "lock"}));
  EXPECT_EQ(look(second->Alllevel), (std::vector<std::string>{"open+n", "current+n"}));

  // Computed once: later key changes are not shown while the scene stays.
  game.prefs().setInt("3", 1);
  game.frames(2);
  EXPECT_EQ(look(first->Alllevel)[2], "lock");
}

}  // namespace
