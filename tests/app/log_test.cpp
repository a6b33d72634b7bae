// The platform log as a player who starts the game from a terminal meets
// it: ordinary play prints nothing there, every line goes to the log file
// beside the save (the run before's kept), --log prints the whole log, and
// the lines about the player's own save reach the terminal regardless. The
// file has a bound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/log_file.h"
#include "tests/kit/game_harness.h"

namespace {

namespace fs = std::filesystem;
using app::LogFile;
using kit::runGame;
using kit::TempFolder;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The log's lines on the terminal: "[info] ..." or "[error] ...".
std::vector<std::string> logLinesIn(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[info] ", 0) == 0 || line.rfind("[error] ", 0) == 0) lines.push_back(line);
  return lines;
}

// A minute of play with ads: the paid banner and the error-level ad lines of
// ordinary play go to the file only, unless --log.
TEST(PlatformLog, OrdinaryPlayWritesTheFileBesideTheSaveAndNothingOnTheTerminal) {
  TempFolder dir;
  const fs::path save = dir.path() / "save";
  const std::vector<std::string> play{"--headless", "--scene", "1", "--autoplay", "--seconds", "60", "--save-dir",
                                      save.string()};
  const auto quiet = runGame(play);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(logLinesIn(quiet.err), std::vector<std::string>{}) << quiet.err;
  const std::string first = readFile(save / LogFile::kName);
  EXPECT_NE(first.find("[info] Banner view paid 1200 USD."), std::string::npos) << first;
  EXPECT_NE(first.find("[info] Loading the interstitial ad."), std::string::npos) << first;

  std::vector<std::string> loud = play;
  loud.push_back("--log");
  const auto all = runGame(loud);
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_NE(all.err.find("[info] Banner view paid 1200 USD."), std::string::npos) << all.err;
  EXPECT_EQ(readFile(save / LogFile::kLastRunName), first) << "the run before's log is kept whole";
  const std::string second = readFile(save / LogFile::kName);
  for (const std::string& line : logLinesIn(all.err))
    EXPECT_NE(second.find(line), std::string::npos) << "on the terminal but not in the file: " << line;
}

// Lines about the player's own save are shown on the terminal without --log,
// and nothing else of the log is.
TEST(PlatformLog, LinesAboutTheSaveReachTheTerminal) {
  struct Case {
    const char* name;
    bool damagedSave;
    bool secondCopy;
    const char* shown;
  };
  const Case cases[] = {
      {"a damaged save", true, false, "[error] prefs: "},
      {"a second copy on the same save", false, true, "another copy of the game is using this save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const fs::path save = dir.path() / "save";
    fs::create_directories(save);
    if (c.damagedSave) std::ofstream(save / "prefs.sqlite3") << "this is not a save, it is a shopping list\n";
    // The running copy: its save lock and its log file held open and locked.
    int heldLock = -1, heldLog = -1;
    if (c.secondCopy) {
      std::ofstream(save / LogFile::kName) << "the running copy's line\n";
      heldLock = ::open((save / "prefs.sqlite3.lock").c_str(), O_RDWR | O_CREAT, 0644);
      heldLog = ::open((save / LogFile::kName).c_str(), O_RDWR);
      ASSERT_EQ(::flock(heldLock, LOCK_EX | LOCK_NB), 0);
      ASSERT_EQ(::flock(heldLog, LOCK_EX | LOCK_NB), 0);
    }
    const auto r = runGame({"--headless", "--scene", "1", "--autoplay", "--seconds", "20", "--save-dir", save.string()});
    if (heldLock >= 0) ::close(heldLock);
    if (heldLog >= 0) ::close(heldLog);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> shown = logLinesIn(r.err);
    ASSERT_FALSE(shown.empty()) << r.err;
    bool found = false;
    for (const std::string& line : shown) {
      EXPECT_NE(line.find("prefs: "), std::string::npos) << "not about the save: " << line;
      found = found || line.find(c.shown) != std::string::npos;
    }
    EXPECT_TRUE(found) << r.err;
    const std::string file = readFile(save / LogFile::kName);
    EXPECT_NE(file.find("Banner view loaded an ad"), std::string::npos) << "the rest is in the file";
    if (c.secondCopy) {
      EXPECT_EQ(file.rfind("the running copy's line\n", 0), 0u) << "the running copy's log is not put aside";
      EXPECT_FALSE(fs::exists(save / LogFile::kLastRunName));
    }
  }
}

TEST(LogFile, ARunsFileStopsAtItsBoundAndTheNextRunKeepsItAside) {
  TempFolder dir;
  const eng::LogLine line{eng::LogLevel::Info, std::string(200, 'x')};
  {
    auto file = LogFile::open(dir.path());
    ASSERT_TRUE(file) << file.error().text();
    for (std::uintmax_t i = 0; i < 3 * LogFile::kMaxBytes / 200; ++i) (*file)->write(line);
  }
  const std::string full = readFile(dir.path() / LogFile::kName);
  EXPECT_LE(full.size(), LogFile::kMaxBytes + 200);
  EXPECT_GT(full.size(), LogFile::kMaxBytes - 400);
  EXPECT_NE(full.find("reached its bound"), std::string::npos);

  {
    auto next = LogFile::open(dir.path());
    ASSERT_TRUE(next);
    (*next)->write({eng::LogLevel::Error, "the next run"});
  }
  EXPECT_EQ(readFile(dir.path() / LogFile::kLastRunName), full);
  const std::string now = readFile(dir.path() / LogFile::kName);
  EXPECT_LT(now.size(), 200u);
  EXPECT_NE(now.find("[error] the next run"), std::string::npos);
}

}  // namespace
