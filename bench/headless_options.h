#pragma once
// The options of a benchmark's in-process game: headless, silent, seeded,
// saving into the bench's scratch folder, starting in `scene`.
#include <filesystem>

#include "app/app_options.h"

namespace bench {

inline app::AppOptions headlessOptions(const std::filesystem::path& saveDir, int scene) {
  app::AppOptions options;
  options.headless = true;
  options.quiet = true;
  options.seed = 7;
  options.saveDir = saveDir.string();
  options.scene = scene;
  return options;
}

}  // namespace bench
