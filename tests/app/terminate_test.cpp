// The game's process ended from outside (a logout, `kill`): the save is
// flushed and closed, and the process ends as on a closed window.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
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

// SIGTERM (a logout, `kill`) ends the run like a closed window: exit 0 and
// every value the game held is in the save.
TEST(SaveOnTerminate, SigtermFlushesTheSaveAndExitsCleanly) {
  TempDir tmp;
  const fs::path out = tmp.path() / "out.json";
  const pid_t game = startGame(tmp.save(), out);
  ASSERT_GT(game, 0);
  for (int i = 0; i < 400 && storedInts(tmp.saveFile()).count("LevelAkvar") == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(game, SIGTERM);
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

}  // namespace
}  // namespace eng
