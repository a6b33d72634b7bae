// The save under everything a phone or a desktop can do to it: damaged,
// locked, unreadable, read-only with its newest commits out of reach, not a
// file at all, shared by two copies of the game, a full disk. Whatever
// happens, progress on disk is never replaced by older progress, an intact
// save is never moved aside, and memory stays bounded.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/detail_pref_db.h"
#include "engine/prefs/pref_store.h"
#include "tests/kit/prefs_support.h"
#include "tests/kit/unprivileged.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using kit::QuietLog;
using kit::allLines;
using kit::readFile;
using kit::runSql;
using kit::storedInts;
using kit::TempDir;
using kit::writeFile;


// A save made by the game: level `level`, coins `coins`.
void makeSave(const TempDir& tmp, int level, float coins) {
  QuietLog log;
  PrefStore store(log);
  store.open(tmp.save());
  store.setString("LevelAkvar", "Abcd");
  store.setInt("Level", level);
  store.setFloat("Coin", coins);
}

// A save whose main file holds level `oldLevel` and whose WAL holds the
// newer `newLevel`: what a run leaves behind when it dies before the WAL is
// folded back into the file.
void makeSaveWithHotWal(const TempDir& tmp, int oldLevel, int newLevel) {
  makeSave(tmp, oldLevel, 1.0f);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(tmp.saveFile().c_str(), &db), SQLITE_OK);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  const std::string sql = "PRAGMA wal_autocheckpoint = 0; UPDATE prefs SET ivalue = " +
                          std::to_string(newLevel) + " WHERE key = 'Level'";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  fs::remove(tmp.save() / "prefs.sqlite3-shm");
  ASSERT_GT(fs::file_size(tmp.save() / "prefs.sqlite3-wal"), 0u);
}

