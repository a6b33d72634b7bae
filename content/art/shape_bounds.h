#pragma once
// A Canvas that draws nothing and notes where the shapes sent to it would
// land: the box around them, in the units the canvas started in. Used to
// size a kept layer to what it holds, since a layer's whole rectangle is
// filled each time it is shown.
#include <vector>

#include "engine/render/affine2.h"
#include "engine/render/canvas.h"

namespace content::art {

class ShapeBounds final : public eng::Canvas {
 public:
  struct Box {
    eng::Vec2 low{0, 0}, high{0, 0};
    bool empty = true;
    eng::Vec2 centre() const { return (low + high) * 0.5f; }
    eng::Vec2 size() const { return high - low; }
  };
  // What has been drawn so far; a shape's box is taken through the map in
  // force, so a turned shape counts with the corners of its own box.
  const Box& box() const { return box_; }

  void push() override { saved_.push_back(map_); }
  void pop() override;
  void translate(eng::Vec2 by) override { map_ = map_.translated(by); }
  void rotate(float degreesCounterClockwise) override { map_ = map_.rotated(degreesCounterClockwise); }
  void scale(eng::Vec2 by) override { map_ = map_.scaled(by); }
  void setOpacity(float) override {}

  void fillRect(eng::Vec2 center, eng::Vec2 size, eng::Color) override { addBox(center, size * 0.5f); }
  void fillRoundedRect(eng::Vec2 center, eng::Vec2 size, float, eng::Color) override { addBox(center, size * 0.5f); }
  void fillGradientRect(eng::Vec2 center, eng::Vec2 size, float, eng::Color, eng::Color) override {
    addBox(center, size * 0.5f);
  }
  void fillCircle(eng::Vec2 center, float radius, eng::Color) override { addBox(center, {radius, radius}); }
  void fillEllipse(eng::Vec2 center, eng::Vec2 radii, eng::Color) override { addBox(center, radii); }
  void fillArc(eng::Vec2 center, float, float outerRadius, float, float, eng::Color) override {
    addBox(center, {outerRadius, outerRadius});
  }
  void fillPolygon(std::span<const eng::Vec2> convexPoints, eng::Color) override;
  void fillTriangle(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Color) override;
  void strokeLine(eng::Vec2 from, eng::Vec2 to, float width, eng::Color) override;
  void strokeCircle(eng::Vec2 center, float radius, float width, eng::Color) override {
    addBox(center, {radius + width / 2, radius + width / 2});
  }
  // Text is taken as a box as high as its size and as wide as its size per
  // character, more than any glyph of the game's font takes.
  void text(std::string_view utf8, eng::Vec2 at, const eng::TextStyle& style) override;
  float textWidth(std::string_view utf8, float size) override {
    return size * static_cast<float>(utf8.size());
  }
  // A clip only cuts: the box stays on the safe side without it.
  void pushClip(eng::Vec2, eng::Vec2) override {}
  void popClip() override {}

 private:
  void addPoint(eng::Vec2 p);
  void addBox(eng::Vec2 center, eng::Vec2 half);

  eng::Affine2 map_;
  std::vector<eng::Affine2> saved_;
  Box box_;
};

}  // namespace content::art
