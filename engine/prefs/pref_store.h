#pragma once
// The persistent preference store: int / float / string values under
// case-sensitive text keys.
//
// Reads are served from memory. Writes land in memory at once (visible to
// every later read) and are collected per frame; endFrame() hands the frame's
// batch to a writer thread that commits it to SQLite (WAL) as one
// transaction, so a crash never leaves half of a frame's writes on disk.
//
// Every key keeps the type of its first write. A read or write with another
// type is an error line; the read returns that type's default (0, 0, ""),
// the write is dropped. Nothing here throws or crashes the game: a save file
// that cannot be opened or is corrupt is moved aside ("<name>.corrupt-N") and
// the game starts fresh; a read-only or full disk is logged once and the game
// goes on from memory, retrying on later frames.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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
  bool isPersistent() const;

  std::int32_t getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  std::string getString(std::string_view key) const;

  void setInt(std::string_view key, std::int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  bool hasKey(std::string_view key) const;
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
