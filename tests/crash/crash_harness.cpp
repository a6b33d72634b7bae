// Crash harness: plays the real game on one save that accumulates across
// runs, kills it with SIGKILL at random instants, and after every kill checks
// that the save still makes sense:
//   - SQLite's integrity check passes;
//   - every known key has its type;
//   - exactly one level key holds 1 (current), and it is the one of "Level";
//   - "CharacterLevel" follows "Level" (wins only: 1..30 in a cycle);
//   - the level never goes back and the coins never go down without a
//     purchase (a background owned more);
//   - nothing seen committed just before the kill is gone after it.
//
//   crash_harness --app PATH [--kills N] [--seed S] [--windowed] [--keep DIR]
//
// --windowed runs every other kill in a window on a private Xvfb display
// (when Xvfb is installed). Exits 0 when no invariant was ever broken.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/kit/x_display.h"

namespace {

namespace fs = std::filesystem;

// One row of the prefs table. readSave fills number from ivalue and text from svalue whatever the
// type is, so type has to be checked before either is trusted to mean something.
struct Row {
  int type = -1;  // 0 int, 1 float (bit pattern in ivalue), 2 string
  std::int64_t number = 0;
  std::string text;
};

// The save as readSave found it at one instant. A missing or unopenable file leaves readable false
// and rows empty; a sound database without its table is readable with no rows.
struct Snapshot {
  bool readable = false;
  std::string integrity;
  std::map<std::string, Row> rows;

  bool has(const std::string& key) const { return rows.count(key) != 0; }
  // A missing key reads as 0 and the type is not checked, so callers that must tell 0 from absent
  // ask has() first.
  std::int64_t intOf(const std::string& key) const {
    const auto it = rows.find(key);
    return it == rows.end() ? 0 : it->second.number;
  }
  // Reinterprets the low 32 bits of ivalue instead of converting the number: 1065353216 is
  // 0x3F800000, which is 1.0f. A missing key or another type gives 0.
  float floatOf(const std::string& key) const {
    const auto it = rows.find(key);
    if (it == rows.end() || it->second.type != 1) return 0.0f;
    return std::bit_cast<float>(static_cast<std::uint32_t>(it->second.number));
  }
  int owned() const {
    int count = 0;
    // rfind started at position 0 can match only at the very beginning, so this is a prefix test;
    // the bool adds 0 or 1.
    for (const auto& [key, row] : rows) count += key.rfind("Theme-", 0) == 0 && row.text == "isa";
    return count;
  }
};

Snapshot readSave(const fs::path& file) {
  Snapshot snap;
  // A game killed before it made its save file has saved nothing yet; a save
  // that goes missing after progress is caught by checkNotBack.
  if (!fs::exists(file)) {
    snap.readable = true;
    return snap;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return snap;
  }
  sqlite3_busy_timeout(db, 2000);
  // A save read while its game runs can be locked for a moment, longest while
  // the game makes it (the switch to write-ahead logging takes it whole): on
  // a loaded machine that outlasts the busy timeout, so a locked read is
  // asked again rather than counted as damage.
  for (int attempt = 0; attempt < 10; ++attempt) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
      snap.integrity = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    } else {
      snap.integrity = std::string("(no answer: ") + sqlite3_errmsg(db) + ")";
    }
    sqlite3_finalize(check);
    if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) break;
  }
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, ivalue, svalue FROM prefs", -1, &select,
                         nullptr) == SQLITE_OK) {
    snap.readable = true;
    while (sqlite3_step(select) == SQLITE_ROW) {
      Row row;
      row.type = sqlite3_column_int(select, 1);
      row.number = sqlite3_column_int64(select, 2);
      if (const auto* text = sqlite3_column_text(select, 3)) {
        row.text = reinterpret_cast<const char*>(text);
      }
      snap.rows[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] = row;
    }
  } else if (snap.integrity == "ok") {
    snap.readable = true;  // no table yet: nothing committed
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return snap;
}

// Digits only, with no leading zero: "7" and "30" pass, "0" and "07" do not. The empty test is
// needed because an empty key has no non-digit either.
bool isLevelKey(const std::string& key) {
  return !key.empty() && key[0] != '0' &&
         key.find_first_not_of("0123456789") == std::string::npos;
}

