// The background store through the real app on the real home scene: the
// default background of a fresh install, buying with coins, unlocking by a
// rewarded video, choosing an owned item, the notices, and what a restart keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/backend/headless/headless_device.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/coin_balance.h"
#include "game/common/pref_keys.h"
#include "game/home/store_btn_script.h"
#include "game/services/pending_rewards.h"
#include "tests/kit/game_harness.h"

namespace {

namespace keys = game::keys;
using game::StoreBtnScript;
using nlohmann::json;
using kit::GameHarness;

// Items are numbered 0 to 11. looks() and looksWith() both build lists of this length, so an index
// in either list is the item's number.
constexpr int kItems = 12;
const std::string kSafeArea = "StoreCanvas/SafeArea";
const std::array<std::string, 5> kBackdrops{"HomeCanvas/BackGroundHome", "SettingCanvas/BackGroundSetting",
                                            "LevelCanvas/Background", "StoreCanvas/Background",
                                            "SatisfiedCharacterCanvas/Background"};

// The number goes in twice: 3 gives "StoreCanvas/SafeArea/Panel/Grid/Card3/Theme-3". The last part
// is also the item's ownership key in the prefs and the value BackgroundNo takes when it is
// chosen.
std::string itemPath(int n) {
  return kSafeArea + "/Panel/Grid/Card" + std::to_string(n) + "/Theme-" + std::to_string(n);
}

// Which of an item's five children are shown: buy, mark, mark, choose, watch ad.
using Look = std::array<bool, 5>;
// Each child position is true in exactly one of the three looks, so a child left on or off by
// mistake matches none of them.
constexpr Look kForSale{true, false, false, false, true};
constexpr Look kOwned{false, false, false, true, false};
constexpr Look kSelected{false, true, true, false, false};

// Fixture that gives every test its own game with the store button already pressed. That press
// plays one "ButtonClick", so counts of that cue start from 1 in the tests below.
class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    game.frame();
    game.click("HomeCanvas/StoreBtn");
  }

  // Reads the children by position, so their order in the scene must match Look. It uses each
  // child's own flag, whatever its parents show. A missing item fails the test and comes back as
  // all false instead of being dereferenced.
  Look look(int n) {
    Look out{};
    eng::GameObject* item = game.find(itemPath(n));
    EXPECT_NE(item, nullptr) << itemPath(n);
    for (std::size_t i = 0; item != nullptr && i < out.size(); ++i) out[i] = item->child(i)->activeSelf();
    return out;
  }
  // Every item's look, in list order.
  std::vector<Look> looks() {
    std::vector<Look> out;
    for (int n = 0; n < kItems; ++n) out.push_back(look(n));
    return out;
  }
  // Fills the list with one look, then overwrites the listed items: kForSale with {{0, kOwned},
  // {2, kSelected}} leaves the other ten for sale. The item numbers are not range-checked and must
  // stay below kItems.
  static std::vector<Look> looksWith(Look rest, std::vector<std::pair<int, Look>> except) {
    std::vector<Look> out(kItems, rest);
    for (const auto& [n, l] : except) out[static_cast<std::size_t>(n)] = l;
    return out;
  }
  void expectBackdrops(const std::string& picture_) {
    for (const std::string& b : kBackdrops) EXPECT_EQ(game.picture(b), picture_) << b;
  }
  // Sets item n's price, so the cases do not hang on the shop's price list.
  void setPrice(int n, int price) { game.find(itemPath(n))->getComponent<StoreBtnScript>()->price = price; }
  // Counts every recorded start of the clip, not what is playing now. The count keeps growing
  // through a test, so callers compare with a running total or with a count taken earlier.
  int cues(const std::string& clip) {
    const auto& starts = game.app().recordingAudio()->starts();
    return static_cast<int>(std::count_if(starts.begin(), starts.end(), [&](const auto& s) { return s.clip == clip; }));
  }
  // The save as the store's steps leave it: the double-score countdown's
  // own key changes every frame and says nothing of them.
  json prefs() { return kit::withoutCountdown(game.dump()["prefs"]); }

  GameHarness game;
};

// --- the default background ----------------------------------------------------------

