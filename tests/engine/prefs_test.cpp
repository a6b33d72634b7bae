// The preference store: values and their types, saving across runs, frames
// that land whole even when the process dies, and a save file or disk that
// goes bad.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/bit_cast.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "tests/kit/prefs_support.h"
#include "tests/kit/unprivileged.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using kit::QuietLog;
using kit::allLines;
using kit::droppedRows;
using kit::readFile;
using kit::runSql;
using kit::storedInts;
using kit::TempDir;
using kit::writeFile;


// "k3" and the like. (Built by appending: GCC 12 warns falsely on
// "k" + std::to_string(3) at -O3.)
std::string numbered(std::string_view prefix, int n) {
  std::string key(prefix);
  key += std::to_string(n);
  return key;
}

// Compares floats by their bits, since == would call two NaNs different and 0.0 and -0.0 equal.
// The index check comes first because std::get<float>(b) throws when b holds another type. Ints
// and strings compare by value, and a string's embedded NUL counts as part of it.
bool sameBits(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    return eng::bitCast<std::uint32_t>(*fa) == eng::bitCast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

// Each return spells out the exact type, because that type picks the variant's alternative: a
// plain 0 for a Float key would carry the wrong index and fail sameBits.
PrefValue defaultOf(PrefType type) {
  switch (type) {
    case PrefType::Int:
      return std::int32_t{0};
    case PrefType::Float:
      return 0.0f;
    case PrefType::String:
      return std::string();
  }
  return {};
}


// Picks the getter from a type known only at run time, so table-driven tests can ask for a type
// other than the stored one. The result carries the index of the getter's type, which is not
// necessarily that of the stored value.
PrefValue readAs(const PrefStore& store, const std::string& key, PrefType type) {
  switch (type) {
    case PrefType::Int:
      return store.getInt(key);
    case PrefType::Float:
      return store.getFloat(key);
    case PrefType::String:
      return store.getString(key);
  }
  return {};
}

// A variant holds one alternative at a time, so at most one of these pointers is non-null and one
// call makes at most one write.
void writeAs(PrefStore& store, const std::string& key, const PrefValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) store.setInt(key, *i);
  if (const auto* f = std::get_if<float>(&value)) store.setFloat(key, *f);
  if (const auto* s = std::get_if<std::string>(&value)) store.setString(key, *s);
}

// --- values in memory ---------------------------------------------------------

TEST(PrefStoreValues, NeverWrittenKeysReadDefaults) {
  TempDir tmp;
  QuietLog log;
  PrefStore memoryOnly(log);
  PrefStore saved(log);
  saved.open(tmp.save());
  EXPECT_FALSE(memoryOnly.isPersistent());
  EXPECT_TRUE(saved.isPersistent());
  // A store without a file and one with a fresh file must answer alike, so the same checks run on
  // both.
  for (const PrefStore* store : {&memoryOnly, &saved}) {
    EXPECT_EQ(store->getInt("1"), 0);
    EXPECT_EQ(store->getFloat("Coin"), 0.0f);
    EXPECT_EQ(store->getString("LevelAkvar"), "");
    EXPECT_FALSE(store->hasKey("Coin"));
  }
  // Reading a key that does not exist is normal and logs nothing, unlike reading a key of another
  // type.
  EXPECT_TRUE(log.lines().empty());
}

TEST(PrefStoreValues, WritesShowAtOnceUnderCaseSensitiveKeys) {
  QuietLog log;
  PrefStore store(log);
  store.setFloat("Coin", 2.5f);
  store.setFloat("coin", 7.0f);
  store.setString("TempBg", "Theme-1");
  store.setString("TempBg", "Theme-2");
  EXPECT_EQ(store.getFloat("Coin"), 2.5f);
  EXPECT_EQ(store.getFloat("coin"), 7.0f);
  EXPECT_EQ(store.getFloat("COIN"), 0.0f);
  EXPECT_EQ(store.getString("TempBg"), "Theme-2");
  store.endFrame();
  store.flush();  // harmless without a save file
  EXPECT_EQ(store.getString("TempBg"), "Theme-2");
}