// Uses the type codes of Row. Level numbers and "Theme-" keys are open families, so they are
// matched by pattern after the table; -1 marks an unknown key, which checkAlone accepts with any
// type.
int expectedType(const std::string& key) {
  static const std::map<std::string, int> types = {
      {"LevelAkvar", 2}, {"Level", 0},         {"CharacterLevel", 0},   {"FillLevelUi", 1},
      {"Coin", 1},       {"Soundoikopkopopl", 0}, {"Musicjgfjfjjk", 0}, {"Vibrationlkdsdkl", 0},
      {"WinFirstCount", 1}, {"WinFirstNow", 1}, {"handfinger", 2},      {"adsRty", 0},
      {"TimerDouble", 1}, {"BackgroundNo", 2},  {"OnFirstBg", 2},       {"BuyValue", 0},
      {"TempBg", 2}};
  if (const auto it = types.find(key); it != types.end()) return it->second;
  if (isLevelKey(key)) return 0;
  if (key.rfind("Theme-", 0) == 0) return 2;
  return -1;
}

// Prints and counts broken invariants without stopping the run, so one bad save does not hide
// later ones. The count decides the exit status of main.
class Checker {
 public:
  int violations() const { return violations_; }

  // The save on its own.
  void checkAlone(const Snapshot& s, int kill) {
    if (!s.readable) return fail(kill, "the save cannot be read");
    if (s.integrity != "ok") fail(kill, "integrity check: " + s.integrity);
    // This marker separates a save from before the first commit from a real one. Without it there
    // may be no rows at all, so a half-written first start shows up here.
    if (!s.has("LevelAkvar")) {
      if (!s.rows.empty()) fail(kill, "keys without the first-start marker");
      return;  // nothing committed yet
    }
    for (const auto& [key, row] : s.rows) {
      const int want = expectedType(key);
      if (want >= 0 && row.type != want) {
        fail(kill, "key \"" + key + "\" has type " + std::to_string(row.type));
      }
    }
    const std::int64_t level = s.intOf("Level");
    int current = 0;
    std::string currentKey;
    for (const auto& [key, row] : s.rows) {
      if (isLevelKey(key) && row.number == 1) {
        ++current;
        currentKey = key;
      }
    }
    // Both halves matter. For Level 31 only key "31" may hold 1: if "30" still holds 1 as well,
    // the count is 2, and if "30" holds it alone, the name is wrong.
    if (current != 1 || currentKey != std::to_string(level)) {
      fail(kill, std::to_string(current) + " current level keys (last \"" + currentKey +
                     "\") for Level " + std::to_string(level));
    }
    const std::int64_t character = s.intOf("CharacterLevel");
    // Level 30 gives 29 % 30 + 1 = 30 and level 31 wraps to 1. The separate level < 1 test is
    // needed because level 0 gives 0, which a missing CharacterLevel would match.
    if (level < 1 || character != (level - 1) % 30 + 1) {
      fail(kill, "CharacterLevel " + std::to_string(character) + " for Level " +
                     std::to_string(level));
    }
  }

  // `later` must hold everything `earlier` held, or moved on from it.
  void checkNotBack(const Snapshot& earlier, const Snapshot& later, int kill, const char* what) {
    // An earlier snapshot that was unreadable or empty promised nothing, so there is nothing to
    // lose.
    if (!earlier.has("LevelAkvar")) return;
    if (!later.has("LevelAkvar")) return fail(kill, std::string(what) + ": the save went back to empty");
    if (later.intOf("Level") < earlier.intOf("Level")) {
      fail(kill, std::string(what) + ": level " + std::to_string(earlier.intOf("Level")) + " -> " +
                     std::to_string(later.intOf("Level")));
    }
    // Coins going from 500 to 200 pass if the owned count rose from 2 to 3, and fail if it stayed
    // at 2.
    if (later.floatOf("Coin") < earlier.floatOf("Coin") && later.owned() <= earlier.owned()) {
      fail(kill, std::string(what) + ": coins " + std::to_string(earlier.floatOf("Coin")) +
                     " -> " + std::to_string(later.floatOf("Coin")) + " without a purchase");
    }
  }

 private:
  void fail(int kill, const std::string& why) {
    ++violations_;
    std::fprintf(stderr, "crash_harness: kill %d: %s\n", kill, why.c_str());
  }
  int violations_ = 0;
};


