/*
 * Hands each log line to the file, if one is set, then to the browser console or stderr.
 */
#include "app/log_routing.h"

#include <cstdio>

#include "app/log_file.h"
#include "engine/platform/browser.h"

namespace app {

LogRouting::LogRouting(Terminal terminal) : terminal_(terminal) {}
// Defined here because unique_ptr's deleter needs the complete LogFile.
LogRouting::~LogRouting() = default;

void LogRouting::setFile(std::unique_ptr<LogFile> file) { file_ = std::move(file); }

void LogRouting::route(const eng::LogLine& line) const {
  if (file_) file_->write(line);
  const bool error = line.level == eng::LogLevel::Error;
  if (eng::browser::kInBrowser) {
    eng::browser::consoleLine(error, line.text);
    return;
  }
  // Level plays no part: under PlayerData an error on another subject stays off the terminal.
  const bool shown = terminal_ == Terminal::Everything ||
                     (terminal_ == Terminal::PlayerData && line.subject == eng::LogSubject::PlayerData);
  if (shown) std::fprintf(stderr, "%s %s\n", error ? "[error]" : "[info]", line.text.c_str());
}

}  // namespace app
