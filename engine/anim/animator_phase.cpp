/*
 * Advances the animators' clocks through a list looked up on the first run and kept by address,
 * which must stay valid.
 */
#include "engine/anim/animator_phase.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace eng {

void AnimatorStep::run(World& world) {
  if (animators_ == nullptr) animators_ = &world.componentsOfType(typeid(Animator));
  for (Component* c : *animators_)
    if (c->gameObject().activeInHierarchy()) static_cast<Animator*>(c)->advance(world.deltaSeconds());
}

}  // namespace eng