// Returns in the parent only, with the child's pid or -1 when fork fails; the child either becomes
// the game or exits.
pid_t startGame(const std::string& app, const fs::path& saveDir, std::uint64_t seed,
                const std::string& display) {
  const pid_t child = fork();
  if (child != 0) return child;
  const int devnull = ::open("/dev/null", O_RDWR);
  dup2(devnull, 0);
  dup2(devnull, 1);
  dup2(devnull, 2);
  const std::string seedText = std::to_string(seed);
  if (display.empty()) {
    // The huge --seconds value keeps a headless run from ending by itself before the kill.
    execl(app.c_str(), app.c_str(), "--headless", "--autoplay", "0.8", "--seconds", "10000000",
          "--quiet", "--seed", seedText.c_str(), "--save-dir", saveDir.c_str(),
          static_cast<char*>(nullptr));
  } else {
    // Set after the fork, so only the game sees these values. SDL's dummy driver needs no sound
    // device.
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(app.c_str(), app.c_str(), "--autoplay", "0.8", "--quiet", "--seed", seedText.c_str(),
          "--save-dir", saveDir.c_str(), static_cast<char*>(nullptr));
  }
  // Reached only if execl failed. _exit skips the exit handlers and stdio buffers copied from the
  // harness; main then reports an exit with 127.
  _exit(127);
}

int usage() {
  std::fprintf(stderr,
               "usage: crash_harness --app PATH [--kills N] [--seed S] [--windowed] [--keep DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string app;
  int kills = 50;
  std::uint64_t seed = 1;
  bool windowed = false;
  std::string keep;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option lacking its value matches no branch and ends in usage().
    const bool hasValue = i + 1 < argc;
    if (arg == "--app" && hasValue) {
      app = argv[++i];
    } else if (arg == "--kills" && hasValue) {
      kills = std::atoi(argv[++i]);
    } else if (arg == "--seed" && hasValue) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--keep" && hasValue) {
      keep = argv[++i];
    } else if (arg == "--windowed") {
      windowed = true;
    } else {
      return usage();
    }
  }
  // atoi turns a non-number into 0, so "--kills abc" is refused here too.
  if (app.empty() || kills <= 0) return usage();

  fs::path saveDir;
  if (keep.empty()) {
    // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
    // real folder name.
    std::string pattern = (fs::temp_directory_path() / "crash_harness-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("crash_harness: mkdtemp");
      return 2;
    }
    saveDir = pattern;
  } else {
    saveDir = keep;
    fs::create_directories(saveDir);
  }
  const fs::path file = saveDir / "prefs.sqlite3";

  kit::XDisplay display;
  const bool haveDisplay = windowed && display.start();
  if (windowed && !haveDisplay) {
    std::fprintf(stderr, "crash_harness: no Xvfb here; every run is headless\n");
  }

  std::mt19937_64 random(seed);
  // Most kills land while the game plays; some early, in its start-up.
  std::uniform_int_distribution<int> delayMs(20, 900);
  Checker checker;
  // With --keep this may be the save of an earlier invocation, so the first run is held to it as
  // well.
  Snapshot previous = readSave(file);
  int windowedRuns = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int kill = 1; kill <= kills; ++kill) {
    const bool inWindow = haveDisplay && kill % 2 == 0;
    windowedRuns += inWindow;
    const pid_t game = startGame(app, saveDir, seed + static_cast<std::uint64_t>(kill),
                                 inWindow ? display.name() : std::string());
    if (game < 0) {
      std::perror("crash_harness: fork");
      return 2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random) * (inWindow ? 3 : 1)));
    // Whatever is read here was already committed and must survive. The game may commit more
    // before the signal lands, so the next snapshot may be ahead of this one but not behind.
    const Snapshot beforeKill = readSave(file);
    ::kill(game, SIGKILL);
    int status = 0;
    // Waits until the process is really gone, so that nothing writes during the next read, and
    // leaves no zombie.
    waitpid(game, &status, 0);
    // An exit before the signal is reported but not counted as a violation; the save is checked
    // all the same.
    if (WIFEXITED(status)) {
      std::fprintf(stderr, "crash_harness: kill %d: the game ended by itself with %d\n", kill,
                   WEXITSTATUS(status));
    }
    const Snapshot afterKill = readSave(file);
    checker.checkAlone(afterKill, kill);
    checker.checkNotBack(previous, beforeKill, kill, "while running");
    checker.checkNotBack(beforeKill, afterKill, kill, "across the kill");
    previous = afterKill;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf(
      "crash_harness: %d kills (%d windowed) in %.1f s; final level %lld, coins %.1f; "
      "%d violations\n",
      kills, windowedRuns, seconds, static_cast<long long>(previous.intOf("Level")),
      static_cast<double>(previous.floatOf("Coin")), checker.violations());
  if (keep.empty()) {
    // The error_code overload keeps a failed clean-up from throwing and hiding the result. A
    // --keep folder is left in place.
    std::error_code ec;
    fs::remove_all(saveDir, ec);
  }
  return checker.violations() == 0 ? 0 : 1;
}
