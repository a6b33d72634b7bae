#pragma once
// The persistent preference store: int / float / string values under
// case-sensitive text keys.
//
// Reads are served from memory. Writes land in memory at once (visible to
// every later read) and are collected per frame; endFrame() hands the frame's
// batch to a writer thread that commits it to SQLite (WAL) as one
// transaction, so a crash never leaves half of a frame's writes on disk.
//
// A key has the type of its latest write: a write of another type replaces
// the value and its type (one error line per key), so a wrongly typed value
// left in a save never freezes a key. A read with another type is an error
// line and returns that type's default (0, 0, "").
//
// Nothing here throws or crashes the game, and nothing is written over a
// save that could not be read whole:
// - a file SQLite proves damaged is moved aside ("<name>.corrupt-N") and the
//   game starts fresh;
// - a save that cannot be read (no permission, held by another process past
//   a short wait, newest commits out of reach on a read-only disk) or that
//   another copy of the game is using (a lock file beside it) is played from
//   memory and not written this run; one line says so;
// - a read-only or full disk is logged once and the game goes on from
//   memory, retrying on later frames.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/log.h"

namespace eng {

enum class PrefType { Int, Float, String };

using PrefValue = std::variant<std::int32_t, float, std::string>;

class PrefStore {
 public:
  explicit PrefStore(Log& log);
  ~PrefStore();  // flushes and stops the writer
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens (or creates) "<dir>/prefs.sqlite3" and loads every key into memory.
  // Without a call to open() the store lives in memory only.
  void open(const std::filesystem::path& dir);
  // True while writes reach the save file.
  bool isPersistent() const;

  std::int32_t getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  std::string getString(std::string_view key) const;

  void setInt(std::string_view key, std::int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  bool hasKey(std::string_view key) const;
  // The type of the key's value, none when it was never written.
  std::optional<PrefType> typeOf(std::string_view key) const;
  // Keys in sorted order, for the state dump.
  void forEach(const std::function<void(const std::string& key, const PrefValue& value)>& fn) const;

  // Hands this frame's writes to the writer thread (cheap on the frame thread).
  void endFrame();
  // Hands over any pending writes and waits until all are committed (or
  // failed and logged). Called on quit and when the app goes to the background.
  void flush();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