// Runs `check` as a user without any rights on root's files: as root (CI)
// in a child that drops to "nobody", otherwise right here. True when the
// check held. Only plain checks inside: the child reports by its exit code.
bool asUnprivileged(const TempDir& tmp, const std::function<bool()>& check) {
  if (geteuid() != 0) return check();
  // nobody must reach the folder but not write it or read 0600 files.
  fs::permissions(tmp.path(), fs::perms(0755));
  fs::permissions(tmp.save(), fs::perms(0755));
  const pid_t child = fork();
  if (child == 0) {
    const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
    _exit(dropped && check() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// --- which faults move a save aside -------------------------------------------

TEST(SaveFaults, OnlySqlitesProofOfDamageMovesASaveAside) {
  using prefs_detail::DbFault;
  using prefs_detail::faultOfCode;
  const struct {
    int code;
    DbFault fault;
  } cases[] = {
      {SQLITE_CORRUPT, DbFault::Damaged},      {SQLITE_NOTADB, DbFault::Damaged},
      {SQLITE_CANTOPEN, DbFault::Unavailable}, {SQLITE_PERM, DbFault::Unavailable},
      {SQLITE_IOERR_READ, DbFault::Unavailable}, {SQLITE_IOERR, DbFault::Unavailable},
      {SQLITE_READONLY, DbFault::Unavailable}, {SQLITE_FULL, DbFault::Unavailable},
      {SQLITE_AUTH, DbFault::Unavailable},     {SQLITE_BUSY, DbFault::Busy},
      {SQLITE_LOCKED, DbFault::Busy},          {SQLITE_OK, DbFault::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(faultOfCode(c.code), c.fault) << sqlite3_errstr(c.code);
  }
}

// An intact save this process may not read is somebody's progress: leave it
// where it is, so fixing the permissions brings it back.
TEST(SaveFaults, AnUnreadableSaveIsLeftInPlaceAndNotWritten) {
  TempDir tmp;
  makeSave(tmp, 50, 5000.0f);
  fs::permissions(tmp.saveFile(), fs::perms::none);
  const std::string before = readFile(tmp.saveFile());

  const bool held = asUnprivileged(tmp, [&] {
    QuietLog log;
    PrefStore store(log);
    store.open(tmp.save());
    const bool notSaving = !store.isPersistent();
    store.setInt("Level", 1);
    store.setFloat("Coin", 0.0f);
    store.flush();
    return notSaving && log.errorsWith({"cannot be read ("}) == 2 &&
           log.errorsWith({"playing from memory"}) == 1 &&
           log.errorsWith({"the progress of this run is not saved"}) == 1 &&
           !fs::exists(tmp.save() / "prefs.sqlite3.corrupt-1");
  });
  EXPECT_TRUE(held);
  EXPECT_FALSE(fs::exists(tmp.save() / "prefs.sqlite3.corrupt-1"));
  EXPECT_EQ(readFile(tmp.saveFile()), before);

  fs::permissions(tmp.saveFile(), fs::perms(0644));
  QuietLog log;
  PrefStore store(log);
  store.open(tmp.save());
  EXPECT_EQ(store.getInt("Level"), 50);
  EXPECT_EQ(store.getFloat("Coin"), 5000.0f);
}

// --- never older progress over newer ------------------------------------------

// Another program holds the save (an exclusive SQLite lock) longer than the
// game waits: the game plays on, but what it plays on is not what the file
// holds, so nothing is written, even once the lock is gone.
TEST(SaveStaleness, ASaveLockedPastTheWaitIsNeverWrittenOver) {
  TempDir tmp;
  makeSaveWithHotWal(tmp, 9, 50);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(tmp.saveFile().c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder,
                         "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                         "UPDATE prefs SET ivalue = 51 WHERE key = 'Level'; COMMIT",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  QuietLog log;
  {
    PrefStore store(log);
    store.open(tmp.save());
    EXPECT_FALSE(store.isPersistent());
    EXPECT_NE(store.getInt("Level"), 9) << "the old main file was shown as the save";
    EXPECT_EQ(log.errorsWith({"not saved"}), 1) << allLines(log);
    sqlite3_close(holder);
    store.setInt("Level", 10);
    store.setInt("10", 1);
    store.endFrame();
    store.flush();
  }
  EXPECT_EQ(log.errorsWith({"the progress of this run is not saved"}), 1) << allLines(log);
  EXPECT_EQ(storedInts(tmp.saveFile())["Level"], 51);
  EXPECT_EQ(storedInts(tmp.saveFile()).count("10"), 0u);
}

TEST(SaveStaleness, ALockLetGoWithinTheWaitIsReadWholeAndSaved) {
  TempDir tmp;
  makeSave(tmp, 50, 5000.0f);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(tmp.saveFile().c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
  });
  QuietLog log;
  {
    PrefStore store(log);
    store.open(tmp.save());
    release.join();
    EXPECT_EQ(store.getInt("Level"), 50);
    store.setInt("Level", 51);
    store.flush();
    EXPECT_TRUE(store.isPersistent()) << allLines(log);
  }
  EXPECT_EQ(storedInts(tmp.saveFile())["Level"], 51);
}

// A read-only folder cannot hold the WAL's index, so only the main file can
// be read: an older level. The game says so instead of showing it silently.
TEST(SaveStaleness, AReadOnlySaveWithItsNewestPartInTheWalSaysItShowsOlderProgress) {
  TempDir tmp;
  makeSaveWithHotWal(tmp, 9, 50);
  fs::permissions(tmp.save(), fs::perms(0555));
  const std::string before = readFile(tmp.save() / "prefs.sqlite3-wal");
  const bool held = asUnprivileged(tmp, [&] {
    QuietLog log;
    PrefStore store(log);
    store.open(tmp.save());
    return !store.isPersistent() && store.getInt("Level") == 9 &&
           log.errorsWith({"showing older progress"}) == 1 && log.errorsWith({"-wal"}) == 1;
  });
  EXPECT_TRUE(held);
  fs::permissions(tmp.save(), fs::perms(0755));
  EXPECT_EQ(readFile(tmp.save() / "prefs.sqlite3-wal"), before);
  EXPECT_EQ(storedInts(tmp.saveFile())["Level"], 50);
}

// Two copies of the game on one save would each write their own coins and
// leave two current levels. The second one plays without saving.
TEST(SaveSharing, ASecondCopyOnTheSameSaveDoesNotWrite) {
  TempDir tmp;
  makeSave(tmp, 5, 100.0f);
  QuietLog firstLog, secondLog;
  {
    PrefStore first(firstLog);
    first.open(tmp.save());
    PrefStore second(secondLog);
    second.open(tmp.save());
    EXPECT_TRUE(first.isPersistent());
    EXPECT_FALSE(second.isPersistent());
    EXPECT_EQ(second.getInt("Level"), 5);
    EXPECT_EQ(secondLog.errorsWith({"another copy of the game"}), 1) << allLines(secondLog);
    first.setFloat("Coin", 200.0f);
    second.setFloat("Coin", 110.0f);
    second.setInt("6", 1);
    first.flush();
    second.flush();
  }
  EXPECT_EQ(firstLog.errors(), 0) << allLines(firstLog);
  QuietLog log;
  PrefStore store(log);
  store.open(tmp.save());
  EXPECT_TRUE(store.isPersistent());  // the lock went with the first copy
  EXPECT_EQ(store.getFloat("Coin"), 200.0f);
  EXPECT_FALSE(store.hasKey("6"));
}

// --- the damage table ----------------------------------------------------------

enum class Outcome {
  KeepsProgress,   // reads level 7 and saves
  MovedAside,      // damaged: kept beside as .corrupt-1, fresh save, saving
  FreshAndSaving,  // nothing to read: new save
  NotWritten,      // plays from memory; the thing at the path stays as it was
};

struct Damage {
  const char* name;
  std::function<void(const TempDir&)> make;
  Outcome outcome;
};

class SaveDamage : public testing::TestWithParam<Damage> {};

std::string fingerprint(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  std::string print = std::to_string(static_cast<int>(status.type()));
  if (fs::is_regular_file(status)) print += readFile(path);
  return print;
}

TEST_P(SaveDamage, EndsAsExpected) {
  TempDir tmp;
  fs::create_directories(tmp.save());
  GetParam().make(tmp);
  const std::string before = fingerprint(tmp.saveFile());

  QuietLog log;
  const auto started = std::chrono::steady_clock::now();
  {
    PrefStore store(log);
    store.open(tmp.save());  // must not hang, whatever is at the path
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    const Outcome outcome = GetParam().outcome;
    EXPECT_EQ(store.isPersistent(), outcome != Outcome::NotWritten) << allLines(log);
    EXPECT_EQ(store.getInt("Level"), outcome == Outcome::KeepsProgress ? 7 : 0) << allLines(log);
    EXPECT_EQ(fs::exists(tmp.save() / "prefs.sqlite3.corrupt-1"), outcome == Outcome::MovedAside);
    store.setInt("Level", 2);
    store.flush();
  }
  if (std::string_view(GetParam().name) == "WalOfAnotherSave") {
    EXPECT_TRUE(fs::exists(tmp.save() / "prefs.sqlite3-wal.foreign-1"));
    EXPECT_EQ(log.errorsWith({"does not belong to this save", "moved it aside"}), 1) << allLines(log);
  }
  if (std::string_view(GetParam().name) == "TextThatIsNotUtf8") {
    EXPECT_EQ(log.errorsWith({"\"TempBg\"", "not UTF-8"}), 1) << allLines(log);
  }
  if (GetParam().outcome == Outcome::NotWritten) {
    EXPECT_EQ(fingerprint(tmp.saveFile()), before);
    EXPECT_GE(log.errorsWith({tmp.saveFile().string()}), 1) << allLines(log);
  } else {
    PrefStore store(log);
    store.open(tmp.save());
    EXPECT_EQ(store.getInt("Level"), 2) << allLines(log);
  }
}

void saveAtLevel7(const TempDir& tmp) { makeSave(tmp, 7, 1.0f); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveDamage,
    testing::Values(
        Damage{"ZeroBytes", [](const TempDir& t) { writeFile(t.saveFile(), ""); },
               Outcome::FreshAndSaving},
        Damage{"Truncated",
               [](const TempDir& t) {
                 saveAtLevel7(t);
                 const std::string bytes = readFile(t.saveFile());
                 writeFile(t.saveFile(), bytes.substr(0, 150));
               },
               Outcome::MovedAside},
        Damage{"GarbagePages",
               [](const TempDir& t) { writeFile(t.saveFile(), std::string(8192, '\x5a')); },
               Outcome::MovedAside},
        Damage{"ForeignTable",
               [](const TempDir& t) {
                 runSql(t.saveFile(), "CREATE TABLE prefs(name TEXT, score REAL)");
               },
               Outcome::MovedAside},
        Damage{"WrongTypes",
               [](const TempDir& t) {
                 saveAtLevel7(t);
                 runSql(t.saveFile(),
                        "INSERT INTO prefs(key, type, ivalue) VALUES('Coin', 9, 3);"
                        "INSERT INTO prefs(key, type, svalue) VALUES('WinFirstNow', 0, 'x')");
               },
               Outcome::KeepsProgress},
        Damage{"SchemaFormatInTheHeader",
               [](const TempDir& t) {
                 saveAtLevel7(t);
                 std::string bytes = readFile(t.saveFile());
                 bytes[47] = '\xff';  // "unsupported file format"
                 writeFile(t.saveFile(), bytes);
               },
               Outcome::MovedAside},
        Damage{"TextThatIsNotUtf8",
               [](const TempDir& t) {
                 saveAtLevel7(t);
                 runSql(t.saveFile(),
                        "INSERT INTO prefs(key, type, svalue) VALUES('TempBg', 2, CAST(X'FF54' AS TEXT));"
                        "INSERT INTO prefs(key, type, ivalue) VALUES(CAST(X'C0AF' AS TEXT), 0, 1)");
               },
               Outcome::KeepsProgress},
        Damage{"WalOfAnotherSave",
               [](const TempDir& t) {
                 saveAtLevel7(t);
                 // Another save, smaller, whose newest commits wait in its WAL.
                 TempDir other;
                 makeSave(other, 1, 0.0f);
                 sqlite3* db = nullptr;
                 sqlite3_open(other.saveFile().c_str(), &db);
                 sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                 sqlite3_exec(db,
                              "PRAGMA wal_autocheckpoint = 0; DELETE FROM prefs WHERE key <> 'Level';"
                              "UPDATE prefs SET ivalue = 3 WHERE key = 'Level'",
                              nullptr, nullptr, nullptr);
                 sqlite3_close(db);
                 fs::copy_file(other.save() / "prefs.sqlite3-wal", t.save() / "prefs.sqlite3-wal");
               },
               Outcome::KeepsProgress},
        Damage{"Directory", [](const TempDir& t) { fs::create_directory(t.saveFile()); },
               Outcome::NotWritten},
        Damage{"Fifo", [](const TempDir& t) { mkfifo(t.saveFile().c_str(), 0644); },
               Outcome::NotWritten},
        Damage{"LinkToASave",
               [](const TempDir& t) {
                 TempDir elsewhere;
                 makeSave(elsewhere, 7, 1.0f);
                 fs::rename(elsewhere.saveFile(), t.path() / "real.sqlite3");
                 fs::create_symlink(t.path() / "real.sqlite3", t.saveFile());
               },
               Outcome::KeepsProgress},
        Damage{"LinkToNothing",
               [](const TempDir& t) {
                 fs::create_symlink(t.path() / "gone.sqlite3", t.saveFile());
               },
               Outcome::NotWritten}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Damage anywhere in the header's second half: SQLite either reads the save
// or reports it damaged, and a damaged one is moved aside like any other;
// never is a save left in place that is neither read nor written again.
TEST(SaveDamageInTheHeader, EveryByteFrom32To99EitherReadsOrIsMovedAside) {
  for (int offset = 32; offset < 100; ++offset) {
    TempDir tmp;
    saveAtLevel7(tmp);
    std::string bytes = readFile(tmp.saveFile());
    bytes[static_cast<std::size_t>(offset)] = static_cast<char>(~bytes[static_cast<std::size_t>(offset)]);
    writeFile(tmp.saveFile(), bytes);
    QuietLog log;
    PrefStore store(log);
    store.open(tmp.save());
    const bool movedAside = fs::exists(tmp.save() / "prefs.sqlite3.corrupt-1");
    EXPECT_TRUE(store.isPersistent()) << "byte " << offset << "\n" << allLines(log);
    EXPECT_EQ(store.getInt("Level"), movedAside ? 0 : 7) << "byte " << offset << "\n" << allLines(log);
  }
}

// --- a save out of reach at the start, reached later ------------------------------

// The game starts while its save cannot be reached and plays a fresh game in
// memory. Once the save can be reached, that fresh game must not be written
// over the progress that was there all along; where nothing was there, the
// run is saved as usual.
struct Regained {
  const char* name;
  bool saveThere;                                   // a save at level 50 waits behind the fault
  std::function<void(const TempDir&)> hide;         // before the start
  std::function<void(const TempDir&)> reveal;       // during the run
};

class SaveRegained : public testing::TestWithParam<Regained> {};

void makeSaveAt(const fs::path& to) {
  TempDir elsewhere;
  makeSave(elsewhere, 50, 982.19f);
  fs::copy_file(elsewhere.saveFile(), to);
}

TEST_P(SaveRegained, IsWrittenOnlyIfItHoldsWhatTheRunStartedFrom) {
  const Regained& c = GetParam();
  TempDir tmp;
  fs::create_directories(tmp.save());
  if (c.saveThere && std::string_view(c.name) != "LinkToAFileNotThereYet") makeSave(tmp, 50, 982.19f);
  c.hide(tmp);
  kit::runUnprivileged(tmp.path(), [&] {
    QuietLog log;
    {
      PrefStore store(log);
      store.open(tmp.save());
      EXPECT_FALSE(store.isPersistent()) << allLines(log);
      EXPECT_EQ(store.getInt("Level"), 0) << "nothing could be read";
      // The first-start step of a fresh game, then some play.
      store.setInt("Level", 1);
      store.setInt("1", 1);
      store.setFloat("Coin", 8.38f);
      store.setString("LevelAkvar", "Abcd");
      store.endFrame();
      c.reveal(tmp);
      store.setFloat("Coin", 9.0f);
      store.endFrame();
      store.flush();
      EXPECT_EQ(store.isPersistent(), !c.saveThere) << allLines(log);
      store.setInt("2", 1);
      store.flush();
    }
    const std::map<std::string, std::int64_t> rows = storedInts(tmp.saveFile());
    if (c.saveThere) {
      EXPECT_EQ(rows.at("Level"), 50) << allLines(log);
      EXPECT_EQ(rows.count("2"), 0u);
      EXPECT_EQ(log.errorsWith({"holds progress this run did not start from"}), 1) << allLines(log);
      EXPECT_EQ(log.errorsWith({"this run's progress is not saved"}), 1) << allLines(log);
      EXPECT_EQ(log.errorsWith({"quitting now loses it"}), 0) << "said as if it were saved later\n"
                                                              << allLines(log);
    } else {
      EXPECT_EQ(rows.at("Level"), 1) << allLines(log);
      EXPECT_EQ(rows.at("2"), 1);
    }
  });
  QuietLog log;
  PrefStore store(log);
  store.open(tmp.save());
  EXPECT_EQ(store.getInt("Level"), c.saveThere ? 50 : 1) << allLines(log);
  EXPECT_EQ(store.getFloat("Coin"), c.saveThere ? 982.19f : 9.0f);
}

void lockFolder(const TempDir& t) { fs::permissions(t.save(), fs::perms::none); }
void unlockFolder(const TempDir& t) { fs::permissions(t.save(), fs::perms(0755)); }
void danglingLink(const TempDir& t) { fs::create_symlink(t.path() / "real.sqlite3", t.saveFile()); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveRegained,
    testing::Values(Regained{"FolderWithoutRightsHoldingASave", true, lockFolder, unlockFolder},
                    Regained{"EmptyFolderWithoutRights", false, lockFolder, unlockFolder},
                    Regained{"LinkToAFileNotThereYet", true, danglingLink,
                             [](const TempDir& t) { makeSaveAt(t.path() / "real.sqlite3"); }}),
    [](const testing::TestParamInfo<Regained>& info) { return std::string(info.param.name); });

// --- a full disk ---------------------------------------------------------------

// A small tmpfs, where this process may mount one.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& at) : at_(at) {
    fs::create_directories(at_);
    mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST(SaveFullDisk, PlaysOnAndSavesTheLatestValuesOnceThereIsRoom) {
  TempDir tmp;
  SmallDisk disk(tmp.path() / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs CAP_SYS_ADMIN)";
  const fs::path dir = tmp.path() / "disk" / "save";
  QuietLog log;
  {
    PrefStore store(log);
    store.open(dir);
    store.setInt("Level", 7);
    store.flush();
    ASSERT_TRUE(store.isPersistent());
    // Fill the disk to the last byte.
    {
      std::ofstream filler(tmp.path() / "disk" / "filler", std::ios::binary);
      const std::string block(4096, 'f');
      while (filler.write(block.data(), block.size())) {
      }
    }
    for (int frame = 0; frame < 50; ++frame) {
      store.setString("Big", std::string(64 * 1024, static_cast<char>('a' + frame % 26)));
      store.setInt("Level", 8 + frame);
      store.endFrame();
    }
    store.flush();
    EXPECT_FALSE(store.isPersistent()) << allLines(log);
    EXPECT_EQ(store.getInt("Level"), 57);
    fs::remove(tmp.path() / "disk" / "filler");
    store.flush();
    EXPECT_TRUE(store.isPersistent()) << allLines(log);
  }
  PrefStore store(log);
  store.open(dir);
  EXPECT_EQ(store.getInt("Level"), 57);
}

// A nearly full disk fails and works by turns (each failed commit frees
// the WAL's room, the next one fills it again). The log says it once, and
// once more when saving works again, not a pair per turn.
TEST(SaveFullDisk, FailingAndWorkingByTurnsIsSaidOnceAndOnceWhenItWorks) {
  TempDir tmp;
  SmallDisk disk(tmp.path() / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs CAP_SYS_ADMIN)";
  const fs::path dir = tmp.path() / "disk" / "save";
  const fs::path filler = tmp.path() / "disk" / "filler";
  QuietLog log;
  {
    PrefStore store(log);
    store.open(dir);
    store.setInt("Level", 7);
    store.flush();
    ASSERT_TRUE(store.isPersistent());
    for (int turn = 0; turn < 4; ++turn) {
      {
        std::ofstream fill(filler, std::ios::binary);
        const std::string block(4096, 'f');
        while (fill.write(block.data(), block.size())) {
        }
      }
      store.setString("Big", std::string(24 * 1024, static_cast<char>('a' + turn)));
      store.flush();
      EXPECT_FALSE(store.isPersistent()) << "turn " << turn << "\n" << allLines(log);
      fs::remove(filler);
      store.setInt("Level", 8 + turn);
      store.flush();
      EXPECT_TRUE(store.isPersistent()) << "turn " << turn << "\n" << allLines(log);
    }
  }
  EXPECT_EQ(log.errorsWith({"cannot save"}), 1) << allLines(log);
  int worksAgain = 0;
  for (const LogLine& line : log.lines()) worksAgain += line.text.find("works again") != std::string::npos;
  EXPECT_EQ(worksAgain, 1) << allLines(log);
  EXPECT_NE(log.lines().back().text.find("works again"), std::string::npos) << allLines(log);
  PrefStore store(log);
  store.open(dir);
  EXPECT_EQ(store.getInt("Level"), 11);
}

// --- bounded memory ------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// While commits fail, frames keep coming; each frame's batch held until the
// disk recovers would grow without end (gigabytes over days of play).
TEST(SaveMemory, FramesPendingWhileSavingFailsAreHeldOncePerKey) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory; release checks it";
  TempDir tmp;
  writeFile(tmp.path() / "blocker", "a file");
  QuietLog log;
  PrefStore store(log);
  store.open(tmp.path() / "blocker" / "save");  // cannot ever be created
  ASSERT_FALSE(store.isPersistent());
  for (int frame = 0; frame < 1000; ++frame) {  // settle the allocator's pools
    store.setFloat("TimerDouble", static_cast<float>(frame));
    store.endFrame();
  }
  const std::size_t before = mallinfo2().uordblks;
  for (int frame = 0; frame < 300000; ++frame) {
    store.setFloat("TimerDouble", static_cast<float>(frame));
    store.setInt("Level", frame / 1000);
    store.endFrame();
  }
  const std::size_t after = mallinfo2().uordblks;
  EXPECT_LT(after, before + 4u * 1024 * 1024) << "grew by " << (after - before) << " bytes";
  EXPECT_EQ(store.getInt("Level"), 299);
}

TEST(LogMemory, KeepsTheLastLinesAndCountsAll) {
  QuietLog log;
  const std::size_t written = Log::kKeptLines * 3 + 7;
  for (std::size_t i = 0; i < written; ++i) log.info("line " + std::to_string(i));
  EXPECT_EQ(log.lines().size(), Log::kKeptLines);
  EXPECT_EQ(log.lineCount(), written);
  EXPECT_EQ(log.lines().back().text, "line " + std::to_string(written - 1));
  EXPECT_EQ(log.lines().front().text, "line " + std::to_string(written - Log::kKeptLines));
}

}  // namespace
}  // namespace eng
