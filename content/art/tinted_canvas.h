#pragma once
// A Canvas that multiplies every colour by one tint (alpha included) before
// handing the call on. Painters draw in their own colours and the Image's
// colour still applies, without each painter having to remember it.
#include <functional>
#include <string>
#include <string_view>

#include "engine/render/canvas.h"

namespace content::art {

class TintedCanvas final : public eng::Canvas {
 public:
  TintedCanvas(eng::Canvas& target, eng::Color tint) : target_(target), tint_(tint) {}

  void push() override { target_.push(); }
  void pop() override { target_.pop(); }
  void translate(eng::Vec2 by) override { target_.translate(by); }
  void rotate(float degreesCounterClockwise) override { target_.rotate(degreesCounterClockwise); }
  void scale(eng::Vec2 by) override { target_.scale(by); }
  void setOpacity(float alpha01) override { target_.setOpacity(alpha01); }

  void fillRect(eng::Vec2 center, eng::Vec2 size, eng::Color color) override;
  void fillRoundedRect(eng::Vec2 center, eng::Vec2 size, float radius, eng::Color color) override;
  void fillGradientRect(eng::Vec2 center, eng::Vec2 size, float radius, eng::Color top,
                        eng::Color bottom) override;
  void fillCircle(eng::Vec2 center, float radius, eng::Color color) override;
  void fillEllipse(eng::Vec2 center, eng::Vec2 radii, eng::Color color) override;
  void fillArc(eng::Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
               float toDegrees, eng::Color color) override;
  void fillTurningArc(eng::Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
                      float toDegrees, eng::Color color) override;
  void fillPolygon(std::span<const eng::Vec2> convexPoints, eng::Color color) override;
  void fillTriangle(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Color color) override;
  void fillStarPolygon(eng::Vec2 centre, std::span<const eng::Vec2> outline, eng::Color color) override;
  void strokeLine(eng::Vec2 from, eng::Vec2 to, float width, eng::Color color) override;
  void strokeCircle(eng::Vec2 center, float radius, float width, eng::Color color) override;
  void text(std::string_view utf8, eng::Vec2 at, const eng::TextStyle& style) override;
  float textWidth(std::string_view utf8, float size) override {
    return target_.textWidth(utf8, size);
  }

  void pushClip(eng::Vec2 center, eng::Vec2 size) override { target_.pushClip(center, size); }
  void popClip() override { target_.popClip(); }

  // The layer is kept per tint, and painted tinted, so it looks exactly as
  // it would painted shape by shape.
  void cachedLayer(std::string_view key, eng::Vec2 size,
                   const std::function<void(eng::Canvas&)>& paint) override;
  void cachedOutlinedLayer(std::string_view key, eng::Vec2 size, std::span<const eng::Vec2> outline,
                           const std::function<void(eng::Canvas&)>& paint) override;
  void cachedSprite(std::string_view key, eng::Vec2 size,
                    const std::function<void(eng::Canvas&)>& paint) override;
  void cachedScalingLayer(std::string_view key, eng::Vec2 size, eng::Vec2 scale,
                          const std::function<void(eng::Canvas&)>& paint) override;

 private:
  eng::Color tinted(eng::Color c) const;
  std::string_view keyWithTint(std::string_view key);

  eng::Canvas& target_;
  eng::Color tint_;
  std::string key_;  // reused: a layer is looked up every frame
};

}  // namespace content::art
