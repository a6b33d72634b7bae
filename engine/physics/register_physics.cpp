/*
 * Registers the Rigidbody2D component: a factory builds each body against one shared physics
 * world, and a configure function copies checked numbers from the content's JSON onto it.
 */
#include "engine/physics/register_physics.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene_loading/component_registry.h"
#include "engine/scene_loading/json_values.h"
#include "engine/physics/rigidbody2d.h"

namespace eng {

namespace {
void configureBody(Component& c, const nlohmann::json& j, FieldReport& report) {
  // The cast is unchecked; it holds because this function is registered only beside the factory
  // that makes Rigidbody2D.
  auto& body = static_cast<Rigidbody2D&>(c);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "type") continue;
    float* slot = key == "mass" ? &body.mass : key == "gravityScale" ? &body.gravityScale
                                           : key == "drag"           ? &body.drag
                                                                     : nullptr;
    if (slot == nullptr) {
      report.problem(key, "unknown property");
    } else if (!json_values::number(it.value())) {
      report.problem(key, "mistyped value");
    } else {
      const float value = *json_values::number(it.value());
      // A refused value leaves the field as it was: {"mass": 0, "drag": 2} on a new body reports
      // mass, which stays 1, and sets drag to 2.
      if (key == "mass" && !(value > 0))
        report.problem(key, "must be above 0");
      else if (key == "drag" && value < 0)
        report.problem(key, "must not be negative");
      else
        *slot = value;
    }
  }
}
}  // namespace

void registerPhysicsComponents(ComponentRegistry& registry, PhysicsWorld& physics) {
  registry.addFactory(
      "Rigidbody2D", [&physics] { return std::make_unique<Rigidbody2D>(physics); }, configureBody);
}

}  // namespace eng
