#pragma once
// Where each line of the platform log goes. The log file beside the save
// gets every line; the terminal only the lines about the player's own data
// (save problems, a second copy of the game on the same save) unless --log
// asks for all of them (--quiet: none); in the browser, whose console is
// the platform log, every line goes to the console at its level.
#include <memory>

#include "engine/core/log.h"

namespace app {

class LogFile;

class LogRouting {
 public:
  enum class Terminal { PlayerData, Everything, Nothing };

  explicit LogRouting(Terminal terminal);
  ~LogRouting();
  LogRouting(const LogRouting&) = delete;
  LogRouting& operator=(const LogRouting&) = delete;

  void route(const eng::LogLine& line) const;
  // From now on every line also goes to `file`.
  void setFile(std::unique_ptr<LogFile> file);
  const LogFile* file() const { return file_.get(); }

 private:
  Terminal terminal_;
  std::unique_ptr<LogFile> file_;
};

}  // namespace app
