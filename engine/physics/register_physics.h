#pragma once
// Makes "Rigidbody2D" a component that content can declare:
//   {"type": "Rigidbody2D", "mass": 0.25, "gravityScale": 1, "drag": 2}
// Every body made from content steps in `physics`, which must outlive them.
namespace eng {

class ComponentRegistry;
class PhysicsWorld;

void registerPhysicsComponents(ComponentRegistry& registry, PhysicsWorld& physics);

}  // namespace eng
