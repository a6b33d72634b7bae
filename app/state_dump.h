#pragma once
// The state of a run as one JSON object, for scripts and outside checks:
// frame, time, scene, every preference with type and value, the text of
// every active label by object path, every object active in the hierarchy
// with its world position and z angle, the selected UI element and the log.
#include <nlohmann/json.hpp>

namespace eng {
class World;
}

namespace app {

nlohmann::json dumpState(eng::World& world);

}  // namespace app