// The store finds keys again by where the caller's text lies; one buffer
// holding one key after another (a caller's reused string, keys of the same
// length) must still reach each key's own value, for reads and writes alike.
TEST(PrefStoreValues, OneBufferHoldingKeyAfterKeyReachesEachKeysOwnValue) {
  QuietLog log;
  PrefStore store(log);
  store.setInt("Level1", 1);
  store.setInt("Level2", 2);
  store.setString("Level3", "three");
  char key[] = "Level1";
  // The view's length is fixed at 6 here, but it looks into the array, so each change of key[5]
  // below changes the key it names while address and length stay the same.
  const std::string_view view(key);
  // The second round repeats the lookups after the same address has already stood for all four
  // keys, so anything remembered from the first round would show up as a wrong answer.
  for (int round = 0; round < 2; ++round) {
    key[5] = '1';
    EXPECT_EQ(store.getInt(view), 1);
    key[5] = '2';
    EXPECT_EQ(store.getInt(view), 2);
    EXPECT_TRUE(store.hasKey(view));
    key[5] = '3';
    EXPECT_EQ(store.typeOf(view), PrefType::String);
    EXPECT_EQ(store.getString(view), "three");
    // "Level4" was never written. The miss must not fall back to the key last found at this
    // address, nor spoil the lookup of "Level1" that opens the next round.
    key[5] = '4';
    EXPECT_FALSE(store.hasKey(view));
    EXPECT_EQ(store.getInt(view), 0);
  }
  // Writes go through the same buffer in the order 2, then 1. The checks afterwards use literals,
  // which lie elsewhere in memory, so they show which key each write really reached.
  key[5] = '2';
  store.setInt(view, 20);
  key[5] = '1';
  store.setInt(view, 10);
  EXPECT_EQ(store.getInt("Level1"), 10);
  EXPECT_EQ(store.getInt("Level2"), 20);
  EXPECT_EQ(store.getString("Level3"), "three");
}

TEST(PrefStoreValues, ForEachVisitsKeysInSortedOrder) {
  QuietLog log;
  PrefStore store(log);
  store.setInt("b", 1);
  store.setString("A", "x");
  store.setInt("10", 10);
  store.setFloat("a", 0.5f);
  store.setInt("2", 2);
  store.setInt("1", 1);
  std::vector<std::string> keys;
  std::vector<PrefValue> values;
  store.forEach([&](const std::string& key, const PrefValue& value) {
    keys.push_back(key);
    values.push_back(value);
  });
  // The order is by bytes: digits, then capitals, then small letters. "1" precedes "10" because it
  // is its prefix, and "10" precedes "2" because '1' is less than '2'; the keys are not sorted as
  // numbers.
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "10", "2", "A", "a", "b"}));
  // Positions follow the sorted keys: index 3 is "A" and index 4 is "a", so this also shows that
  // each value is handed over with its own key.
  EXPECT_EQ(values[3], PrefValue(std::string("x")));
  EXPECT_EQ(values[4], PrefValue(0.5f));
}

// --- types ----------------------------------------------------------------------

struct Mismatch {
  // The stored value and the asked type must differ and must not convert exactly, or the tests
  // below would see no error. The two names are the type words expected in the log message.
  PrefValue stored;
  PrefType asked;
  const char* storedName;
  const char* askedName;
};

class PrefStoreMismatch : public testing::TestWithParam<Mismatch> {};

// Reads the same wrong type in three frames and expects one error in total, so a key read every
// frame cannot flood the log.
TEST_P(PrefStoreMismatch, ReadGivesTheDefaultAndLogsOnce) {
  const Mismatch& c = GetParam();
  QuietLog log;
  PrefStore store(log);
  writeAs(store, "Key", c.stored);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_TRUE(sameBits(readAs(store, "Key", c.asked), defaultOf(c.asked)));
    store.endFrame();
  }
  EXPECT_EQ(log.errors(), 1);
  EXPECT_EQ(log.errorsWith({"\"Key\"", c.storedName, c.askedName}), 1);
  // The cast from index to PrefType needs the enumerators to stand in the same order as the
  // variant's alternatives. Reading the original type last shows that the failed reads left the
  // value as it was.
  EXPECT_TRUE(sameBits(readAs(store, "Key", static_cast<PrefType>(c.stored.index())), c.stored));
}

