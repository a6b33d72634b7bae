#pragma once
// The platform log's file, beside the save: this run's lines in kName, the
// run before's kept as kLastRunName. A run writes at most kMaxBytes; past
// that one line says so and the rest stays in memory only (the state dump's
// last lines), so a run of days cannot fill the disk.
//
// A second copy of the game playing on the same save finds the file in use
// (a lock on it) and adds its lines to it rather than putting the running
// copy's log aside.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/error.h"
#include "engine/core/log.h"

namespace app {

class LogFile {
 public:
  static constexpr const char* kName = "swingmeter.log";
  static constexpr const char* kLastRunName = "swingmeter.last-run.log";
  static constexpr std::uintmax_t kMaxBytes = 1 << 20;

  // Opens the log in `dir` (made if missing), the last run's put aside.
  static eng::Result<std::unique_ptr<LogFile>> open(const std::filesystem::path& dir);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // One line, with the wall-clock time; a failed write is not retried.
  void write(const eng::LogLine& line);
  const std::filesystem::path& path() const { return path_; }
  // The file was in use by another copy of the game: this run's lines follow its.
  bool shared() const { return shared_; }

 private:
  LogFile(int fd, std::filesystem::path path, bool shared);
  void append(std::string_view text);

  int fd_;
  std::filesystem::path path_;
  bool shared_;
  std::uintmax_t written_ = 0;
  bool full_ = false;
};

}  // namespace app
