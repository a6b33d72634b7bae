// The game's process ended from outside (a logout, `kill`): the save is
// flushed and closed, and the process ends as on a closed window.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/kit/game_harness.h"
#include "tests/kit/prefs_support.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using kit::readFile;
using kit::storedInts;
using kit::TempDir;

// The game binary playing on `saveDir`, its stdout in `out`.
pid_t startGame(const fs::path& saveDir, const fs::path& out) {
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    execl(SWING_APP_BIN, SWING_APP_BIN, "--headless", "--autoplay", "0.9", "--seconds", "100000",
          "--quiet", "--dump-state", "--save-dir", saveDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// SIGTERM (a logout, `kill`) and SIGINT (Ctrl-C in the terminal) end the
// run like a closed window: exit 0 and every value the game held is in the save.
class SaveOnTerminate : public ::testing::TestWithParam<int> {};

TEST_P(SaveOnTerminate, FlushesTheSaveAndExitsCleanly) {
  TempDir tmp;
  const fs::path out = tmp.path() / "out.json";
  const pid_t game = startGame(tmp.save(), out);
  ASSERT_GT(game, 0);
  for (int i = 0; i < 400 && storedInts(tmp.saveFile()).count("LevelAkvar") == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(game, GetParam());
  int status = 0;
  waitpid(game, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // (Checked first: a reader opening the file afterwards makes a new WAL.)
  EXPECT_FALSE(fs::exists(tmp.save() / "prefs.sqlite3-wal")) << "the save was not closed";
  const nlohmann::json state = nlohmann::json::parse(readFile(out));
  const auto stored = storedInts(tmp.saveFile());
  for (const char* key : {"Level", "CharacterLevel", "1"}) {
    ASSERT_TRUE(stored.count(key)) << key;
    EXPECT_EQ(stored.at(key), state["prefs"][key]["value"].get<int>()) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, SaveOnTerminate, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "Sigterm" : "Sigint");
                         });

// Whether `pid` has its own handler for `signal` yet (the game installs it first thing).
bool catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// A quit asked for while a very large scene is still being read is heard
// then: the load stops, says so, and the process ends cleanly, rather than
// after reading and building every object.
TEST(QuitDuringLoad, SigtermStopsALongContentLoad) {
  TempDir tmp;
  const fs::path content = tmp.path() / "content";
  fs::copy(std::string(SWING_TEST_DATA) + "/demo", content, fs::copy_options::recursive);
  {
    std::ofstream big(content / "scenes" / "big.json");
    big << R"({"scene": "big", "index": 5, "objects": [)";
    for (int i = 0; i < 2'000'000; ++i) big << (i ? "," : "") << R"({"name": "O)" << i << R"("})";
    big << "]}";
  }
  const fs::path err = tmp.path() / "err.txt";
  const pid_t game = fork();
  if (game == 0) {
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    execl(SWING_APP_BIN, SWING_APP_BIN, "--headless", "--frames", "1", "--content-dir", content.c_str(), "--save-dir",
          tmp.save().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(game, 0);
  for (int i = 0; i < 5000 && !catches(game, SIGTERM); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  kill(game, SIGTERM);
  int status = 0;
  waitpid(game, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(readFile(err).find("big.json: not read: the game was asked to quit"), std::string::npos) << readFile(err);
}

}  // namespace
}  // namespace eng
