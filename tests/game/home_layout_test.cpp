// The home scene's panels against the art they are laid on: every picture on
// a card stays on the card's cream inside, clear of its blue frame and below
// its ribbon, so nothing is drawn over the frame or pressed against it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/art/panel_card.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "tests/kit/game_harness.h"

namespace {

using kit::GameHarness;

struct Box {
  float left, right, bottom, top;
};

// Where `o` lies in the units of `panel`, centred on the panel.
Box boxIn(const eng::GameObject& panel, const eng::GameObject& o) {
  const float unit = panel.lossyScale().x;
  const float own = o.lossyScale().x / unit;
  const eng::Vec3 at = o.position() - panel.position();
  const float x = at.x / unit, y = at.y / unit;
  const float halfW = o.size().x * own / 2, halfH = o.size().y * own / 2;
  return {x - halfW, x + halfW, y - halfH, y + halfH};
}

// Every object below `o` that shows a picture, with its path from the panel.
void pictures(const eng::GameObject& o, const std::string& path,
              std::vector<std::pair<std::string, const eng::GameObject*>>& out) {
  for (const auto& child : o.children()) {
    const std::string childPath = path + "/" + child->name();
    if (child->getComponent<eng::Image>() != nullptr) out.emplace_back(childPath, child.get());
    pictures(*child, childPath, out);
  }
}

TEST(HomeLayout, PicturesOnACardStayInsideItsFrameAndBelowItsRibbon) {
  GameHarness game;
  game.frame();
  const char* const panels[] = {"SettingCanvas/Panel", "StoreCanvas/SafeArea/Panel",
                                "SatisfiedCharacterCanvas/Panel", "LevelCanvas/Panel"};
  // Room the art's own outlines and shadows need from the frame.
  constexpr float kClearance = 4;
  for (const char* path : panels) {
    SCOPED_TRACE(path);
    const eng::GameObject* panel = game.find(path);
    ASSERT_NE(panel, nullptr);
    const eng::Image* image = panel->getComponent<eng::Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->picture, "ui/panel");
    const content::art::PanelCard card = content::art::panelCard(panel->size(), true);
    const Box inside{card.insideCentre.x - card.insideSize.x / 2 + kClearance,
                     card.insideCentre.x + card.insideSize.x / 2 - kClearance,
                     card.insideCentre.y - card.insideSize.y / 2 + kClearance,
                     panel->size().y / 2 - card.ribbonHeight};

    std::vector<std::pair<std::string, const eng::GameObject*>> shown;
    for (const auto& child : panel->children()) {
      // The title and the close button sit on the ribbon by design.
      if (child->name() == "Title" || child->name() == "CloseBtn") continue;
      if (child->getComponent<eng::Image>() != nullptr) shown.emplace_back(child->name(), child.get());
      pictures(*child, child->name(), shown);
    }
    ASSERT_FALSE(shown.empty());
    for (const auto& [name, object] : shown) {
      const Box b = boxIn(*panel, *object);
      EXPECT_GE(b.left, inside.left) << name;
      EXPECT_LE(b.right, inside.right) << name;
      EXPECT_GE(b.bottom, inside.bottom) << name;
      EXPECT_LE(b.top, inside.top) << name;
    }
  }
}

}  // namespace
