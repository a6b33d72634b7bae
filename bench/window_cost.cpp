// What the game's window costs next to two plain SDL programs, all under one
// virtual X display of its own (Xvfb, 1280x1024: 518x921 windows) with
// Mesa's software rasteriser: the floor (bench_floor_gauge: a clear, a flat
// gauge and an arrow, about 52k pixels filled a frame) and a program that
// redraws about as much as the game's busiest screen (bench_equal_damage:
// a kept back buffer, 260k pixels a frame); then the game scene with
// autoplay, the game scene left alone and the home screen left alone,
// interleaved, a few rounds. For each it prints the CPU used (% of one
// core) twice: over the whole run (from exec to exit, start-up included)
// and steady (between two samples of the process's CPU time, the first
// after a lead-in that every program skips alike, the second just before
// the run ends: what a screen left alone costs once it has settled; summed
// from each thread's run time in nanoseconds, not the process's 10 ms
// ticks); then
// the frames run per second, the share of the window drawn again a frame
// (where the program says), the time from exec to the first frame shown
// and the peak RSS, as medians, with the ratios to the floor's and the CPU
// ratio to the equal-damage one.
//
// Every program runs with the same LP_NUM_THREADS (the rasteriser's worker
// count): the caller's, else the count the game picks for itself. A floor
// left at Mesa's default of one worker per core would cost more than the
// game's own setting and flatter the game.
//
//   bench_window_cost [SECONDS per run, default 10] [ROUNDS, default 3] [game options...]
//
// Game options (say --full-redraw) go to every run of the game. SWING_GAME
// names another swingmeter binary to measure (an older build, say).
// SWING_GAME_BESIDE names a second one, measured in the same rounds: each
// run of the game is followed by the same run of that one ("beside:" rows),
// so the two are compared pair by pair on the same load, where two
// invocations of the benchmark differ by a third on the home screen alone.
// Without Xvfb it says so and does nothing.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/software_rasteriser.h"
#include "tests/kit/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::optional<std::string> onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / program;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

