/*
 * Builds a small tree of objects once, then copies the ad SDK's state onto it every frame.
 * create() makes the root, hands over the network and calls build(), which leaves each part
 * hidden; from then on update() reads the SDK and switches the parts on and off. Nothing here
 * subscribes to ad events or decides when an ad may close: the presentation's flags do. A press
 * travels the other way, from a button through its handler to closePresentation(), and the next
 * update() hides what has ended.
 */
#include "game/services/ad_overlay.h"

#include <adsdk/sdk.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/numbers.h"
#include "game/services/ad_network.h"

namespace game {

namespace {
// Logical pixels, centre origin, y up (the root is scaled as the screens' canvases are).
constexpr float kWidth = eng::kLogicalWidth;
constexpr float kHeight = eng::kLogicalHeight;
constexpr float kBannerHeight = 130;  // a phone banner's 50 points at the game's width
constexpr eng::Vec2 kCloseSize{150, 150};
// The centre lies 110 in from the top and right edges; with half of 150 taken off, a 35 pixel
// margin remains.
constexpr eng::Vec3 kCloseAt{kWidth / 2 - 110, kHeight / 2 - 110, 0};
// Where the close control comes once the video has run, as phone formats do.
constexpr eng::Vec2 kSkipSize{300, 110};
// The x is worked back from the right edge: 60 of margin plus half the width of 300 puts the
// centre 210 in.
constexpr eng::Vec3 kSkipAt{kWidth / 2 - 60 - kSkipSize.x / 2, kHeight / 2 - 110, 0};

eng::GameObject* child(eng::World& world, eng::GameObject& parent, const char* name, eng::Vec2 size,
                       eng::Vec3 at = {}) {
  eng::GameObject* o = world.createObject(name, &parent);
  o->setSize(size);
  o->setLocalPosition(at);
  return o;
}

// The box leaves 60 pixels free on each side of the screen and is 1.4 times the text size high, so
// size 120 gets 168. Labels made without text are filled in by showFullScreen().
eng::Text* label(eng::World& world, eng::GameObject& parent, const char* name, eng::Vec3 at, float size,
                 eng::Color color, std::string text = {}) {
  eng::GameObject* o = child(world, parent, name, {kWidth - 120, size * 1.4f}, at);
  eng::Text* t = o->addComponent<eng::Text>();
  t->style.size = size;
  t->style.color = color;
  t->text = std::move(text);
  return t;
}

// The strip is as wide as the screen, so the corner positions fall together with plain top or
// bottom. Half the strip's height (65) is taken off so that its edge, not its centre, meets the
// screen's edge.
float bannerY(adsdk::AdPosition position) {
  switch (position) {
    case adsdk::AdPosition::Top:
    case adsdk::AdPosition::TopLeft:
    case adsdk::AdPosition::TopRight: return kHeight / 2 - kBannerHeight / 2;
    case adsdk::AdPosition::Center: return 0;
    default: return -kHeight / 2 + kBannerHeight / 2;
  }
}
}  // namespace

AdOverlay& AdOverlay::create(eng::World& world, AdReports& network) {
  eng::GameObject* root = world.createObject(kRoot);
  // This scale lets everything below the root be placed and sized in logical pixels.
  root->setLocalScale({1 / eng::kPixelsPerUnit, 1 / eng::kPixelsPerUnit, 1});
  root->setSize({kWidth, kHeight});
  root->setSortingOrder(kSortingOrder);
  world.dontDestroyOnLoad(root);
  AdOverlay* overlay = root->addComponent<AdOverlay>();
  // Must be set before the first update(), which uses network_ without a null check.
  overlay->network_ = &network;
  overlay->build();
  return *overlay;
}

void AdOverlay::build() {
  eng::World& w = world();
  eng::GameObject& root = gameObject();
  const eng::Color white{255, 255, 255, 255};
  const eng::Color ink{40, 44, 52, 255};

  // The banner: a strip of its own look with a plain "SAMPLE AD" label, so it
  // never reads as part of the game's screens.
  eng::GameObject* banner = child(w, root, "Banner", {kWidth, kBannerHeight}, {0, bannerY(adsdk::AdPosition::Bottom), 0});
  banner->addComponent<eng::Image>()->picture = "ui/ad_banner";
  label(w, *banner, "Label", {40, 0, 0}, 46, ink, adsdk::kBannerText);
  banner->setActive(false);
  banner_ = banner;

  // The full-screen creative. Its backdrop catches every press, so nothing
  // of the game beneath can be pressed while it is up.
  eng::GameObject* screen = child(w, root, "Screen", {kWidth, kHeight});
  eng::Image* backdrop = screen->addComponent<eng::Image>();
  backdrop->picture = "ui/ad_screen";
  backdrop->raycastTarget = true;
  label(w, *screen, "Title", {0, 400, 0}, 120, white, adsdk::kCreativeTitle);
  format_ = label(w, *screen, "Format", {0, 250, 0}, 56, white);
  subtitle_ = label(w, *screen, "Subtitle", {0, -250, 0}, 52, white);
  countdown_ = label(w, *screen, "Countdown", {0, -420, 0}, 64, white);
  screen->setActive(false);
  screen_ = screen;

  // Close and Skip hang on the root, not on Screen, because AdReports finds them by the paths
  // "AdOverlay/Close" and "AdOverlay/Skip". Renaming or moving them would cut off their presses
  // during an ad.
  eng::GameObject* close = child(w, root, "Close", kCloseSize, kCloseAt);
  close->addComponent<eng::Image>()->picture = "ui/ad_close";
  eng::Button* button = close->addComponent<eng::Button>();
  button->onClick = [this] { OnClose(); };
  button->handlerName = "OnClose";
  close->setActive(false);
  close_ = close;

  eng::GameObject* skip = child(w, root, "Skip", kSkipSize, kSkipAt);
  skip->addComponent<eng::Image>()->picture = "ui/ad_skip";
  eng::Text* skipLabel = label(w, *skip, "Label", {-40, 0, 0}, 54, ink, "Skip");
  // label() sizes for the whole screen, so the box is cut to 180 by 75.6 to fit inside the
  // control.
  skipLabel->gameObject().setSize({kSkipSize.x - 120, 54 * 1.4f});
  eng::Button* skipButton = skip->addComponent<eng::Button>();
  skipButton->onClick = [this] { OnSkip(); };
  skipButton->handlerName = "OnSkip";
  skip->setActive(false);
  skip_ = skip;
}

void AdOverlay::update() {
  showBanner();
  showFullScreen();
}

void AdOverlay::showBanner() {
  const std::optional<adsdk::AdPosition> at = network_->sdk().bannerShownAt();
  eng::GameObject* banner = banner_.get();
  if (banner == nullptr) return;
  const bool shown = at.has_value();
  if (shown) banner->setLocalPosition({0, bannerY(*at), 0});
  if (banner->activeSelf() != shown) banner->setActive(shown);
}

void AdOverlay::showFullScreen() {
  const adsdk::Sdk& sdk = network_->sdk();
  // One snapshot serves the whole method; when it is empty, the screen and both controls go down
  // together.
  const std::optional<adsdk::Presentation> p = sdk.presenting() ? sdk.presentation() : std::nullopt;
  eng::GameObject* screen = screen_.get();
  eng::GameObject* close = close_.get();
  eng::GameObject* skip = skip_.get();
  if (screen == nullptr || close == nullptr || skip == nullptr) return;
  if (screen->activeSelf() != p.has_value()) screen->setActive(p.has_value());
  const bool closable = p && p->closeAllowed;
  if (close->activeSelf() != closable) close->setActive(closable);
  const bool skippable = p && p->skipAllowed;
  if (skip->activeSelf() != skippable) skip->setActive(skippable);
  if (!p) return;
  const bool rewarded = p->format == adsdk::Format::Rewarded;
  if (eng::Text* t = format_.get()) t->text = rewarded ? "Rewarded video" : "Interstitial";
  if (eng::Text* t = subtitle_.get()) t->text = p->subtitle;
  // An interstitial may close at once, so only a video counts down.
  if (eng::Text* t = countdown_.get()) {
    // Rounds up, so 4.2 seconds left shows 5 and the count reaches 0 only at the end. The tiny
    // subtraction keeps a float error such as 3.0000000001 from showing 4.
    const int left = static_cast<int>(std::ceil(p->secondsLeft - 1e-9));
    if (!rewarded)
      t->text.clear();
    else if (left > 0)
      t->text = "Reward in " + NumberText(left) + " s";
    else
      t->text = p->rewardEarned ? "Reward earned" : "";
  }
}

// Has no check of its own: the button is active only while showFullScreen() last found
// closeAllowed.
void AdOverlay::OnClose() { network_->sdk().closePresentation(); }

// Skipped before its end, the video closes and earns nothing.
void AdOverlay::OnSkip() {
  // Asks the SDK afresh, since the button's state dates from the last update().
  const std::optional<adsdk::Presentation> p = network_->sdk().presentation();
  if (p && p->skipAllowed) network_->sdk().closePresentation();
}

}  // namespace game