// Unlike a mismatched read, a mismatched write takes effect: the key ends up with the new type.
// The write is the first use of the other type here, so the single error must be the one that says
// "replaces".
TEST_P(PrefStoreMismatch, WriteReplacesTheValueAndItsTypeAndLogsOnce) {
  const Mismatch& c = GetParam();
  QuietLog log;
  PrefStore store(log);
  writeAs(store, "Key", c.stored);
  writeAs(store, "Key", defaultOf(c.asked));
  EXPECT_TRUE(sameBits(readAs(store, "Key", c.asked), defaultOf(c.asked)));
  EXPECT_EQ(store.typeOf("Key"), c.asked);
  EXPECT_EQ(log.errorsWith({"\"Key\"", c.storedName, c.askedName, "replaces"}), 1);
  EXPECT_EQ(log.errors(), 1);
}

// 16777217 is 2^24 + 1, the first positive int a float cannot hold; it would round to 16777216.
// That makes it a true mismatch, where a smaller int such as 5 asked as a float would simply
// convert.
INSTANTIATE_TEST_SUITE_P(
    EveryPair, PrefStoreMismatch,
    testing::Values(Mismatch{std::int32_t{16777217}, PrefType::Float, "int", "float"},
                    Mismatch{std::int32_t{5}, PrefType::String, "int", "string"},
                    Mismatch{1.5f, PrefType::Int, "float", "int"},
                    Mismatch{1.5f, PrefType::String, "float", "string"},
                    Mismatch{std::string("isa"), PrefType::Int, "string", "int"},
                    Mismatch{std::string("isa"), PrefType::Float, "string", "float"}));

