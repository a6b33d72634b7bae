/*
 * Takes a snapshot of the running world as JSON and prints it as text. The preferences are read
 * first, then one pass over the object trees fills both the label texts and the object list, then
 * the log is copied and the ad state added if an SDK was passed. Nothing is kept between calls, so
 * each dump is built afresh.
 */
#include "app/state_dump.h"

#include <adsdk/sdk.h>

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "game/services/ads_cotroller.h"

namespace app {

namespace {
using nlohmann::json;

// Goes depth first, a parent before its children. Returning early on an inactive or dying object
// drops its whole subtree, which is why checking the object's own flag is enough.
void walk(const eng::GameObject& o, json& texts, json& objects) {
  if (!o.activeSelf() || o.isDestroying()) return;
  const std::string path = o.path();
  const eng::Vec3 p = o.position();
  objects.push_back({{"path", path}, {"position", {p.x, p.y, p.z}}, {"angle", o.angle()}});
  // Keyed by path: of two labels with the same path the one visited last stays, while `objects`
  // holds an entry for both.
  if (const auto* t = o.getComponent<eng::Text>()) texts[path] = t->text;
  for (const auto& c : o.children()) walk(*c, texts, objects);
}
json formatCounts(const adsdk::FormatStats& f) {
  return {{"loads", f.loads},     {"filled", f.filled},   {"failed", f.failed},
          {"shows", f.shows},     {"opened", f.opened},   {"failedToOpen", f.failedToOpen},
          {"impressions", f.impressions}, {"rewards", f.rewards}};
}

json adsState(const adsdk::Sdk& sdk, const eng::World& world) {
  const adsdk::Stats stats = sdk.stats();
  // Stays null with no ad on show, so the key is present either way.
  json showing = nullptr;
  if (const std::optional<adsdk::Presentation> p = sdk.presentation())
    showing = {{"format", adsdk::formatName(p->format)},
               {"secondsLeft", p->secondsLeft},
               {"closeAllowed", p->closeAllowed},
               {"skipAllowed", p->skipAllowed},
               {"rewardEarned", p->rewardEarned}};
  // May be null; "test" is then false, and "service" tells that case from a service with test mode
  // off.
  const game::AdsCotroller* service = game::AdsCotroller::Instance.get(world);
  return {{"banner",
           {{"state", stats.bannerView.state},
            {"position", adsdk::positionName(stats.bannerView.position)},
            {"unit", stats.bannerView.unit},
            {"views", stats.bannerView.views}}},
          {"showing", showing},
          {"test", service != nullptr && service->isTest},
          {"service", service != nullptr},
          {"initialized", stats.initialized},
          {"banners", formatCounts(stats.banner)},
          {"interstitial", formatCounts(stats.interstitial)},
          {"rewarded", formatCounts(stats.rewarded)}};
}
}  // namespace

json dumpState(eng::World& world, const adsdk::Sdk* ads) {
  json prefs = json::object();
  // The last branch takes whatever is neither int nor float as a string, so a new alternative in
  // the variant would make std::get throw here. Floats widen to double: 0.1f prints as
  // 0.10000000149011612.
  world.prefs().forEach([&](const std::string& key, const eng::PrefValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v))
      prefs[key] = {{"type", "int"}, {"value", *i}};
    else if (const auto* f = std::get_if<float>(&v))
      prefs[key] = {{"type", "float"}, {"value", *f}};
    else
      prefs[key] = {{"type", "string"}, {"value", std::get<std::string>(v)}};
  });
  // Typed explicitly so that an empty result is {} or [], not null.
  json texts = json::object();
  json objects = json::array();
  for (const auto* list : {&world.sceneRoots(), &world.persistentRoots()})
    for (const auto& root : *list) walk(*root, texts, objects);
  json log = json::array();
  for (const auto& line : world.log().lines())
    log.push_back({{"level", line.level == eng::LogLevel::Error ? "error" : "info"}, {"text", line.text}});
  const eng::GameObject* selected = world.eventSystem().selected();
  return json{{"frame", world.frameCount()},
              {"time", world.time()},
              {"loopTime", world.loopTime()},
              {"paused", world.paused()},
              {"scene", world.sceneIndex()},
              {"prefs", prefs},
              {"texts", texts},
              {"objects", objects},
              {"selected", selected ? json(selected->path()) : json(nullptr)},
              {"log", log},
              {"logLines", world.log().lineCount()},
              {"ads", ads != nullptr ? adsState(*ads, world) : json(nullptr)}};
}

// Indent -1 keeps it on one line, since line breaks inside strings are escaped; `false` leaves
// valid non-ASCII text unescaped.
std::string stateLine(const nlohmann::json& state) {
  return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace app
