#pragma once
// The platform log: plain text lines at two levels. Every line is echoed to a
// sink (stderr by default); the last kKeptLines are kept for the run's state
// dump, with a count of all lines, so a run of days does not fill memory.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Error };

#ifdef SWING_CHECK_INVARIANTS
inline constexpr bool kChecksInvariants = true;
#else
inline constexpr bool kChecksInvariants = false;
#endif

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;
  static constexpr std::size_t kKeptLines = 1000;

  Log();
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  // Logs `text` only the first time `onceKey` is seen: for faults that would
  // otherwise repeat every frame (a missing service, a failing disk).
  void errorOnce(std::string_view onceKey, std::string_view text);
  void infoOnce(std::string_view onceKey, std::string_view text);

  // A fault of the game's own making that the code steps around: its code
  // or the content it ships asks for something that is not there, or holds
  // a value outside what the code allows. Not for what the player, the save
  // or the machine may bring. Logged as an error; a build that checks
  // invariants (kChecksInvariants, on in the debug preset) stops there
  // instead, so that no fallback hides the fault.
  void fault(std::string_view text);
  void faultOnce(std::string_view onceKey, std::string_view text);
  // Whether a fault stops the run (kChecksInvariants unless set). Off where
  // faults are fed on purpose and their report is the point: the content
  // reader's fuzzing, the tests of what a fault does in a release build.
  void setFaultsStop(bool stop) { faultsStop_ = stop; }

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
  std::set<std::string, std::less<>> onceKeys_;  // looked up by every report: a tree, not a list
  bool faultsStop_ = kChecksInvariants;
};

}  // namespace eng