// A value of the other number type that stands for exactly the same number
// (an int 982 in the float key "Coin", a float 50.0 in the int key "Level")
// is what the save means: it is read as that number, and convert() stores it
// as its own type. Anything else is not a conversion.
TEST(PrefStoreTypes, AnExactNumberOfTheOtherTypeIsReadAsThatNumber) {
  // The cases sit on the edges of exactness. -16777216 is -2^24 and fits a float, while 16777217
  // does not. 50.5 has a fraction, 3e9 is above the int maximum of 2147483647, and NaN and
  // infinity have no int at all. The text "982" is not parsed, though it looks like a number.
  const struct {
    PrefValue stored;
    PrefType asked;
    std::optional<PrefValue> read;  // none: not a conversion
  } cases[] = {
      {std::int32_t{982}, PrefType::Float, PrefValue(982.0f)},
      {std::int32_t{-16777216}, PrefType::Float, PrefValue(-16777216.0f)},
      {std::int32_t{16777217}, PrefType::Float, std::nullopt},
      {50.0f, PrefType::Int, PrefValue(std::int32_t{50})},
      {-3.0f, PrefType::Int, PrefValue(std::int32_t{-3})},
      {50.5f, PrefType::Int, std::nullopt},
      {3e9f, PrefType::Int, std::nullopt},
      {std::numeric_limits<float>::quiet_NaN(), PrefType::Int, std::nullopt},
      {std::numeric_limits<float>::infinity(), PrefType::Int, std::nullopt},
      {std::string("982"), PrefType::Float, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string what = "stored index " + std::to_string(c.stored.index()) + " asked " +
                             std::to_string(static_cast<int>(c.asked));
    TempDir tmp;
    QuietLog log;
    {
      // The inner scope closes the store, so what convert() did is saved before the file is opened
      // again below.
      PrefStore store(log);
      store.open(tmp.save());
      writeAs(store, "Key", c.stored);
      for (int frame = 0; frame < 3; ++frame) {
        // A convertible value reads as its counterpart even before convert() is called; any other
        // reads as the asked type's default.
        EXPECT_TRUE(sameBits(readAs(store, "Key", c.asked), c.read.value_or(defaultOf(c.asked)))) << what;
        store.endFrame();
      }
      // convert() reports whether the value could be carried over exactly. On false it leaves the
      // stored type alone, as the next check shows.
      EXPECT_EQ(store.convert("Key", c.asked), c.read.has_value()) << what;
      EXPECT_EQ(store.typeOf("Key"), c.read ? c.asked : static_cast<PrefType>(c.stored.index())) << what;
    }
    // For a value that does not convert, three reads and the refused convert() together log one
    // error. For one that does, neither the reads nor the conversion log anything.
    EXPECT_EQ(log.errors(), c.read ? 0 : 1) << what << "\n" << allLines(log);
    // Opening the save again shows that the converted type reached the file and did not merely
    // change in memory.
    PrefStore store(log);
    store.open(tmp.save());
    EXPECT_EQ(store.typeOf("Key"), c.read ? c.asked : static_cast<PrefType>(c.stored.index())) << what;
  }
}

// A value of the wrong type left in the save (by hand, an older build) must
// not freeze the key: "Coin" stored as text would otherwise never earn again.
// What it held is not lost: it is kept in the save's table of dropped values.
TEST(PrefStoreTypes, AWriteOfAnotherTypeReplacesTheStoredValueAndKeepsTheOldOneAside) {
  TempDir tmp;
  QuietLog log;
  {
    PrefStore store(log);
    store.open(tmp.save());
    store.setString("Coin", "lots");
    store.setInt("Level", 50);
  }
  {
    PrefStore store(log);
    store.open(tmp.save());
    EXPECT_EQ(store.getFloat("Coin"), 0.0f);
    store.setFloat("Coin", 5000.5f);
    store.endFrame();
    // The key is a float by now, so this second write is an ordinary one: it logs no further
    // replacement and sets no further value aside.
    store.setFloat("Coin", 5001.5f);
    store.setFloat("Level", 51.0f);  // the same number in the other type: nothing to keep
    EXPECT_EQ(store.getFloat("Coin"), 5001.5f);
  }
  EXPECT_EQ(log.errorsWith({"\"Coin\"", "string", "float", "replaces"}), 1) << allLines(log);
  EXPECT_EQ(log.errorsWith({"\"Level\""}), 0) << allLines(log);
  // The comparison is on the whole table, so it also proves that "Level" left no row: its old 50
  // is exactly 50.0 as a float, and only the text "lots" had no float to become.
  EXPECT_EQ(droppedRows(tmp.saveFile()), (std::multimap<std::string, std::string>{{"Coin", "lots"}}));
  PrefStore store(log);
  store.open(tmp.save());
  EXPECT_EQ(store.getFloat("Coin"), 5001.5f);
  EXPECT_EQ(store.typeOf("Coin"), PrefType::Float);
}

// --- saving -------------------------------------------------------------------

TEST(PrefStorePersistence, EveryValueComesBackBitForBitAfterReopen) {
  // The awkward values are chosen for what a database may change. SQLite turns a NaN bound as a
  // REAL into NULL, -0.0 equals 0.0 under ==, and the string with a NUL needs its explicit length
  // of 3 or it would end after "a". "Level" and "level" must stay two keys.
  const std::vector<std::pair<std::string, PrefValue>> cases = {
      {"int zero", std::int32_t{0}},
      {"int -1", std::int32_t{-1}},
      {"int min", std::numeric_limits<std::int32_t>::min()},
      {"int max", std::numeric_limits<std::int32_t>::max()},
      {"float 0.1", 0.1f},
      {"float 123.4", 123.4f},
      {"float negative", -2.75f},
      {"float large", 3.4e38f},
      {"float denormal", std::numeric_limits<float>::denorm_min()},
      {"float -0", -0.0f},
      {"float inf", std::numeric_limits<float>::infinity()},
      {"float nan", std::numeric_limits<float>::quiet_NaN()},
      {"string empty", std::string()},
      {"string plain", std::string("Abcd")},
      {"string utf8", std::string("Th\xC3\xA8me \xE2\x9C\x93")},
      {"string sql", std::string("x'); DROP TABLE prefs; --")},
      {"string nul", std::string("a\0b", 3)},
      {"string long", std::string(20000, 'q')},
      {"Level", std::int32_t{7}},
      {"level", std::int32_t{8}},
      {"key with 'quote'", std::int32_t{9}},
  };
  TempDir tmp;
  QuietLog log;
  {
    PrefStore store(log);
    store.open(tmp.save());
    // "Level" gets 7 here, and the later overwrites go 1, 2 and back to 7, so the table still
    // describes the expected end state.
    for (const auto& [key, value] : cases) writeAs(store, key, value);
    store.endFrame();
    // Overwritten in later frames and within one frame: the last value counts.
    store.setInt("Level", 1);
    store.endFrame();
    store.setInt("Level", 2);
    store.setInt("Level", 7);
  }  // no endFrame: closing saves what is pending
  PrefStore store(log);
  store.open(tmp.save());
  for (const auto& [key, value] : cases) {
    // A missing key reads as 0 or an empty string, which would pass for "int zero" and "string
    // empty"; the key's presence has to be checked first.
    ASSERT_TRUE(store.hasKey(key)) << key;
    EXPECT_TRUE(sameBits(readAs(store, key, static_cast<PrefType>(value.index())), value)) << key;
  }
  EXPECT_EQ(log.errors(), 0);
}

TEST(PrefStorePersistence, KeysWrittenBeforeOpenWinOverTheFile) {
  TempDir tmp;
  QuietLog log;
  {
    PrefStore store(log);
    store.open(tmp.save());
    store.setInt("Level", 3);
    store.setInt("CharacterLevel", 3);
  }
  {
    PrefStore store(log);
    // This value is set while the store has no file. open() then merges: keys already in memory
    // keep their value, and keys found only in the file are loaded.
    store.setInt("Level", 4);
    store.open(tmp.save());
    EXPECT_EQ(store.getInt("Level"), 4);
    EXPECT_EQ(store.getInt("CharacterLevel"), 3);
  }
  // A third store proves that the 4 was also written to the file, though it was set before there
  // was one.
  PrefStore store(log);
  store.open(tmp.save());
  EXPECT_EQ(store.getInt("Level"), 4);
}

// --- frames land whole ------------------------------------------------------------

TEST(PrefStoreAtomicity, AnotherReaderSeesAFrameOnlyOnceItEnded) {
  TempDir tmp;
  QuietLog log;
  PrefStore store(log);
  store.open(tmp.save());
  store.flush();
  const std::vector<std::string> keys = {"Level", "CharacterLevel", "1", "2", "adsRty"};
  // Values run from 10 to 14, so "Level", the first key, holds 10 until the next frame lands.
  for (std::size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], static_cast<int>(i) + 10);
  store.flush();  // a flush mid-frame hands over what is written so far
  EXPECT_EQ(storedInts(tmp.saveFile()).size(), keys.size());

  for (const std::string& key : keys) store.setInt(key, 99);
  // The file is read directly, past the store, so it shows what another process would see: the 99s
  // are still only in memory.
  EXPECT_EQ(storedInts(tmp.saveFile()).at("Level"), 10);  // still in this frame
  store.endFrame();
  store.flush();
  const auto rows = storedInts(tmp.saveFile());
  ASSERT_EQ(rows.size(), keys.size());
  for (const auto& [key, value] : rows) EXPECT_EQ(value, 99) << key;
}

