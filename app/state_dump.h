#pragma once
// The state of a run as one JSON object, for scripts and outside checks:
// frame, time, scene, every preference with type and value, the text of
// every active label by object path, every object active in the hierarchy
// with its world position and z angle, the selected UI element, the log and
// the ad network.
#include <string>

#include <nlohmann/json.hpp>

namespace adsdk {
class Sdk;
}
namespace eng {
class World;
}

namespace app {

// With `ads` the state gains an "ads" object: the banner (state, position,
// unit), the full-screen ad on show with its seconds left, test mode, and the
// loads and shows of each format.
nlohmann::json dumpState(eng::World& world, const adsdk::Sdk* ads = nullptr);

// The state as one line of JSON. Texts are whatever a save or a script put
// there: bytes that are not UTF-8 come out as U+FFFD instead of ending the run.
std::string stateLine(const nlohmann::json& state);

}  // namespace app
