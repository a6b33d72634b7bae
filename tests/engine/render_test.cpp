// What the scene renderer hands the painters: each Image's tint, greyed for
// a button that cannot be pressed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/color_ops.h"
#include "engine/render/picture.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

// A canvas that draws nothing; the test only looks at what painters are given.
class NullCanvas final : public Canvas {
 public:
  void push() override {}
  void pop() override {}
  void translate(Vec2) override {}
  void rotate(float) override {}
  void scale(Vec2) override {}
  void setOpacity(float) override {}
  void fillRect(Vec2, Vec2, Color) override {}
  void fillRoundedRect(Vec2, Vec2, float, Color) override {}
  void fillGradientRect(Vec2, Vec2, float, Color, Color) override {}
  void fillCircle(Vec2, float, Color) override {}
  void fillEllipse(Vec2, Vec2, Color) override {}
  void fillArc(Vec2, float, float, float, float, Color) override {}
  void fillPolygon(std::span<const Vec2>, Color) override {}
  void fillTriangle(Vec2, Vec2, Vec2, Color) override {}
  void strokeLine(Vec2, Vec2, float, Color) override {}
  void strokeCircle(Vec2, float, float, Color) override {}
  void text(std::string_view, Vec2, const TextStyle&) override {}
  float textWidth(std::string_view, float) override { return 0; }
  void pushClip(Vec2, Vec2) override {}
  void popClip() override {}
};

using testing::EngineFixture;

TEST(SceneRenderer, AButtonThatCannotBePressedLooksDisabled) {
  EngineFixture fx;
  PictureLibrary pictures;
  std::vector<Color> tints;
  pictures.add("probe", [&](Canvas&, const PictureContext& ctx) { tints.push_back(ctx.tint); });
  GameObject* object = fx.world.createObject("Continue");
  object->addComponent<Image>()->picture = "probe";
  Button* button = object->addComponent<Button>();

  SceneRenderer renderer(pictures, fx.log);
  NullCanvas canvas;
  renderer.draw(fx.world, canvas);
  button->interactable = false;
  renderer.draw(fx.world, canvas);
  button->interactable = true;
  renderer.draw(fx.world, canvas);

  ASSERT_EQ(tints.size(), 3u);
  EXPECT_EQ(tints[0], (Color{255, 255, 255, 255}));
  EXPECT_EQ(tints[1], (Color{200, 200, 200, 128}));
  EXPECT_EQ(tints[2], (Color{255, 255, 255, 255}));
}

TEST(SceneRenderer, AMissingPictureIsReportedOnceAndSkipped) {
  EngineFixture fx;
  fx.log.setFaultsStop(false);  // what a release build does with it
  PictureLibrary pictures;
  fx.world.createObject("Ghost")->addComponent<Image>()->picture = "no/such";
  SceneRenderer renderer(pictures, fx.log);
  NullCanvas canvas;
  for (int i = 0; i < 3; ++i) renderer.draw(fx.world, canvas);
  ASSERT_EQ(fx.errorCount(), 1u);
  EXPECT_NE(fx.errorLines()[0].find("no/such"), std::string::npos);
  EXPECT_NE(fx.errorLines()[0].find("Ghost"), std::string::npos);
}

}  // namespace
}  // namespace eng

// --- colour arithmetic ---------------------------------------------------------

namespace eng {
namespace {

// The greyed button's tint and every painter's tint are one product: white
// changes nothing and each channel rounds to its nearest step.
TEST(ColorOps, MultiplyRoundsToTheNearestStep) {
  const Color c{10, 128, 250, 200};
  EXPECT_EQ(multiply(c, Color{}), c) << "white tints nothing";
  EXPECT_EQ(multiply(Color{255, 1, 128, 3}, Color{128, 128, 128, 85}), (Color{128, 1, 64, 1}));
}

}  // namespace
}  // namespace eng