TEST(PrefStoreAtomicity, AConcurrentReaderNeverSeesHalfAFrame) {
  TempDir tmp;
  QuietLog log;
  PrefStore store(log);
  store.open(tmp.save());
  for (int k = 0; k < 5; ++k) store.setInt(numbered("k", k), 0);
  // All five keys must be in the file with the same value before the reader starts, as it takes
  // differing values for a torn frame.
  store.flush();

  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::atomic<int> looks{0};
  std::thread reader([&] {
    while (!done.load()) {
      const auto rows = storedInts(tmp.saveFile());
      // Each frame gives all keys one number, so within a single look every row must equal the
      // first. Which frame the reader catches does not matter.
      for (const auto& [key, value] : rows) torn += value != rows.begin()->second ? 1 : 0;
      ++looks;
    }
  });
  for (int frame = 1; frame <= 400; ++frame) {
    for (int k = 0; k < 5; ++k) store.setInt(numbered("k", k), frame);
    store.endFrame();
    // Flushes on 8 of the 400 frames and only ends the others, so the reader looks on both while
    // frames are saved in the store's own time and while a flush pushes them out.
    if (frame % 50 == 0) store.flush();
  }
  store.flush();
  // On a loaded machine the writes can finish before the reader first runs.
  while (looks.load() == 0) std::this_thread::yield();
  done = true;
  // The reader uses tmp and the counters by reference, so it must be joined before they go out of
  // scope and before the totals are judged.
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(looks.load(), 0);
  EXPECT_EQ(storedInts(tmp.saveFile()).at("k4"), 400);
}

// Every key of frame f is a function of f, and "label" spans several pages,
// so a frame that landed in part shows up as keys that disagree.
void writeFrame(PrefStore& store, int f) {
  store.setInt("frame", f);
  for (int k = 0; k < 6; ++k) store.setInt(numbered("n", k), f * 10 + k);
  store.setFloat("half", static_cast<float>(f) * 0.5f);
  store.setString("label", std::string(9000, static_cast<char>('a' + f % 26)) + std::to_string(f));
}

