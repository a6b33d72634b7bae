#pragma once
// The content: scenes by index and resources by name, read from JSON.
//
// A scene file:     {"scene": "home", "index": 0, "objects": [OBJECT, ...]}
//                   (several files may give objects of one scene; they are
//                   built in file-name order)
// A resource file:  {"resources": [{"name": "StarDust", "object": OBJECT}, ...],
//                    "controllers": [{"name": "Ch1", "motion": "run", ...}, ...]}
// OBJECT:           {"name": "Arrow", "active": true, "position": [x, y, z],
//                    "scale": s | [x, y, z], "angle": deg, "size": [w, h],
//                    "sortingOrder": n, "components": [{"type": "Image", ...}],
//                    "children": [OBJECT, ...]}
// A behaviour's fields are the other keys of its component object, bound by
// the names it declares. Object paths are from the scene's roots (for a
// resource, from the resource's own root object; "" is the root itself).
//
// Problems never stop the game: each is logged once as
// "<file>: <object path>: <Type>.<field>: <why>" and the value keeps its default.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene_loading/component_registry.h"
#include "engine/scene_loading/resources.h"
#include "engine/core/error.h"
#include "engine/core/scene_source.h"
#include "engine/core/log.h"

namespace eng {

class ContentLibrary final : public Resources, public SceneSource {
 public:
  // Bounds of what a file may hold, so no content can overflow the stack of
  // the recursive tree builder, an index or an allocation of the renderer.
  static constexpr int kMaxSceneIndex = 999;
  static constexpr int kMaxNesting = 200;       // JSON levels; the game's deepest file has 20
  static constexpr float kMaxObjectSize = 16384;  // pixels a side; the frame is 1080x1920
  // Bytes of one scene or resource file; the game's largest has about 300 KB.
  static constexpr std::uint64_t kMaxFileBytes = 64ull * 1024 * 1024;

  using ClipSource = std::function<AudioClipPtr(std::string_view name)>;

  ContentLibrary(Log& log, const ComponentRegistry& registry, ClipSource clips);
  void attach(World& world) { world_ = &world; }
  // Asked now and then while a file is read or a scene built: true stops the
  // work (the file counts as unread, the scene as not built), so a quit
  // request is heard during a long load.
  void stopWhen(std::function<bool()> stop) { stop_ = std::move(stop); }

  // Reads scenes/*.json and resources/*.json below `dir`. Every problem is
  // logged as it is found ("Content: where: why"); the call fails with the
  // first one when the folder or any file could not be read or parsed.
  Status loadDirectory(const std::filesystem::path& dir);
  Status addSceneText(std::string fileName, std::string_view text);
  Status addResourceText(std::string fileName, std::string_view text);

  // Resources
  GameObject* spawn(std::string_view name, GameObject* parent = nullptr) override;
  bool hasPrefab(std::string_view name) const override;
  ControllerPtr controller(std::string_view name) override;
  AudioClipPtr clip(std::string_view name) override;

  // SceneSource
  int sceneCount() const override;
  Status buildScene(int index, World& world) override;

  // Content problems reported so far (missing fields, bad paths, ...).
  int problemCount() const { return problems_; }

 private:
  struct Document {
    std::string file;
    nlohmann::json object;
  };
  // A scene file as it is kept between builds: its JSON written again
  // without spaces, read again each time the scene is built. A scene is
  // built once per visit, and its tree of values costs eight times that
  // text (the home scene's: 0.9 MiB against 0.1 MiB) for as long as the
  // game runs, against about a millisecond to read it again.
  struct SceneFile {
    std::string file;
    std::string compactJson;
  };
  friend class TreeBuilder;
  friend class JsonFields;
  // Logs `problem` once and counts it; hands it back for a caller that fails with it.
  Error report(Error problem);
  // The same for a value the loader replaces by the behaviour's own (one out
  // of the range it declares): a fault (Log::fault), which a build that
  // checks invariants stops at.
  void reportFault(Error problem);

  Log& log_;
  const ComponentRegistry& registry_;
  ClipSource clips_;
  std::function<bool()> stop_;
  World* world_ = nullptr;
  std::map<int, std::vector<SceneFile>> scenes_;
  std::map<std::string, Document, std::less<>> prefabs_;
  std::map<std::string, ControllerPtr, std::less<>> controllers_;
  std::set<std::string, std::less<>> missingReported_;
  int problems_ = 0;
};

}  // namespace eng
