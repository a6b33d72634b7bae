// Synthesises every clip of the game once, at build time, into a folder of
// WAV files (engine/audio/clip_file.h), so the game only reads them at start-up.
//
//   bake_clips --out build/release/clips
//
// clips.txt, the list of the clips baked, is written last: the build takes
// it as the sign that the folder is complete.
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/audio/clip_file.h"
#include "content/audio/clip_synth.h"
#include "engine/core/worker_launch.h"

namespace {

namespace fs = std::filesystem;

bool writeIndex(const fs::path& folder, const std::vector<std::string>& names) {
  const fs::path path = folder / "clips.txt";
  std::ofstream index(path, std::ios::trunc);
  for (const std::string& name : names) index << name << eng::kClipFileExtension << "\n";
  index.close();
  if (!index) std::fprintf(stderr, "bake_clips: cannot write \"%s\"\n", path.string().c_str());
  return static_cast<bool>(index);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Bakes the game's synthesised clips into WAV files."};
  std::string out;
  cli.add_option("--out", out, "Folder for the WAV files")->required();
  CLI11_PARSE(cli, argc, argv);

  const fs::path folder = out;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "bake_clips: cannot create \"%s\": %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }

  // The music alone takes most of the time; the rest finish beside it.
  const std::vector<std::string> names = content::clipNames();
  std::vector<std::future<eng::AudioClipPtr>> clips;
  for (const std::string& name : names)
    clips.push_back(std::async(eng::kWorkerLaunch, [&name] { return content::synthesizeClip(name); }));

  bool ok = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const eng::AudioClipPtr clip = clips[i].get();
    std::string error;
    if (!clip) {
      std::fprintf(stderr, "bake_clips: \"%s\" gave no clip\n", names[i].c_str());
      ok = false;
    } else if (!eng::writeClipFile(*clip, folder / (names[i] + std::string(eng::kClipFileExtension)), error)) {
      std::fprintf(stderr, "bake_clips: %s\n", error.c_str());
      ok = false;
    }
  }
  return ok && writeIndex(folder, names) ? 0 : 1;
}
