// swingmeter: stop the swinging arrow in the best zone to fill the level bar.
#include <cstdio>
#include <iostream>

#include <unistd.h>

#include "app/app_options.h"
#include "app/game_app.h"
#include "app/heap_settings.h"
#include "app/progress_reset.h"
#include "app/termination.h"
#include "engine/backend/sdl/software_rasteriser.h"

int main(int argc, char** argv) {
  app::keepFreedHeapForNextFrame();
  eng::sdl::limitSoftwareRasteriserThreads();
  app::installTerminationHandler();
  app::AppOptions options;
  if (auto code = app::parseOptions(argc, argv, options)) return *code;
  if (options.resetProgress) return app::resetProgress(options, std::cin, std::cout, isatty(STDIN_FILENO) != 0);
  app::GameApp game(options);
  if (const eng::Status started = game.start(); !started) {
    // Asked to quit while still loading: nothing was played, nothing to say.
    if (app::terminationRequested()) return 0;
    std::fprintf(stderr, "swingmeter: cannot start: %s\n", started.error().text().c_str());
    return 1;
  }
  return game.options().headless ? game.runHeadless(std::cout) : game.runWindowed(std::cout);
}
