#pragma once
// The platform log: plain text lines at two levels. Every line is kept for
// the run's state dump and echoed to a sink (stderr by default).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  Log();
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  // Logs `text` only the first time `onceKey` is seen: for faults that would
  // otherwise repeat every frame (a missing service, a failing disk).
  void errorOnce(std::string_view onceKey, std::string_view text);
  void infoOnce(std::string_view onceKey, std::string_view text);

  void setSink(Sink sink) { sink_ = std::move(sink); }
  const std::vector<LogLine>& lines() const { return lines_; }

 private:
  bool firstTime(std::string_view onceKey);
  Sink sink_;
  std::vector<LogLine> lines_;
  std::vector<std::string> onceKeys_;
};

}  // namespace eng
