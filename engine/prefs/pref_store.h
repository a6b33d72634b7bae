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
// the value and its type (one error line per key, the old row kept in the
// file's table of dropped values), so a wrongly typed value left in a save
// never freezes a key. A read with another type gives the same number when
// it converts exactly (int 982 as float 982; one line per key), else it is an
// error line and returns that type's default (0, 0, "").
//
// Nothing here throws or crashes the game, and nothing is written over a
// save that could not be read whole:
// - a file SQLite proves damaged is moved aside ("<name>.corrupt-N") and the
//   game starts fresh;
// - a save that cannot be read (no permission, held by another process past
//   a short wait, newest commits out of reach on a read-only disk, a WAL
//   beside it that is not its own and cannot be moved) or that another copy
//   of the game is using (a lock file beside it) is played from memory and
//   not written this run; one line says so;
// - a save that cannot even be looked at (a folder without rights, a link to
//   nothing yet) is retried, and written only if it then holds what the run
//   began with (nothing, or what was read); else the run stays unsaved;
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

  // Makes the key hold `type` when its value is of another type that stands
  // for exactly the same number (an int 982 for a float key); true when it
  // holds `type` now. A read converts such a value too, without storing it.
  bool convert(std::string_view key, PrefType type);
  // The key's value is not usable (out of its range, say): the next write of
  // the key first copies the stored row into the save's table of dropped
  // values, with `why`, so a wrong judgement loses nothing.
  void keepAside(std::string_view key, std::string_view why);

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
