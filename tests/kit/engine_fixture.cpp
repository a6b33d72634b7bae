/*
 * Builds a World on in-memory services and drives it frame by frame for engine tests. The
 * constructor registers the standard phases and ties the content library and world to each other.
 * Afterwards tests feed in clips, resources and scenes as text, and every input helper packs its
 * events into one FrameInput and runs one frame with it through frame().
 */
#include "tests/kit/engine_fixture.h"

#include "engine/scene_loading/standard_phases.h"
namespace eng::testing {

EngineFixture::EngineFixture(std::uint64_t seed)
    : content(log, registry,
              [this](std::string_view name) -> AudioClipPtr {
                // Runs at each lookup, so clips added after construction are found too; an unknown
                // name gives null.
                auto it = clips.find(name);
                return it == clips.end() ? nullptr : it->second;
              }),
      world(WorldServices{log, prefs, device, audio, haptics}, seed) {
  // Tests read the log through lines(); keep the console quiet.
  log.setSink(nullptr);
  addStandardPhases(world);
  content.attach(world);
  world.setContent(&content, &content);
}

void EngineFixture::frame(FrameInput input, double dt) { world.runFrame(std::move(input), dt); }

void EngineFixture::frames(int count) {
  for (int i = 0; i < count; ++i) frame();
}

void EngineFixture::click(std::string_view path) {
  FrameInput in;
  // Press must precede release; with no position given, the path alone names the target.
  in.pointer.push_back({PointerEvent::Kind::Press, std::nullopt, std::string(path)});
  in.pointer.push_back({PointerEvent::Kind::Release, std::nullopt, std::string(path)});
  frame(std::move(in));
}

void EngineFixture::pressAt(Vec2 logical) {
  FrameInput in;
  in.pointer.push_back({PointerEvent::Kind::Press, logical, ""});
  frame(std::move(in));
}

void EngineFixture::pressNowhere() {
  FrameInput in;
  in.pointer.push_back({PointerEvent::Kind::Press, std::nullopt, ""});
  frame(std::move(in));
}

void EngineFixture::addClip(std::string name, double seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  // Zeros make silence; a fraction of a sample is cut off.
  clip->samples.assign(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), 0);
  clips[std::move(name)] = std::move(clip);
}

bool EngineFixture::addScene(int index, std::string_view objectsJson, std::string file) {
  if (file.empty()) file = "scene" + std::to_string(index) + ".json";
  // For index 2 and "[]" this gives {"index": 2, "objects": []}.
  const std::string text = "{\"index\": " + std::to_string(index) + ", \"objects\": " + std::string(objectsJson) + "}";
  return content.addSceneText(std::move(file), text).ok();
}

bool EngineFixture::addResources(std::string_view json, std::string file) {
  return content.addResourceText(std::move(file), json).ok();
}

std::vector<std::string> EngineFixture::errorLines() const {
  std::vector<std::string> out;
  for (const LogLine& line : log.lines())
    if (line.level == LogLevel::Error) out.push_back(line.text);
  return out;
}

}  // namespace eng::testing