TEST_F(Store, FreshInstallOwnsAndChoosesBackgroundZeroBehindEveryPanel) {
  // The scene lists the store after the home screen: the default still comes first.
  EXPECT_EQ(game.prefs().getString(keys::BackgroundNo), "Theme-0");
  EXPECT_EQ(game.prefs().getString("Theme-0"), "isa");
  // The key stays absent until an item is bought or unlocked by a video. Without it the next start
  // chooses Theme-0 again, as the following test shows.
  EXPECT_FALSE(game.prefs().hasKey(keys::OnFirstBg));
  expectBackdrops("bg/Theme-0");
  EXPECT_EQ(looks(), looksWith(kForSale, {{0, kSelected}}));

  // The game scene finds a background it knows.
  game.world().loadSceneNow(1);
  // The new scene gets two frames to run before the log is searched for a complaint naming the
  // key.
  game.frames(2);
  for (const eng::LogLine& l : game.app().log().lines())
    EXPECT_EQ(l.text.find("BackgroundNo"), std::string::npos) << l.text;
}

TEST_F(Store, UntilAFirstPurchaseEveryStartChoosesBackgroundZeroAgain) {
  // Writes the choice straight into the prefs, without a purchase, so OnFirstBg is still unset and
  // the restart replaces Theme-5 with Theme-0.
  game.prefs().setString(keys::BackgroundNo, "Theme-5");
  game.restart({});
  game.frame();
  EXPECT_EQ(game.prefs().getString(keys::BackgroundNo), "Theme-0");
  expectBackdrops("bg/Theme-0");
}

// --- buying with coins -----------------------------------------------------------------

