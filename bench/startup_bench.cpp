// How long the game takes to start. The whole process: the swingmeter binary
// run headless for one frame, as a player's tap on the icon would start it
// (median wall time over the repetitions); and whole headless runs of the
// player model, as a simulation runs it. And the part the baked clips
// changed: the clip library on the baked files against synthesising every clip.
//
//   bench_startup_bench [benchmark flags] [path/to/swingmeter]
//
// Without a path it runs the swingmeter at the top of its own build tree.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/audio/clip_library.h"
#include "tests/kit/temp_folder.h"
#include "engine/core/log.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// The game's exit code, or -1 when it could not be started or did not exit.
int runQuietly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  SpawnActions actions;
  posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], actions.get(), nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs the game with `args` once to make its save, then once per iteration
// on that save, as every start but a player's first does. False (the
// benchmark skipped with why) when a run fails.
bool timeRunsOnOneSave(benchmark::State& state, const std::vector<std::string>& args, const char* failed) {
  if (runQuietly(args) != 0) {
    state.SkipWithError(("cannot run " + args.front()).c_str());
    return false;
  }
  for (auto _ : state) {
    if (runQuietly(args) != 0) {
      state.SkipWithError(failed);
      return false;
    }
  }
  return true;
}

void BM_StartupWholeProcess(benchmark::State& state, const fs::path& binary) {
  const kit::TempFolder saves("startup_bench");
  timeRunsOnOneSave(state,
                    {binary.string(), "--headless", "--quiet", "--save-dir", saves.path().string(), "--frames", "1"},
                    "the game failed to start");
}

// The player model's play headless as the command line runs it, the whole
// process: start, `seconds` of game time, the final save. x_realtime is game
// seconds per wall second. Goal: 15,000x or more for 600 s, and the time
// growing with the game time (6,000 s about ten times the frames' part).
void BM_AutoplayWholeProcess(benchmark::State& state, const fs::path& binary) {
  const kit::TempFolder saves("startup_bench");
  const std::string seconds = std::to_string(state.range(0));
  if (!timeRunsOnOneSave(state,
                         {binary.string(), "--headless", "--quiet", "--save-dir", saves.path().string(), "--autoplay",
                          "--seconds", seconds},
                         "the game failed"))
    return;
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// Baked: the files the build made. Synthesised: no folder, so every clip is made again.
void BM_ClipLibrary(benchmark::State& state, bool baked) {
  const kit::TempFolder empty("startup_bench");
  const fs::path folder = baked ? content::ClipLibrary::bakedFolder() : empty.path() / "none";
  for (auto _ : state) {
    eng::Log log;
    log.setSink(nullptr);
    content::ClipLibrary library(log, folder);
    benchmark::DoNotOptimize(library.get("GameMusic"));
    if (baked && !log.lines().empty()) {
      state.SkipWithError(log.lines().front().text.c_str());
      return;
    }
  }
}
BENCHMARK_CAPTURE(BM_ClipLibrary, baked, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ClipLibrary, synthesised, false)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::error_code ec;
  const fs::path binary =
      argc > 1 ? fs::path(argv[1]) : fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "swingmeter";
  benchmark::RegisterBenchmark("BM_StartupWholeProcess", BM_StartupWholeProcess, binary)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(21)
      ->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("BM_AutoplayWholeProcess", BM_AutoplayWholeProcess, binary)
      ->Arg(600)
      ->Arg(6000)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(21)
      ->ReportAggregatesOnly(true);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
