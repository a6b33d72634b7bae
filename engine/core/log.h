#pragma once
// The platform log: plain text lines at two levels. Every line is echoed to a
// sink (stderr by default); the last kKeptLines are kept for the run's state
// dump, with a count of all lines, so a run of days does not fill memory.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Error };

// Whom a line is about. Most are the platform's (content, ads, audio, the
// frame); a few are about the player's own data (their save), which a player
// starting the game from a terminal is shown even when the rest is not.
enum class LogSubject { Platform, PlayerData };

struct LogLine {
  LogLevel level;
  std::string text;
  LogSubject subject = LogSubject::Platform;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;
  static constexpr std::size_t kKeptLines = 1000;

  Log();
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text, LogSubject subject = LogSubject::Platform);

  // Logs `text` only the first time `onceKey` is seen: for faults that would
  // otherwise repeat every frame (a missing service, a failing disk).
  void errorOnce(std::string_view onceKey, std::string_view text);
  void infoOnce(std::string_view onceKey, std::string_view text);

  void setSink(Sink sink) { sink_ = std::move(sink); }
  // The last kKeptLines lines, oldest first.
  const std::deque<LogLine>& lines() const { return lines_; }
  // Every line written, kept or not.
  std::uint64_t lineCount() const { return lineCount_; }

 private:
  bool firstTime(std::string_view onceKey);
  Sink sink_;
  std::deque<LogLine> lines_;
  std::uint64_t lineCount_ = 0;
  std::vector<std::string> onceKeys_;
};

}  // namespace eng
