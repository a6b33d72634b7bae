#include "app/app_options.h"

#include <cstdio>

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <adsdk/profile.h>

#include "engine/core/error.h"
#include "engine/core/number_chars.h"

namespace app {

std::string defaultSaveDir() {
  char* path = SDL_GetPrefPath("swingmeter", "swingmeter");
  if (path == nullptr) return "saves";
  std::string dir = path;
  SDL_free(path);
  return dir;
}

namespace {
// "--autoplay" without a value means the default skill.
eng::Result<float> skillFrom(const std::string& text) {
  if (text.empty()) return 0.7f;
  float skill = 0;
  const auto [end, ec] = eng::floatFromChars(text.data(), text.data() + text.size(), skill);
  if (ec != std::errc() || end != text.data() + text.size() || !(skill >= 0 && skill <= 1))
    return eng::Error{"--autoplay", "expected a skill from 0 to 1, got \"" + text + "\""};
  return skill;
}
}  // namespace

std::optional<int> parseOptions(int argc, char** argv, AppOptions& o) {
  // No name of our own: the usage line shows the program as the player ran it
  // (./play passes its own name on).
  CLI::App cli{"swingmeter: stop the swinging arrow in the best zone to fill the level bar."};
  cli.footer("\nControls: click or touch to tap (stops the arrow, presses buttons); Escape is the back key.\n"
             "Progress is saved as you play in " + defaultSaveDir() +
             "\nTo start over: --reset-progress (the old save is kept beside it).");
  cli.add_flag("--headless", o.headless, "Run without a window on a fixed 1/60 s step");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber.description(""))->type_name("N");
  cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time")
      ->check(CLI::NonNegativeNumber.description(""))
      ->type_name("S");
  cli.add_option("--seed", o.seed, "Seed of the random generator")->type_name("N");
  cli.add_option("--save-dir", o.saveDir, "Folder of the saved progress (default: the per-user folder)")
      ->type_name("DIR");
  cli.add_option("--scene", o.scene, "Start scene index (0 home, 1 game)")
      ->check(CLI::NonNegativeNumber.description(""))
      ->type_name("I");
  cli.add_option("--script", o.scriptFile, "Play the commands of FILE (see README)")
      ->check(CLI::ExistingFile.description(""))
      ->type_name("FILE");
  cli.add_flag("--dump-state", o.dumpState, "Print the state as JSON at the end");
  cli.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG")->type_name("FILE");
  cli.add_flag("--offline", o.offline, "Start with no internet");
  std::string autoplay;
  cli.add_option("--autoplay", autoplay, "Let a player model play (skill 0..1; default 0.7)")
      ->expected(0, 1)
      ->type_name("[SKILL]");
  cli.add_option("--record-audio", o.recordAudio,
                 "Record the mix to a WAV file (a headless run then keeps pace with the sound device)")
      ->type_name("FILE.wav");
  cli.add_flag("--reset-progress", o.resetProgress, "Start over: put the saved progress aside and quit");
  cli.add_flag("--yes", o.assumeYes, "Do not ask before --reset-progress (for scripts)");
  cli.add_option("--content-dir", o.contentDir, "Folder of scenes and resources (default: built in)")
      ->type_name("DIR");
  cli.add_flag("--quiet", o.quiet, "No log lines on the console");
  cli.add_flag("--full-redraw", o.fullRedraw, "Draw every frame whole instead of only what changed");
  cli.add_option("--ads", o.ads, "How the ad network behaves: fill, no-fill, flaky, slow, offline, or a JSON file")
      ->type_name("NAME|FILE.json");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (cli.count("--autoplay") > 0) {
    const eng::Result<float> skill = skillFrom(autoplay);
    if (!skill) {
      std::fprintf(stderr, "%s\n", skill.error().text().c_str());
      return 2;
    }
    o.autoplay = *skill;
  }
  // Read once here so a bad profile stops the run before anything opens.
  if (const adsdk::ProfileResult ads = adsdk::Profile::fromArgument(o.ads);
      const auto* bad = std::get_if<adsdk::ProfileError>(&ads)) {
    std::fprintf(stderr, "--ads: %s\n", bad->text().c_str());
    return 2;
  }
  return std::nullopt;
}

}  // namespace app
