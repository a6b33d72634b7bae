/*
 * Drives the whole game for tests in two ways. GameHarness holds a GameApp inside the test
 * process, feeds it taps, clicks and scripts, and reads its objects, log and recorded audio; the
 * save folder stays the same across restarts. runGame and runProgram instead start a separate
 * process, wait for it under a time limit and hand back its exit code and output. Harness failures
 * are recorded with ADD_FAILURE, which lets the test carry on.
 */
#include "tests/kit/game_harness.h"

#include "engine/backend/headless/recording_audio.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <sstream>
#include <string_view>

#include "app/script.h"
#include "engine/core/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// POSIX leaves it to the program to declare this.
extern char** environ;

namespace kit {

GameHarness::GameHarness(HarnessOptions options) : ownDir_(std::make_unique<TempFolder>()) {
  saveDir_ = ownDir_->path();
  launch(options);
}

GameHarness::GameHarness(HarnessOptions options, std::filesystem::path saveDir) : saveDir_(std::move(saveDir)) {
  launch(options);
}

// The game must end while its save folder still exists, so it is destroyed before any member is.
GameHarness::~GameHarness() { app_.reset(); }

void GameHarness::launch(HarnessOptions options) {
  app::AppOptions o;
  o.headless = true;
  o.quiet = true;
  o.seed = options.seed;
  o.saveDir = saveDir_.string();
  o.scene = options.scene;
  o.offline = options.offline;
  o.autoplay = options.autoplay;
  o.ads = options.ads;
  app_ = std::make_unique<app::GameApp>(o);
  if (const eng::Status started = app_->start(); !started)
    ADD_FAILURE() << "the game did not start: " << started.error().text();
}

void GameHarness::restart(HarnessOptions options) {
  // Assigning the new game alone would build it while the old one still lived on the same folder;
  // the reset first ends the old one.
  app_.reset();
  launch(options);
}

int GameHarness::clipStarts(const std::string& clip) {
  int n = 0;
  if (const eng::RecordingAudio* audio = app_->recordingAudio())
    for (const auto& s : audio->starts()) n += s.clip == clip;
  return n;
}

int GameHarness::logLines(const std::string& text) {
  int n = 0;
  for (const auto& line : app_->log().lines()) n += line.text == text;
  return n;
}

void GameHarness::tap() { frame(eng::FrameInput::tap()); }
void GameHarness::tapAt(float x, float y) { frame(eng::FrameInput::tap(eng::Vec2{x, y})); }

void GameHarness::click(const std::string& path) {
  // The click is sent even after this failure.
  if (find(path) == nullptr) ADD_FAILURE() << "no object at " << path;
  frame(eng::FrameInput::tap(std::nullopt, path));
}

std::string GameHarness::picture(const std::string& path) {
  eng::GameObject* o = find(path);
  const eng::Image* image = o != nullptr ? o->getComponent<eng::Image>() : nullptr;
  if (image == nullptr) ADD_FAILURE() << "no Image at " << path;
  return image != nullptr ? image->picture : "";
}

std::string GameHarness::text(const std::string& path) {
  eng::GameObject* o = find(path);
  const eng::Text* text = o != nullptr ? o->getComponent<eng::Text>() : nullptr;
  if (text == nullptr) ADD_FAILURE() << "no Text at " << path;
  return text != nullptr ? text->text : "";
}

void GameHarness::back() {
  eng::FrameInput in;
  in.backReleased = true;
  frame(std::move(in));
}

void GameHarness::script(const std::string& text) {
  // The whole text is parsed first, so a script with a bad line plays none of its lines.
  const auto parsed = app::parseScript(text);
  if (!parsed) {
    ADD_FAILURE() << parsed.error().text();
    return;
  }
  std::ostringstream out;
  if (const eng::Status played = app_->play(*parsed, out); !played) ADD_FAILURE() << played.error().text();
}

namespace {
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

// Blank lines are skipped, so trailing newlines do no harm. Output that is empty or not JSON gives
// a discarded value, not an exception; callers check is_discarded().
nlohmann::json lastJsonLine(const std::string& out) {
  std::istringstream in(out);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return nlohmann::json::parse(last, nullptr, false);
}

ProcessResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  return runProgram(SWING_APP_BIN, args, env);
}

ProcessResult runProgram(const std::string& binary, const std::vector<std::string>& args,
                         const std::vector<std::string>& env) {
  TempFolder dir;
  const std::string outPath = (dir.path() / "out").string(), errPath = (dir.path() / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Files rather than pipes: a pipe nobody reads until the end could fill up and block the child
  // for good.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

  std::vector<std::string> argStore{binary};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers aim into argStore's strings, so it must not grow or change from here until the
  // spawn. The same holds for envStore and envp below.
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Each NAME=value given takes the place of this process's NAME (a program
  // reads the first of two, so one added after would change nothing).
  const auto given = [&env](std::string_view entry) {
    // "A=1" gives "A"; an entry without '=' counts whole as the name.
    const std::string_view name = entry.substr(0, entry.find('='));
    return std::any_of(env.begin(), env.end(), [name](const std::string& e) {
      return std::string_view(e).substr(0, e.find('=')) == name;
    });
  };
  std::vector<std::string> envStore;
  for (char** e = environ; *e != nullptr; ++e)
    if (!given(*e)) envStore.emplace_back(*e);
  envStore.insert(envStore.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  ProcessResult r;
  pid_t pid = 0;
  // posix_spawn returns an error number, not -1, and does not search PATH.
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    r.err = "could not start " + binary;
    return r;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kHangSeconds);
  // With WNOHANG, 0 means the child is still running; once it has ended, the call reaps it and
  // fills in status.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) {
      r.hung = true;
      kill(pid, SIGKILL);
      // Waits for the killed child to be gone, so no zombie stays behind and status is set for the
      // exit code.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // As shells do: exit code 3 stays 3, while death by SIGKILL (9) gives 137. A hung run that was
  // killed gives 137 too, so check hung to tell them apart.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Read only now, when the child has ended, and before dir goes out of scope.
  r.out = slurp(outPath);
  r.err = slurp(errPath);
  return r;
}

// Works on its own copy, so the caller's value keeps the key. A missing key is fine, but a value
// that is not a JSON object makes erase throw.
nlohmann::json withoutCountdown(nlohmann::json prefs) {
  prefs.erase("TimerDouble");
  return prefs;
}

}  // namespace kit
