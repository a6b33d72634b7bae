/*
 * Runs the game scene's screen: it sets up the background, character and meter at the start, then
 * brings the labels and level bar up to date from the saved keys every frame. The store is the
 * source of truth; the bar and labels only mirror it. A full bar is what signals a win, so
 * update() refreshes the bar before winCheck() reads it. A latch then limits the celebration and
 * the win sequence to one run while the bar stays full.
 */
#include "game/level/ui_manager.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/scene_loading/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/common/numbers.h"
#include "game/common/coin_balance.h"
#include "game/common/pref_keys.h"
#include "game/services/sound_cue.h"
#include "game/level/level_ads.h"
#include "game/meter/rotation.h"

namespace game {

namespace {
constexpr std::string_view kCharacterParentPath = "CharacterCanvas/SafeArea";
constexpr std::string_view kCharacterPrefix = "Character";
constexpr int kFallbackCharacter = 1;
}  // namespace

void UiManager::declareFields(eng::Fields& f) {
  // The strings are the names scene content binds to, odd spellings included, so a member can be
  // renamed but its string must stay as it is.
  f.field("Character", Character);
  f.field("LevelProcess", LevelProcess);
  f.field("LevelFailed", LevelFailed);
  f.field("LevelComplate", LevelComplate);
  f.field("UiCanvas", UiCanvas);
  f.field("PlayerWin", PlayerWin);
  f.field("ContinueBtn", ContinueBtn);
  f.field("AdWinBtn", AdWinBtn);
  f.field("playerLose", playerLose);
  f.field("UiADBtn", UiADBtn);
  f.field("leveltextUi", leveltextUi);
  f.field("CompleteText", CompleteText);
  f.field("FailedText", FailedText);
  f.field("CoinScoreText", CoinScoreText);
  f.field("MeterText", MeterText);
  f.field("Hand", Hand);
  f.field("Backgrounds", Backgrounds);
  f.field("LeftParticle", LeftParticle);
  f.field("RightParticle", RightParticle);
  f.field("uiText", uiText);
  f.field("BackGroundUi", BackGroundUi);
  f.handler("ChangeCharacter", this, &UiManager::ChangeCharacter);
  f.handler("HomeBtn", this, &UiManager::HomeBtn);
  f.handler("OnContinueBtn", this, &UiManager::OnContinueBtn);
  f.handler("OnContinueBtnX", this, &UiManager::OnContinueBtnX);
  f.handler("RetryBtn", this, &UiManager::RetryBtn);
  f.handler("OnHomeFailed", this, &UiManager::OnHomeFailed);
  f.handler("On5XBtn", this, &UiManager::On5XBtn);
  f.handler("OnTimeAdBtn", this, &UiManager::OnTimeAdBtn);
  f.handler("XMinVideoAfter", this, &UiManager::XMinVideoAfter);
  f.handler("Aftr5Video", this, &UiManager::Aftr5Video);
}

void UiManager::start() {
  // A scene without a meter still starts; winCheck() logs its absence when a win comes.
  if (Rotation* meter = findLive<Rotation>()) meter->playOn(*this);
  showBackground();
  // Every visit of the game scene starts with an empty level bar.
  prefs().setFloat(keys::FillLevelUi, 0);
  ChangeCharacter();
  // The hand shows only while nothing is stored under Handfinger.
  if (Hand) Hand->setActive(prefs().getString(keys::Handfinger).empty());
  level_ads::RequestBanner(*this);
}

void UiManager::showBackground() {
  eng::Image* picture = imageOf(BackGroundUi);
  if (picture == nullptr || Backgrounds.empty()) {
    log().faultOnce("ui-no-background", "UiManager: BackGroundUi has no picture or Backgrounds is empty");
    return;
  }
  const std::string name = prefs().getString(keys::BackgroundNo);
  int number = 0;
  // The range is tested only once the name has given a number. With 10 entries in Backgrounds, 0
  // to 9 pass and 10 falls back to 0.
  if (!keys::backgroundNumber(name, number) || number < 0 || number >= static_cast<int>(Backgrounds.size())) {
    // The home scene always stores a valid one first; an old or damaged save
    // still gets a background.
    log().errorOnce("ui-bad-background", "UiManager: BackgroundNo \"" + name +
                                             "\" names no background of this scene; showing background 0");
    // Needed even after a successful parse: an out-of-range number would otherwise index past the
    // end of Backgrounds below.
    number = 0;
  }
  picture->picture = Backgrounds[static_cast<std::size_t>(number)];
}

void UiManager::ChangeCharacter() {
  const int stage = prefs().getInt(keys::CharacterLevel);
  std::string name = std::string(kCharacterPrefix) + NumberText(stage);
  // Checked before spawning so that a stage without its own prefab still gets a character: if
  // stage 7 has none, the name becomes "Character1".
  if (!resources().hasPrefab(name)) {
    log().errorOnce("ui-no-character-" + name,
                    "UiManager: no character resource \"" + name + "\"; showing Character1 instead");
    name = std::string(kCharacterPrefix) + NumberText(kFallbackCharacter);
  }
  eng::GameObject* copy = resources().spawn(name);
  // Holds whichever character was spawned, not just that of stage 1, and becomes null when the
  // spawn fails.
  Character1 = copy;
  if (copy == nullptr) return;
  eng::GameObject* parent = world().find(kCharacterParentPath);
  if (parent == nullptr)
    log().faultOnce("ui-no-character-parent", "UiManager: no object at \"CharacterCanvas/SafeArea\"");
  else
    copy->setParent(parent);
  // Set after the parenting, since local scale and position are relative to the parent. Without a
  // parent the copy stays where it was spawned and gets the same values.
  copy->setLocalScale({1, 1, 0});
  copy->setLocalPosition({0, 0, 0});
}

void UiManager::HomeBtn() {
  world().loadScene(0);
  playCue(*this, &SoundManager::Onbuttonclick);
}

void UiManager::update() {
  // Back acts as the home button only while the game canvas is active.
  if (input().backReleasedThisFrame() && UiCanvas && UiCanvas->activeSelf()) HomeBtn();
  doubleScoreDisplay();
  // Must come before winCheck(), which reads the fill set here; the other way round a win would be
  // seen a frame late.
  refreshLevelBar();
  // The labels are set every frame; their texts are made again only when the
  // value changes (formatting each frame was a tenth of a headless frame).
  if (CoinScoreText) {
    const Millicoins coins = ReadCoins(prefs());
    // The empty test forces the first formatting, when the balance may happen to equal the initial
    // shownCoins_ and the label would otherwise get an empty text.
    if (coins != shownCoins_ || coinText_.empty()) {
      shownCoins_ = coins;
      coinText_ = CoinText(coins);
    }
    // Compared with the label itself, not just the cached value, so a text written by other code
    // is put right on the next frame.
    if (CoinScoreText->text != coinText_) CoinScoreText->text = coinText_;
  }
  winCheck();
  if (leveltextUi) {
    const int level = prefs().getInt(keys::Level);
    if (level != shownLevel_ || levelText_.empty()) {
      shownLevel_ = level;
      levelText_ = "LEVEL " + NumberText(level);
    }
    if (leveltextUi->text != levelText_) leveltextUi->text = levelText_;
  }
}

void UiManager::refreshLevelBar() {
  if (eng::Image* bar = imageOf(LevelProcess)) bar->setFillAmount(prefs().getFloat(keys::FillLevelUi));
}

void UiManager::winCheck() {
  const eng::Image* bar = imageOf(LevelProcess);
  // The comparison is exact: a fill of 0.99 returns here. What follows up to the latch runs on
  // every frame the bar reads 1.
  if (bar == nullptr || bar->fillAmount() != 1.0f) return;
  // Outside the latch, so a character that appears while the bar is still full loses its animator
  // controller too.
  if (eng::Animator* animator = characterAnimator()) animator->controller = nullptr;
  Rotation* meter = findLive<Rotation>();
  if (meter == nullptr) log().faultOnce("ui-no-meter", "UiManager: no live Rotation in the scene");
  // Also repeated each frame of the win, whereas endChargeEffect() below runs once per
  // celebration.
  if (meter != nullptr) meter->holdForWin();
  if (!particlewinbool) {
    if (LeftParticle) LeftParticle->setActive(true);
    if (RightParticle) RightParticle->setActive(true);
    // While this stays true no second celebration or win sequence starts; the next win needs it
    // false again.
    particlewinbool = true;
    playCue(*this, &SoundManager::OnLevelWin);
    if (meter != nullptr) meter->endChargeEffect();
    // One win sequence per win, started with its celebration: one started
    // on every frame the bar reads full would leave later ones pending
    // after the credit, to credit the next level if the panel closed early.
    startSequence(WinWaiter());
  }
}

eng::Image* UiManager::imageOf(const eng::Ref<eng::GameObject>& object) const {
  // Gives null both for an unset reference and for an object without a picture, so callers need a
  // single check.
  return object ? object->getComponent<eng::Image>() : nullptr;
}

void UiManager::setButtonsEnabled(bool enabled) {
  // Goes over pointers to the two members, so no reference is copied. A button that is unset or
  // has no Button component is passed over.
  for (const eng::Ref<eng::GameObject>* object : {&ContinueBtn, &AdWinBtn})
    if (*object)
      if (auto* button = (*object)->getComponent<eng::Button>()) button->interactable = enabled;
}

eng::Animator* UiManager::characterAnimator() const {
  // Looked up anew on each call, so no pointer to a replaced character is kept.
  eng::GameObject* shown = characterOnShow();
  return shown != nullptr ? shown->getComponent<eng::Animator>() : nullptr;
}

void UiManager::dismissHand() {
  // The active check makes repeated calls harmless: once the hand is hidden, nothing more is done.
  if (Hand && Hand->activeSelf()) Hand->setActive(false);
}

}  // namespace game
