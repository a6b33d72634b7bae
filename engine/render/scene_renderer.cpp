/*
 * Walks a world's object trees and turns them into canvas calls. draw() collects the roots, and
 * drawObject() recurses from each one, nesting translate, rotate and scale between push() and
 * pop(), so children are drawn in their parent's space and after its own components. An inactive
 * or dying object takes its whole subtree with it. Painters are looked up by name on each draw,
 * while missing_ lasts as long as the renderer, so an unknown picture is reported once and then
 * skipped quietly.
 */
#include "engine/render/scene_renderer.h"

#include "engine/anim/animator.h"
#include "engine/core/error.h"
#include "engine/core/world.h"
#include "engine/render/canvas.h"
#include "engine/render/color_ops.h"
#include "engine/render/picture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace eng {

namespace {
// A button that cannot be pressed shows its picture greyed and half see-through.
Color disabledTint(Color c) { return multiply(c, Color{200, 200, 200, 128}); }
}  // namespace

void SceneRenderer::draw(World& world, Canvas& canvas) {
  const double now = world.time();
  world.rootsInDrawOrder(roots_);
  for (const GameObject* root : roots_) drawObject(*root, canvas, now);
}

void SceneRenderer::drawObject(const GameObject& o, Canvas& canvas, double now) {
  if (!o.activeSelf() || o.isDestroying()) return;
  // The return above comes before this push, and the component loop skips with continue only, so
  // the pop at the end still matches it.
  canvas.push();
  const Vec3 p = o.localPosition();
  const Vec3 s = o.localScale();
  canvas.translate({p.x, p.y});
  if (o.localAngle() != 0) canvas.rotate(o.localAngle());
  if (s.x != 1 || s.y != 1) canvas.scale({s.x, s.y});

  const Vec2 size = o.size();
  for (const auto& c : o.components()) {
    if (c->isDestroying()) continue;
    if (const auto* image = dynamic_cast<const Image*>(c.get())) {
      if (image->picture.empty() || image->color.a == 0) continue;
      const Painter* painter = pictures_.find(image->picture);
      if (painter == nullptr) {
        if (missing_.insert(image->picture).second)
          log_.fault("Renderer: " + Error{o.path(), "no picture named \"" + image->picture + "\""}.text());
        continue;
      }
      PictureContext ctx;
      ctx.size = size;
      ctx.tint = image->color;
      // The tint is dimmed before the painter sees it: opaque white (255, 255, 255, 255) arrives
      // as (200, 200, 200, 128).
      if (const auto* button = o.getComponent<Button>(); button != nullptr && !button->interactable)
        ctx.tint = disabledTint(ctx.tint);
      ctx.age = now - o.createdAt();
      ctx.time = now;
      if (const auto* animator = o.getComponent<Animator>(); animator && animator->playing()) {
        ctx.animated = true;
        ctx.motion = animator->controller->motion;
        ctx.animTime = animator->playTime();
        ctx.animSpeed = animator->speed;
        ctx.animAmplitude = animator->controller->amplitude;
        ctx.animColor = animator->controller->accent;
      }
      const float f = image->fillAmount();
      const bool clipped = image->fillMethod != FillMethod::None && f < 1;
      // The clip is a centre and a size anchored at the low edge: width 100 at f = 0.25 gives
      // centre -37.5 and width 25, covering -50 to -25. An empty fill leaves before pushClip, so
      // no popClip is owed.
      if (clipped) {
        if (f <= 0) continue;
        if (image->fillMethod == FillMethod::Horizontal)
          canvas.pushClip({-size.x / 2 + size.x * f / 2, 0}, {size.x * f, size.y});
        else
          canvas.pushClip({0, -size.y / 2 + size.y * f / 2}, {size.x, size.y * f});
      }
      (*painter)(canvas, ctx);
      if (clipped) canvas.popClip();
    } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
      if (text->text.empty() || text->style.color.a == 0) continue;
      const float x = text->style.align == TextAlign::Left ? -size.x / 2
                      : text->style.align == TextAlign::Right ? size.x / 2
                                                              : 0;
      canvas.text(text->text, {x, 0}, text->style);
    }
  }
  for (const auto& child : o.children()) drawObject(*child, canvas, now);
  canvas.pop();
}

}  // namespace eng