std::vector<char*> argvOf(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// The virtual display, for as long as the benchmark runs.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& xvfb) {
    int ready[2];
    if (pipe(ready) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{xvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24",
                                  "-nolisten", "tcp"};
    auto argv = argvOf(args);
    if (posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    // Xvfb writes the display number once it accepts clients.
    std::string number;
    char ch = 0;
    while (pid_ > 0 && read(ready[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(ready[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct Measure {
  double cpuPercent = 0, fps = 0, rssMiB = 0;
  double steadyPercent = std::numeric_limits<double>::quiet_NaN();  // between the two samples
  double drawnPercent = std::numeric_limits<double>::quiet_NaN();  // of the window, a frame
  double firstFrame = std::numeric_limits<double>::quiet_NaN();  // a program that does not say
  bool ok = false;
};

// The rasteriser's worker count every program runs with.
std::string rasteriserThreads() {
  if (const char* set = std::getenv("LP_NUM_THREADS"); set != nullptr && *set != '\0') return set;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::to_string(std::min(cores, eng::sdl::kSoftwareRasteriserThreads));
}

// The CPU time, in seconds, the process has used so far, all its threads
// together (those that ended included): utime and stime of /proc/<pid>/stat.
// They count in clock ticks (10 ms): over a steady window of 7.5 s that is
// 0.13 % of a core, too coarse for a screen that costs 2 %.
std::optional<double> cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return std::nullopt;
  // The command name, in parentheses, may hold spaces: the fields start after its last ')'.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // Fields 3 to 13 (state .. cmajflt), then utime and stime.
  for (int i = 3; i <= 13; ++i) fields >> field;
  unsigned long long user = 0, system = 0;
  if (!(fields >> user >> system)) return std::nullopt;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The time each living thread of the process has run, in nanoseconds (the
// first field of /proc/<pid>/task/<tid>/schedstat), by thread id.
std::map<std::string, unsigned long long> threadRunTimes(pid_t pid) {
  std::map<std::string, unsigned long long> times;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "schedstat");
    unsigned long long ns = 0;
    if (in >> ns) times[task.path().filename().string()] = ns;
  }
  return times;
}

// The CPU time used between two samples of threadRunTimes, in seconds; none
// when a thread of the first is gone from the second (what it ran in
// between went with it).
std::optional<double> cpuBetween(const std::map<std::string, unsigned long long>& from,
                                 const std::map<std::string, unsigned long long>& to) {
  if (from.empty()) return std::nullopt;
  unsigned long long ns = 0;
  for (const auto& [thread, later] : to) {
    const auto before = from.find(thread);
    ns += later - (before != from.end() ? std::min(before->second, later) : 0);
  }
  for (const auto& entry : from)
    if (to.count(entry.first) == 0) return std::nullopt;
  return static_cast<double>(ns) / 1e9;
}

// Where the steady window lies in a run of `seconds`: after the lead-in
// (start-up and the first frames settling), before the last half second
// (the run's end, its save and exit). Every program is sampled at the same
// times from its exec.
struct SteadyWindow {
  double from = 0, to = 0;  // seconds after exec
};
SteadyWindow steadyWindow(double seconds) {
  const double leadIn = std::min(2.0, seconds * 0.25);
  return {leadIn, std::max(leadIn, seconds - 0.5)};
}

// Runs one program to its end under the display; its output goes to `log`.
Measure runOne(std::vector<std::string> args, const std::string& display, const fs::path& log, double seconds) {
  std::vector<std::string> env{"DISPLAY=" + display, "LIBGL_ALWAYS_SOFTWARE=1", "LP_NUM_THREADS=" + rasteriserThreads()};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("LIBGL_ALWAYS_SOFTWARE=", 0) != 0 &&
        entry.rfind("WAYLAND_DISPLAY=", 0) != 0 && entry.rfind("LP_NUM_THREADS=", 0) != 0)
      env.push_back(entry);
  }
  auto envp = argvOf(env);
  auto argv = argvOf(args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  Measure m;
  pid_t pid = -1;
  const auto start = Clock::now();
  const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return m;
  // The two steady samples, each with the wall time it was taken at.
  const SteadyWindow window = steadyWindow(seconds);
  // Each thread's run time in nanoseconds where every thread lives through
  // the window; else the process's ticks.
  std::optional<double> cpuFrom, cpuTo;
  std::map<std::string, unsigned long long> threadsFrom, threadsTo;
  Clock::time_point wallFrom, wallTo;
  std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(window.from)));
  cpuFrom = cpuSeconds(pid);
  threadsFrom = threadRunTimes(pid);
  wallFrom = Clock::now();
  std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(window.to)));
  cpuTo = cpuSeconds(pid);
  threadsTo = threadRunTimes(pid);
  wallTo = Clock::now();
  const std::optional<double> fine = cpuBetween(threadsFrom, threadsTo);
  const std::optional<double> steadyCpu = fine ? fine : cpuFrom && cpuTo ? std::optional(*cpuTo - *cpuFrom) : std::nullopt;
  if (steadyCpu && wallTo > wallFrom)
    m.steadyPercent = 100 * *steadyCpu / std::chrono::duration<double>(wallTo - wallFrom).count();
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
  m.cpuPercent = 100 * cpu / wall;
  m.rssMiB = usage.ru_maxrss / 1024.0;
  // "<n> frames in <t> s (<f> fps)" and "... at <m> s of the steady clock".
  std::ifstream in(log);
  const double startedAt = std::chrono::duration<double>(start.time_since_epoch()).count();
  for (std::string line; std::getline(in, line);) {
    if (const auto at = line.find(" fps)"); at != std::string::npos) {
      const auto open = line.rfind('(', at);
      if (open != std::string::npos) m.fps = std::atof(line.c_str() + open + 1);
    }
    if (const auto at = line.find(" % of their pixels drawn"); at != std::string::npos) {
      const auto space = line.rfind(' ', at - 1);
      m.drawnPercent = std::atof(line.c_str() + space + 1);
    }
    if (const auto at = line.find(" s of the steady clock"); at != std::string::npos) {
      const auto space = line.rfind(' ', at - 1);
      m.firstFrame = std::atof(line.c_str() + space + 1) - startedAt;
    }
  }
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && m.fps > 0;
  return m;
}

// A share of the window as "51.8" (or "51.8 %"), or "-" from a program
// that does not say what it draws.
std::string shareOrDash(double percent, bool withSign) {
  if (std::isnan(percent)) return "-";
  char text[32];
  std::snprintf(text, sizeof text, withSign ? "%.1f %%" : "%.1f", percent);
  return text;
}

double median(std::vector<double> v) {
  std::erase_if(v, [](double x) { return std::isnan(x); });
  if (v.empty()) return std::numeric_limits<double>::quiet_NaN();
  std::sort(v.begin(), v.end());
  return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::vector<std::string> gameOptions(argv + std::min(argc, 3), argv + argc);
  const auto xvfb = onPath("Xvfb");
  if (!xvfb) {
    std::printf("window_cost: skipped: no Xvfb on this machine (Debian package xvfb)\n");
    return 0;
  }
  VirtualDisplay display(*xvfb);
  if (display.name().empty()) {
    std::printf("window_cost: skipped: Xvfb did not start\n");
    return 0;
  }
  const char* otherGame = std::getenv("SWING_GAME");
  const std::string game = otherGame != nullptr && *otherGame != '\0' ? otherGame : SWING_GAME_BIN;
  const std::string secondsText = std::to_string(seconds);
  kit::TempFolder scratch("window_cost");

  struct Subject {
    std::string name;
    std::vector<std::string> args;
  };
  std::vector<Subject> subjects{{"floor", {FLOOR_GAUGE_BIN, secondsText}},
                                {"equal damage", {EQUAL_DAMAGE_BIN, secondsText}},
                                {"game scene", {game, "--scene", "1", "--autoplay", "--seconds", secondsText}},
                                {"game, idle", {game, "--scene", "1", "--seconds", secondsText}},
                                {"home screen", {game, "--seconds", secondsText}}};
  const auto isGame = [](const Subject& s) { return s.args[0] != FLOOR_GAUGE_BIN && s.args[0] != EQUAL_DAMAGE_BIN; };
  if (const char* beside = std::getenv("SWING_GAME_BESIDE"); beside != nullptr && *beside != '\0') {
    std::vector<Subject> paired;
    for (const Subject& s : subjects) {
      paired.push_back(s);
      if (!isGame(s)) continue;
      Subject other{"beside: " + s.name, s.args};
      other.args[0] = beside;
      paired.push_back(std::move(other));
    }
    subjects = std::move(paired);
  }
  // The game's summary line, read from its output, is on the console only with --log.
  for (Subject& s : subjects)
    if (isGame(s)) {
      s.args.push_back("--log");
      s.args.insert(s.args.end(), gameOptions.begin(), gameOptions.end());
    }

  std::map<std::string, std::vector<Measure>> runs;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < subjects.size(); ++i) {
      const Subject& s = subjects[i];
      std::vector<std::string> args = s.args;
      // Every run of the game starts on a fresh save, as a first start does.
      const fs::path save = scratch.path() / ("save-" + std::to_string(round) + "-" + std::to_string(i));
      // --log: the game's summary lines (frames, fps, first frame) go to its
      // log file only, unless asked for on the terminal too.
      if (isGame(s)) args.insert(args.end(), {"--save-dir", save.string(), "--log"});
      const fs::path log = scratch.path() / "run.log";
      const Measure m = runOne(args, display.name(), log, seconds);
      if (!m.ok) {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        std::fprintf(stderr, "window_cost: %s failed; its output:\n%s\n", s.name.c_str(), text.str().c_str());
        return 1;
      }
      std::printf(
          "round %d  %-20s cpu whole run %5.1f %%  steady %5.1f %%  %5.1f fps  drawn %7s  first frame %.3f s  "
          "rss %6.1f MiB\n",
          round + 1, s.name.c_str(), m.cpuPercent, m.steadyPercent, m.fps, shareOrDash(m.drawnPercent, true).c_str(),
          m.firstFrame, m.rssMiB);
      std::fflush(stdout);
      runs[s.name].push_back(m);
    }
  }

  const auto medianOf = [&](const std::string& name, double Measure::*field) {
    std::vector<double> v;
    for (const Measure& m : runs[name]) v.push_back(m.*field);
    return median(v);
  };
  std::string optionsText;
  for (const std::string& o : gameOptions) optionsText += " " + o;
  std::printf("\nmedians of %d rounds of %.0f s under %s, LP_NUM_THREADS=%s for every program%s%s\n", rounds, seconds,
              display.name().c_str(), rasteriserThreads().c_str(), gameOptions.empty() ? "" : ", game options:",
              optionsText.c_str());
  const SteadyWindow window = steadyWindow(seconds);
  std::printf("whole run: CPU from exec to exit, start-up included; steady: CPU from %.1f s to %.1f s after exec\n",
              window.from, window.to);
  std::printf("%-20s %8s %7s %9s %9s %7s %9s %8s %8s %12s %9s %8s %8s\n", "", "whole %", "x floor", "x equal",
              "steady %", "x floor", "x equal", "fps", "drawn %", "first frame", "- floor", "rss MiB", "x floor");
  const double floorCpu = medianOf("floor", &Measure::cpuPercent);
  const double equalCpu = medianOf("equal damage", &Measure::cpuPercent);
  const double floorSteady = medianOf("floor", &Measure::steadyPercent);
  const double equalSteady = medianOf("equal damage", &Measure::steadyPercent);
  const double floorFirst = medianOf("floor", &Measure::firstFrame);
  const double floorRss = medianOf("floor", &Measure::rssMiB);
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : std::numeric_limits<double>::quiet_NaN(); };
  for (const Subject& s : subjects) {
    const double cpu = medianOf(s.name, &Measure::cpuPercent), first = medianOf(s.name, &Measure::firstFrame);
    const double steady = medianOf(s.name, &Measure::steadyPercent);
    const double rss = medianOf(s.name, &Measure::rssMiB);
    std::printf("%-20s %8.1f %7.2f %9.2f %9.1f %7.2f %9.2f %8.1f %8s %10.3f s %+8.3f s %8.1f %8.2f\n",
                s.name.c_str(), cpu, ratio(cpu, floorCpu), ratio(cpu, equalCpu), steady, ratio(steady, floorSteady),
                ratio(steady, equalSteady), medianOf(s.name, &Measure::fps),
                shareOrDash(medianOf(s.name, &Measure::drawnPercent), false).c_str(), first, first - floorFirst, rss,
                ratio(rss, floorRss));
  }
  return 0;
}