// Must derive the values exactly as writeFrame does; change one and the other has to follow. An
// empty store is not taken for a whole frame 0, since its label is empty and not 9000 'a's and a
// "0".
bool frameIsWhole(const PrefStore& store, int f) {
  bool whole = store.getInt("frame") == f &&
               store.getFloat("half") == static_cast<float>(f) * 0.5f &&
               store.getString("label") ==
                   std::string(9000, static_cast<char>('a' + f % 26)) + std::to_string(f);
  for (int k = 0; k < 6; ++k) whole = whole && store.getInt(numbered("n", k)) == f * 10 + k;
  return whole;
}

TEST(PrefStoreAtomicity, AProcessKilledMidRunLeavesEachFrameWholeOrAbsent) {
  constexpr int kFlushedFrame = 100;
  for (int run = 0; run < 8; ++run) {
    TempDir tmp;
    // The run length goes from 1500 to 2459 frames, so the process ends at a different point of
    // the saving each time.
    const int lastFrame = 1500 + run * 137;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      Log log;
      log.setSink({});
      auto* store = new PrefStore(log);  // never destroyed: the process just ends
      store->open(tmp.save());
      for (int f = 1; f <= lastFrame; ++f) {
        writeFrame(*store, f);
        store->endFrame();
        // This flush gives the lower bound checked below: whatever is lost later, frame 100 must
        // already be in the file.
        if (f == kFlushedFrame) store->flush();
      }
      writeFrame(*store, lastFrame + 1);  // never handed over
      // _exit runs no destructors, so the store gets no chance to save what is pending on close.
      // It also keeps the child from returning into the test runner and carrying on with the
      // remaining tests.
      _exit(0);
    }
    int status = 0;
    // The child must be gone before its save is opened, so that nothing is still writing to the
    // file while it is judged.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    QuietLog log;
    PrefStore store(log);
    store.open(tmp.save());
    // Any frame from the flushed one to the last ended one is acceptable. The "frame" key says
    // which one landed, and all the other keys must then agree with it; lastFrame + 1 was never
    // ended and must not appear.
    const int f = store.getInt("frame");
    EXPECT_GE(f, kFlushedFrame) << "run " << run;
    EXPECT_LE(f, lastFrame) << "run " << run;
    EXPECT_TRUE(frameIsWhole(store, f)) << "run " << run << ": frame " << f << " is torn";
    EXPECT_EQ(log.errors(), 0) << "run " << run << ": " << allLines(log);
  }
}

// --- a damaged save file --------------------------------------------------------

struct DamagedFile {
  const char* name;
  // Leaves a save at the given path that the store cannot use. The directory already exists when
  // this runs.
  std::function<void(const fs::path& file)> damage;
};

class PrefStoreDamagedFile : public testing::TestWithParam<DamagedFile> {};

TEST_P(PrefStoreDamagedFile, IsMovedAsideAndTheGameStartsFresh) {
  TempDir tmp;
  fs::create_directories(tmp.save());
  GetParam().damage(tmp.saveFile());
  // The damaged bytes, and those of a write-ahead log if there is one, are taken before the store
  // touches them, so the moved files can be compared with them byte for byte.
  const std::string damagedBytes = readFile(tmp.saveFile());
  const fs::path wal = tmp.save() / "prefs.sqlite3-wal";
  const std::string damagedWal = fs::exists(wal) ? readFile(wal) : "";

  QuietLog log;
  {
    PrefStore store(log);
    store.open(tmp.save());
    EXPECT_TRUE(store.isPersistent());
    EXPECT_FALSE(store.hasKey("Level"));
    store.setInt("Level", 2);
  }
  EXPECT_EQ(log.errors(), 1);
  EXPECT_EQ(log.errorsWith({tmp.saveFile().string(), "prefs.sqlite3.corrupt-1"}), 1);
  EXPECT_EQ(readFile(tmp.save() / "prefs.sqlite3.corrupt-1"), damagedBytes);
  if (!damagedWal.empty()) {
    // The log's copy keeps "-wal" at the very end because SQLite finds a database's log by adding
    // that to its name; the pair still belongs together after the move.
    EXPECT_EQ(readFile(tmp.save() / "prefs.sqlite3.corrupt-1-wal"), damagedWal);
  }

  PrefStore store(log);
  store.open(tmp.save());
  EXPECT_EQ(store.getInt("Level"), 2);
  // The count is still 1: the second run finds a good file in place of the damaged one and has
  // nothing to report.
  EXPECT_EQ(log.errors(), 1);
}

