// Paths on the command line and in the content that are no plain file the
// game can use: a FIFO (which would block an open until a writer came), a
// device (/dev/zero never ends), a folder, a file far past any sensible size,
// a file nobody may read, a folder that is not there. Each one run by the
// real binary: never a hang, never a crash; an option's path is one line on
// stderr and exit code 2, a content file is reported and the game starts on
// the rest.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/kit/game_harness.h"
#include "tests/kit/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using kit::runGame;
using kit::TempFolder;

const std::string kDemo = std::string(SWING_TEST_DATA) + "/demo";

// The odd files every case draws from.
struct OddFiles {
  TempFolder dir;
  std::string fifo = (dir.path() / "fifo").string();
  std::string folder = (dir.path() / "folder").string();
  std::string huge = (dir.path() / "huge.json").string();  // 100 MB of one line, sparse on disk
  std::string missing = (dir.path() / "none" / "x").string();
  std::string emptyContent = (dir.path() / "empty_content").string();  // scenes/ with no scene in it

  OddFiles() {
    EXPECT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(folder);
    fs::create_directories(fs::path(emptyContent) / "scenes");
    std::ofstream(huge) << "wait 1";
    fs::resize_file(huge, 100'000'000);
  }
  std::string write(const std::string& name, const std::string& text) const {
    const std::string path = (dir.path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

void expectOneLineUsageError(const kit::ProcessResult& r, const std::string& says) {
  ASSERT_FALSE(r.hung) << "blocked";
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 400);
  EXPECT_NE(r.err.find(says), std::string::npos) << r.err.substr(0, 400);
}

TEST(BadInput, AnOptionNamingNoUsableFileIsOneLineAndExitCodeTwo) {
  const OddFiles odd;
  const std::string longValue = odd.write("long.json", R"({"rewarded": {"fill": ")" + std::string(1'000'000, 'x') + "\"}}");
  const std::string newline = odd.write("newline.json", "{\"rewarded\": {\"fill\": \"a\\nb\"}}");
  const std::string newlineKey = odd.write("newline_key.json", "{\"rewarded\\nfill\": 1}");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--script", "/dev/zero"}, "--script \"/dev/zero\": not a regular file (a device)"},
      {{"--script", "/dev/urandom"}, "not a regular file (a device)"},
      {{"--script", odd.fifo}, "not a regular file (a FIFO)"},
      {{"--script", odd.folder}, "not a regular file (a folder)"},
      {{"--script", odd.huge}, "too large: 100000000 bytes, at most 8 MiB"},
      {{"--script", odd.missing}, "cannot open it: No such file or directory"},
      {{"--ads", "/dev/zero"}, "--ads: \"/dev/zero\": not a regular file"},
      {{"--ads", "/dev/urandom"}, "not a regular file"},
      {{"--ads", odd.fifo}, "not a regular file"},
      {{"--ads", odd.folder + "/"}, "not a regular file"},
      {{"--ads", odd.huge}, "too large: 100000000 bytes"},
      {{"--ads", longValue}, "got 'xxxxxxxx"},
      {{"--ads", newline}, "got 'a\\x0ab'"},
      {{"--ads", newlineKey}, "\"rewarded\\x0afill\": no such knob"},
      {{"--screenshot", odd.fifo}, "--screenshot \"" + odd.fifo + "\": not a regular file (a FIFO)"},
      {{"--screenshot", odd.folder}, "not a regular file (a folder)"},
      {{"--screenshot", odd.missing}, "cannot be written: its folder: No such file or directory"},
      {{"--record-audio", odd.fifo}, "--record-audio \"" + odd.fifo + "\": not a regular file (a FIFO)"},
      {{"--record-audio", odd.folder}, "not a regular file (a folder)"},
      {{"--record-audio", odd.missing}, "cannot be written: its folder: No such file or directory"},
      {{"--content-dir", odd.missing}, "--content-dir \"" + odd.missing + "\": expected a folder of scenes/"},
      {{"--content-dir", odd.huge}, "not a folder"},
      {{"--content-dir", odd.folder}, "it has no scenes/"},
      {{"--content-dir", odd.emptyContent}, "its scenes/ has no .json file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1].substr(0, 80));
    std::vector<std::string> args{"--headless", "--quiet", "--frames", "1", "--save-dir", (odd.dir.path() / "s").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    expectOneLineUsageError(runGame(args), c.says);
  }
}

// A script nobody may read is an error, not an empty script played to a
// clean end. (Run as an ordinary user: root reads any file.)
TEST(BadInput, AnUnreadableScriptIsAnError) {
  TempFolder dir;
  const std::string script = (dir.path() / "script.txt").string();
  std::ofstream(script) << "frames 1\n";
  kit::runUnprivileged(dir.path(), [&] {
    ASSERT_EQ(chmod(script.c_str(), 0), 0);
    const auto r = runGame({"--headless", "--quiet", "--content-dir", kDemo, "--save-dir", (dir.path() / "s").string(),
                            "--script", script});
    expectOneLineUsageError(r, "cannot open it: Permission denied");
  });
}

// What a script names is quoted as its lines are: a screenshot into a FIFO
// is refused at its line, a click on a 100 KB path quotes 80 bytes of it.
TEST(BadInput, AScriptCommandNamingNoUsablePathStopsAtItsLine) {
  const OddFiles odd;
  struct Case {
    std::string script;
    std::string says;
  };
  const Case cases[] = {
      {"frames 1\nscreenshot " + odd.fifo + "\n", "line 2: screenshot \"" + odd.fifo + "\": not a regular file (a FIFO)"},
      {"screenshot " + odd.folder + "\n", "line 1: screenshot \"" + odd.folder + "\": not a regular file (a folder)"},
      {"click " + std::string(100'000, 'A') + "\n", "no object at \"AAAA"},
      {"click " + std::string("Canvas/\x1b[2J") + "\n", "no object at \"Canvas/\\x1b[2J\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.substr(0, 80));
    const std::string script = odd.write("script.txt", c.script);
    const auto r = runGame({"--headless", "--quiet", "--content-dir", kDemo, "--save-dir",
                            (odd.dir.path() / "s").string(), "--script", script});
    expectOneLineUsageError(r, c.says);
  }
}

// A scene or resource file that is no plain file, or far too large, is a
// content problem like a broken one: said once with its path, and the game
// starts on what could be read.
TEST(BadInput, AContentFileThatIsNoUsableFileIsReportedAndTheRestPlays) {
  const OddFiles odd;
  struct Case {
    std::string file;  // below the content folder
    std::string kind;  // "fifo", "zero", "urandom", "huge", "folder"
    std::string says;
  };
  const Case cases[] = {
      {"scenes/odd.json", "fifo", "not a regular file (a FIFO)"},
      {"scenes/odd.json", "zero", "not a regular file (a device)"},
      {"resources/odd.json", "urandom", "not a regular file (a device)"},
      {"resources/odd.json", "fifo", "not a regular file (a FIFO)"},
      {"scenes/odd.json", "huge", "too large: 100000000 bytes, at most 64 MiB"},
      {"scenes/odd.json", "folder", "not a regular file (a folder)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " as " + c.kind);
    TempFolder content;
    fs::copy(kDemo, content.path(), fs::copy_options::recursive);
    const fs::path odd_file = content.path() / c.file;
    if (c.kind == "fifo") {
      ASSERT_EQ(mkfifo(odd_file.c_str(), 0644), 0);
    }
    if (c.kind == "zero") fs::create_symlink("/dev/zero", odd_file);
    if (c.kind == "urandom") fs::create_symlink("/dev/urandom", odd_file);
    if (c.kind == "huge") fs::create_symlink(odd.huge, odd_file);
    if (c.kind == "folder") fs::create_directory(odd_file);
    const auto r = runGame({"--headless", "--frames", "2", "--content-dir", content.path().string(), "--save-dir",
                            (content.path() / "s").string()});
    ASSERT_FALSE(r.hung) << "blocked";
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("[error] Content: " + odd_file.string() + ": " + c.says), std::string::npos) << r.err;
  }
}

}  // namespace