TEST_F(Store, BuyingPaysThePriceWhenTheBalanceCoversIt) {
  struct Case {
    int item;  // a fresh item for each case, all priced 100
    float balance;
    game::Millicoins left;  // thousandths of a coin
    const char* shown;  // the coin texts after
  };
  int bought = 0;
  // 150.6 less 100 leaves 50.6 coins: 50,600 thousandths, shown rounded as 51. The last case needs
  // more than a float can hold: near 1e9 floats lie 64 apart, so 999,999,900 has no exact float,
  // yet ReadCoins must return it to the thousandth.
  for (const Case c : {Case{2, 100, 0, "0"}, Case{3, 150.6f, 50'600, "51"}, Case{6, 1000000, 999'900'000, "999900"},
                       Case{7, 1e9f, 999'999'900'000, "999999900"}}) {
    SCOPED_TRACE(c.balance);
    const std::string name = "Theme-" + std::to_string(c.item);
    // Each case sets its own balance, so what the purchase before it left does not matter.
    game.prefs().setFloat(keys::Coin, c.balance);
    setPrice(c.item, 100);
    game.click(itemPath(c.item) + "/BuyBtn");
    game.frame();
    // The cue count spans all the cases in this one game, so the expected number rises with each
    // purchase, while the click count stays at 1.
    ++bought;

    EXPECT_EQ(game::ReadCoins(game.prefs()), c.left);
    EXPECT_EQ(game.prefs().getInt(keys::BuyValue), 100);
    EXPECT_EQ(game.prefs().getString(keys::BackgroundNo), name);
    EXPECT_EQ(game.prefs().getString(name), "isa");
    EXPECT_EQ(game.prefs().getString(keys::OnFirstBg), "setBg");
    EXPECT_EQ(look(c.item), kSelected);
    EXPECT_EQ(game.text(kSafeArea + "/CoinCounter/CoinText"), c.shown);
    EXPECT_EQ(game.text("HomeCanvas/CoinCounter/CoinText"), c.shown);
    EXPECT_EQ(cues("BuyItem"), bought);
    EXPECT_EQ(cues("ButtonClick"), 1) << "only the store button's; buying plays no click";
  }
}

TEST_F(Store, BuyingItemTwoMarksItChosenTheOldChoiceOwnedAndTheRestForSale) {
  game.prefs().setFloat(keys::Coin, 5000);
  setPrice(2, 300);
  game.click(itemPath(2) + "/BuyBtn");
  // Item 0 was chosen by default, so buying item 2 has to change two items: the new one becomes
  // selected and the old one drops back to owned.
  EXPECT_EQ(looks(), looksWith(kForSale, {{0, kOwned}, {2, kSelected}}));
  expectBackdrops("bg/Theme-2");

  // From now on the home scene keeps the player's choice.
  game.restart({});
  game.frame();
  EXPECT_EQ(game.prefs().getString(keys::BackgroundNo), "Theme-2");
  expectBackdrops("bg/Theme-2");
  // The store button is not pressed after the restart; the looks must already be right from the
  // saved keys.
  EXPECT_EQ(looks(), looksWith(kForSale, {{0, kOwned}, {2, kSelected}}));
  EXPECT_FLOAT_EQ(game.prefs().getFloat(keys::Coin), 4700);
}

TEST_F(Store, HalfACoinShortShowsTheNoticeAndWritesOnlyThePrice) {
  // Half a coin below the price: a check against the balance rounded up to 100 would wrongly let
  // this purchase through.
  game.prefs().setFloat(keys::Coin, 99.5f);
  setPrice(3, 100);
  json before = prefs();
  game.click(itemPath(3) + "/BuyBtn");

  json after = prefs();
  EXPECT_EQ(after["BuyValue"]["value"], 100);
  // Erased from the later save alone, so the comparison also requires that BuyValue did not exist
  // before the press.
  after.erase("BuyValue");
  EXPECT_EQ(after, before);
  EXPECT_EQ(looks(), looksWith(kForSale, {{0, kSelected}}));
  EXPECT_NE(game.find(kSafeArea + "/NoenoughCoin(Clone)"), nullptr);
  EXPECT_EQ(cues("NetworkAlert"), 1);
  EXPECT_EQ(cues("BuyItem"), 0);
  game.seconds(1.1);
  EXPECT_EQ(game.find(kSafeArea + "/NoenoughCoin(Clone)"), nullptr) << "the notice lasts a second";
}

// The price is the item's own data: what the label shows is what is paid,
// whatever the label's text says by the time of the press.
TEST_F(Store, ThePriceIsTheItemsFieldAndItsLabelShowsIt) {
  for (int n = 0; n < kItems; ++n)
    EXPECT_EQ(game.text(itemPath(n) + "/BuyBtn/Price"),
              std::to_string(game.find(itemPath(n))->getComponent<StoreBtnScript>()->price))
        << n;
  game.prefs().setFloat(keys::Coin, 1000);
  // The label now says 1 while the field says 600. Paying by the field leaves 400 of the 1000
  // coins; paying by the label would leave 999.
  game.find(itemPath(4) + "/BuyBtn/Price")->getComponent<eng::Text>()->text = "1";
  setPrice(4, 600);
  game.click(itemPath(4) + "/BuyBtn");
  EXPECT_FLOAT_EQ(game.prefs().getFloat(keys::Coin), 400);
  EXPECT_EQ(game.prefs().getInt(keys::BuyValue), 600);
}

TEST_F(Store, AnItemWithoutAPriceBuysNothingWritesNothingAndSaysWhichOnce) {
  // Plenty of coins, so a short balance cannot be what stops the purchase.
  game.prefs().setFloat(keys::Coin, 5000);
  const json before = prefs();
  setPrice(4, -1);  // what the scene leaves when it gives none
  // Two presses but one log line expected below: the item reports its missing price once, not at
  // every press. Unlike a short balance, this refusal does not even write BuyValue.
  for (int press = 0; press < 2; ++press) {
    game.click(itemPath(4) + "/BuyBtn");
    EXPECT_EQ(prefs(), before);
    EXPECT_EQ(game.find(kSafeArea + "/NoenoughCoin(Clone)"), nullptr);
  }
  // Neither count can be negative, so a sum of zero means neither cue played.
  EXPECT_EQ(cues("BuyItem") + cues("NetworkAlert"), 0);
  EXPECT_EQ(game.logLines("StoreBtnScript: item \"" + itemPath(4) +
                          "\" has no price (a whole number of coins, 0 or more)"),
            1);
}

// --- choosing an owned item ----------------------------------------------------------------

TEST_F(Store, ChoosingAnOwnedItemPlaysTheClickAndTouchesNoCoinsOrOwnership) {
  game.prefs().setFloat(keys::Coin, 500);
  setPrice(5, 200);
  game.click(itemPath(5) + "/BuyBtn");
  // Taken after the purchase, so the difference below belongs to the press on UseBtn.
  const int clicks = cues("ButtonClick");
  json before = prefs();

  game.click(itemPath(0) + "/UseBtn");
  json after = prefs();
  EXPECT_EQ(after["BackgroundNo"]["value"], "Theme-0");
  after.erase("BackgroundNo");
  before.erase("BackgroundNo");
  EXPECT_EQ(after, before) << "coins, OnFirstBg and the ownership keys stay";
  EXPECT_EQ(cues("ButtonClick"), clicks + 1);
  EXPECT_EQ(looks(), looksWith(kForSale, {{0, kSelected}, {5, kOwned}}));
  expectBackdrops("bg/Theme-0");
}

// --- unlocking by a rewarded video -------------------------------------------------------

TEST_F(Store, WatchAdOfflineShowsTheNoticeAndAsksForNothing) {
  game.app().headlessDevice().setOnline(false);
  // The whole save is compared, so an offline press may not leave a TempBg behind for a later
  // reward to pay.
  const json before = prefs();
  game.click(itemPath(3) + "/WatchAdBtn");
  EXPECT_EQ(prefs(), before);
  EXPECT_FALSE(game::pendingRewards(game.world()).isBgVideo);
  EXPECT_NE(game.find(kSafeArea + "/NoInternet Store(Clone)"), nullptr);
  EXPECT_EQ(cues("NetworkAlert"), 1);
  EXPECT_EQ(cues("ButtonClick"), 1) << "only the store button's";
}

TEST_F(Store, AWatchedVideoUnlocksAndChoosesTheItemFreeOfCoins) {
  game.prefs().setFloat(keys::Coin, 7);
  game.click(itemPath(3) + "/WatchAdBtn");
  // The press only notes what is owed: isBgVideo in the world's pending rewards and the item's
  // name in TempBg. Ownership and choice follow when AfterVideoBg runs.
  EXPECT_TRUE(game::pendingRewards(game.world()).isBgVideo);
  EXPECT_EQ(game.prefs().getString(keys::TempBg), "Theme-3");
  EXPECT_EQ(cues("ButtonClick"), 2);
  EXPECT_FALSE(game.prefs().hasKey("Theme-3")) << "nothing is owed before the video has played";

  // The reward callback pays the store on any of its items.
  game.find(itemPath(9))->getComponent<StoreBtnScript>()->AfterVideoBg();
  // Called on item 9, yet item 3 is unlocked: the callback goes by the noted name, not by the item
  // it runs on, and clears the flag.
  EXPECT_FALSE(game::pendingRewards(game.world()).isBgVideo);
  EXPECT_EQ(game.prefs().getString(keys::BackgroundNo), "Theme-3");
  EXPECT_EQ(game.prefs().getString("Theme-3"), "isa");
  EXPECT_EQ(game.prefs().getString(keys::OnFirstBg), "setBg");
  EXPECT_FLOAT_EQ(game.prefs().getFloat(keys::Coin), 7);
  EXPECT_EQ(looks(), looksWith(kForSale, {{0, kOwned}, {3, kSelected}}));
  expectBackdrops("bg/Theme-3");
  EXPECT_EQ(cues("BuyItem"), 1);
}

// --- the real binary: a scene's bad price, and a purchase and a choice that survive a restart ---

// A price the scene gets wrong is reported as the scene is read, with the
// file, the item and the field; that item then sells for nothing at all.
TEST(StoreProcess, APriceTheSceneGetsWrongIsReportedAndTheItemBuysNothing) {
  // Must occur exactly once in home.json, or the replacement could hit another item. The two
  // assertions before the replacement stop the test if the scene's prices change.
  const std::string good = "\"price\": 350";  // item 3's
  struct Case {
    const char* name;
    std::string replacement;
    bool reportedAtLoad;
  };
  // "missing" misspells the key, so the field is absent while the file stays valid JSON.
  // 99999999999 exceeds the int limit of 2147483647. -5 is a proper int, so loading accepts it
  // without a report and the refusal comes at the press.
  const std::vector<Case> cases{{"fraction", "\"price\": 12.5", true},
                                {"text", "\"price\": \"350\"", true},
                                {"beyond an int", "\"price\": 99999999999", true},
                                {"missing", "\"pricee\": 350", true},
                                {"negative", "\"price\": -5", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::TempFolder dir;
    const auto content = dir.path() / "content";
    std::filesystem::create_directories(content);
    for (const char* sub : {"scenes", "resources"})
      std::filesystem::copy(std::filesystem::path(SWING_CONTENT_DIR) / sub, content / sub,
                            std::filesystem::copy_options::recursive);
    const auto scene = content / "scenes" / "home.json";
    std::string text;
    {
      // The inner block closes the input before the same file is opened for writing below.
      std::ifstream in(scene);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto at = text.find(good);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(text.find(good, at + 1), std::string::npos) << "one item costs 350";
    text.replace(at, good.size(), c.replacement);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the game reads it.
    std::ofstream(scene) << text;
    const auto script = dir.path() / "buy.txt";
    std::ofstream(script) << "frames 2\nclick HomeCanvas/StoreBtn\nset-pref Coin float 5000\nclick " << itemPath(3)
                          << "/BuyBtn\nframes 2\n";
    const kit::ProcessResult r =
        kit::runGame({"--headless", "--content-dir", content.string(), "--save-dir", (dir.path() / "save").string(),
                      "--script", script.string(), "--dump-state"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json dump = kit::lastJsonLine(r.out);
    EXPECT_EQ(dump["prefs"]["Coin"]["value"], 5000);
    EXPECT_NE(dump["prefs"]["BackgroundNo"]["value"], "Theme-3");
    const std::string where = "home.json: " + itemPath(3) + ": StoreBtnScript.price:";
    const std::string refused = "StoreBtnScript: item \"" + itemPath(3) + "\" has no price";
    int reported = 0, refusals = 0;
    for (const json& line : dump["log"]) {
      const std::string l = line["text"];
      // A bool adds 0 or 1, so this counts the matching lines.
      reported += l.find(where) != std::string::npos;
      refusals += l.find(refused) != std::string::npos;
    }
    EXPECT_EQ(reported, c.reportedAtLoad ? 1 : 0) << dump["log"].dump();
    EXPECT_EQ(refusals, 1);
  }
}

TEST(StoreProcess, APurchaseAndAChoiceSurviveARestartOfTheApp) {
  kit::TempFolder dir;
  const std::string save = (dir.path() / "save").string();
  // Every call starts a new process on the same save folder, so the second run sees just what the
  // first one saved. The result is the last non-empty output line, so the state dump must come
  // last; a line that does not parse gives a discarded value instead of throwing.
  auto run = [&](const std::string& script) {
    const auto file = dir.path() / "play.txt";
    std::ofstream(file) << script;
    const kit::ProcessResult r =
        kit::runGame({"--headless", "--save-dir", save, "--script", file.string(), "--dump-state"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    json last;
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) last = json::parse(line, nullptr, false);
    return last;
  };
  auto shown = [](const json& dump, const std::string& path) {
    return std::any_of(dump["objects"].begin(), dump["objects"].end(),
                       [&](const json& o) { return o["path"] == path; });
  };
  const std::string item1 = itemPath(1), item4 = itemPath(4);
  // Item 4 is bought, then item 1, then item 4 is chosen again. The final choice thus differs from
  // the last purchase, and a restart that restored the latest purchase would fail.
  const json first = run("frames 2\nclick HomeCanvas/StoreBtn\nset-pref Coin float 100000\nclick " + item4 +
                         "/BuyBtn\nclick " + item1 + "/BuyBtn\nclick " + item4 + "/UseBtn\nframes 2\n");
  EXPECT_EQ(first["prefs"]["BackgroundNo"]["value"], "Theme-4");
  const json coinsAfter = first["prefs"]["Coin"]["value"];
  // The prices come from the scene here, so the test asks only that something was paid and then
  // that the second run has the same balance.
  EXPECT_LT(coinsAfter.get<double>(), 100000);

  const json second = run("frames 2\nclick HomeCanvas/StoreBtn\nframes 1\n");
  EXPECT_EQ(second["prefs"]["BackgroundNo"]["value"], "Theme-4");
  for (const char* key : {"Theme-0", "Theme-1", "Theme-4"}) EXPECT_EQ(second["prefs"][key]["value"], "isa") << key;
  // An item never bought has no key at all, rather than a key with another value.
  EXPECT_FALSE(second["prefs"].contains("Theme-2"));
  EXPECT_EQ(second["prefs"]["Coin"]["value"], coinsAfter);
  EXPECT_TRUE(shown(second, item4 + "/SelectedMark"));
  EXPECT_TRUE(shown(second, item1 + "/UseBtn"));
  EXPECT_TRUE(shown(second, itemPath(2) + "/BuyBtn"));
}

}  // namespace