// 200 values of 200 bytes are at least 40000 bytes, enough for the file to reach well past the
// range that PagesOverwritten spoils. The store closes on return, so the file is complete by then.
void fillWithSavedKeys(const fs::path& file) {
  QuietLog log;
  PrefStore store(log);
  store.open(file.parent_path());
  for (int i = 0; i < 200; ++i) store.setString(numbered("key", i), std::string(200, 'v'));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PrefStoreDamagedFile,
    testing::Values(DamagedFile{"TextWithAWal",
                                [](const fs::path& file) {
                                  writeFile(file, std::string(3000, 'x'));
                                  // += adds the suffix to a copy of the path without a separator;
                                  // /= would make it a file inside a directory.
                                  writeFile(fs::path(file) += "-wal", "not a log either");
                                }},
                    DamagedFile{"HeaderThenGarbage",
                                [](const fs::path& file) {
                                  // SQLite's header text is 16 bytes including its closing NUL, so
                                  // the length is given; built from the literal alone, the string
                                  // would stop at 15.
                                  std::string bytes("SQLite format 3\0", 16);
                                  for (int i = 0; i < 8000; ++i)
                                    bytes.push_back(static_cast<char>(i * 37));
                                  writeFile(file, bytes);
                                }},
                    DamagedFile{"PagesOverwritten",
                                [](const fs::path& file) {
                                  fillWithSavedKeys(file);
                                  std::string bytes = readFile(file);
                                  // Spoils bytes 4096 to 16383 and leaves the first 4096 alone, so
                                  // the file still begins like a proper database and the damage
                                  // lies further in.
                                  for (std::size_t i = 4096; i < bytes.size() && i < 4096 * 4;
                                       ++i) {
                                    bytes[i] = static_cast<char>(0xA5);
                                  }
                                  writeFile(file, bytes);
                                }},
                    DamagedFile{"SomeoneElsesTable",
                                [](const fs::path& file) {
                                  // This is a sound SQLite database, but its prefs table has
                                  // columns of another program's making; it is to be moved aside
                                  // like a broken one.
                                  runSql(file, "CREATE TABLE prefs(name TEXT, data BLOB)");
                                }}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

TEST(PrefStoreDamagedFileNames, EarlierMovedAsideFilesAreNeverOverwritten) {
  TempDir tmp;
  fs::create_directories(tmp.save());
  writeFile(tmp.save() / "prefs.sqlite3.corrupt-1", "first");
  // Only the log of number 2 exists, not its main file. The number still counts as taken, or
  // moving a save with a log there would replace this one; so the next free number is 3.
  writeFile(tmp.save() / "prefs.sqlite3.corrupt-2-wal", "second's log");
  writeFile(tmp.saveFile(), "third");
  QuietLog log;
  {
    PrefStore store(log);
    store.open(tmp.save());
  }
  EXPECT_EQ(readFile(tmp.save() / "prefs.sqlite3.corrupt-1"), "first");
  EXPECT_EQ(readFile(tmp.save() / "prefs.sqlite3.corrupt-2-wal"), "second's log");
  EXPECT_EQ(readFile(tmp.save() / "prefs.sqlite3.corrupt-3"), "third");
  EXPECT_EQ(log.errorsWith({"corrupt-3"}), 1);
}

// --- a disk that will not take the save -----------------------------------------

struct Unwritable {
  // An empty path from block means that the obstacle does not stop this user, and the test is
  // skipped. heal undoes what block did, so that the same directory can then be written.
  const char* name;
  // Returns the save directory, which cannot be written until `heal` runs.
  std::function<fs::path(const TempDir&)> block;
  std::function<void(const TempDir&)> heal;
};

class PrefStoreUnwritable : public testing::TestWithParam<Unwritable> {};

TEST_P(PrefStoreUnwritable, PlaysOnFromMemoryAndSavesOnceItCan) {
  TempDir tmp;
  // As root, permission bits stop nothing: the save is tried as an ordinary user.
  kit::runUnprivileged(tmp.path(), [&] {
  const fs::path dir = GetParam().block(tmp);
  if (dir.empty()) GTEST_SKIP() << "this user can write there anyway (root)";

  QuietLog log;
  {
    PrefStore store(log);
    store.open(dir);
    EXPECT_FALSE(store.isPersistent());
    store.setString("LevelAkvar", "Abcd");  // written once, must survive the merge
    for (int frame = 1; frame <= 20; ++frame) {
      store.setInt("Level", frame);
      store.setFloat("TimerDouble", static_cast<float>(frame) / 4.0f);
      store.endFrame();
    }
    store.flush();  // fails again: says once that the progress is not saved yet
    store.flush();
    // Failed saving must not disturb play: the values in memory stay current through all 20 frames
    // and both flushes.
    EXPECT_EQ(store.getInt("Level"), 20);
    EXPECT_EQ(log.errorsWith({dir.string()}), 1);
    EXPECT_EQ(log.errorsWith({"not saved yet"}), 1);
    // Two errors in all, one naming the directory and one saying "not saved yet", however many
    // frames and flushes fail.
    EXPECT_EQ(log.errors(), 2);

    GetParam().heal(tmp);
    // No second open() is needed: a flush tries the save again, and everything held in memory goes
    // into the file, including the string written once at the start.
    store.flush();
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(log.errors(), 2);
  }
  PrefStore store(log);
  store.open(dir);
  EXPECT_EQ(store.getString("LevelAkvar"), "Abcd");
  EXPECT_EQ(store.getInt("Level"), 20);
  // The last frame wrote 20 / 4 = 5.0, so the file holds the final state and not that of the frame
  // when saving first failed.
  EXPECT_EQ(store.getFloat("TimerDouble"), 5.0f);
  EXPECT_EQ(log.errors(), 2);
  });
}

// Tries a real write, because permission bits do not bind root. The stream is a temporary and
// closes at the end of its statement, so the check that follows sees the finished result; a failed
// open throws nothing and just leaves no file.
bool canWriteInto(const fs::path& dir) {
  const fs::path probe = dir / "probe";
  std::ofstream(probe) << "x";
  std::error_code ec;
  const bool wrote = fs::exists(probe);
  fs::remove(probe, ec);
  return wrote;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PrefStoreUnwritable,
    testing::Values(
        // A regular file where a parent directory should be: mkdir fails for
        // every user, root included.
        Unwritable{"FileInTheWay",
                   [](const TempDir& tmp) {
                     writeFile(tmp.path() / "blocker", "a file");
                     return tmp.path() / "blocker" / "save";
                   },
                   [](const TempDir& tmp) { fs::remove(tmp.path() / "blocker"); }},
        Unwritable{"ReadOnlyDirectory",
                   [](const TempDir& tmp) {
                     fs::create_directories(tmp.save());
                     // Read and execute let the user list the directory and open files in it, but
                     // not create any.
                     fs::permissions(tmp.save(), fs::perms::owner_read | fs::perms::owner_exec);
                     return canWriteInto(tmp.save()) ? fs::path() : tmp.save();
                   },
                   [](const TempDir& tmp) { fs::permissions(tmp.save(), fs::perms::owner_all); }}),
    [](const testing::TestParamInfo<Unwritable>& info) { return std::string(info.param.name); });

TEST(PrefStoreReadOnlySave, KeepsTheProgressOfAnEarlierRun) {
  TempDir tmp;
  kit::runUnprivileged(tmp.path(), [&] {
  QuietLog log;
  {
    PrefStore store(log);
    store.open(tmp.save());
    store.setString("LevelAkvar", "Abcd");
    store.setInt("Level", 7);
  }
  // The first store has to be closed by now, since the directory must still be writable while it
  // saves.
  fs::permissions(tmp.save(), fs::perms::owner_read | fs::perms::owner_exec);
  if (canWriteInto(tmp.save())) GTEST_SKIP() << "this user can write there anyway (root)";

  PrefStore store(log);
  store.open(tmp.save());
  EXPECT_FALSE(store.isPersistent());
  EXPECT_EQ(store.getString("LevelAkvar"), "Abcd");  // so the first-start step stays away
  EXPECT_EQ(store.getInt("Level"), 7);
  EXPECT_EQ(log.errorsWith({tmp.saveFile().string()}), 1);
  // A save that cannot be written is not a damaged one: it stays where it is and its values are
  // still read.
  EXPECT_FALSE(fs::exists(tmp.save() / "prefs.sqlite3.corrupt-1"));
  // Gives write permission back, without which the files in the directory could not be deleted by
  // an ordinary user.
  fs::permissions(tmp.save(), fs::perms::owner_all);
  });
}

}  // namespace
}  // namespace eng
