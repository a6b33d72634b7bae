/*
 * Every report ends in write(), which keeps the line, counts it and passes it to the sink; the
 * once variants check a key first, and a fault can then abort the process.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

Log::Log()
    : sink_([](const LogLine& line) {
        std::fprintf(stderr, "%s %s\n", line.level == LogLevel::Error ? "[error]" : "[info]",
                     line.text.c_str());
      }) {}

void Log::write(LogLevel level, std::string_view text) {
  // Makes room before adding, so with 1000 lines kept the next one pushes out the oldest.
  if (lines_.size() >= kKeptLines) lines_.pop_front();
  lines_.push_back({level, std::string(text)});
  ++lineCount_;
  if (sink_) sink_(lines_.back());
}

bool Log::firstTime(std::string_view onceKey) {
  if (onceKeys_.find(onceKey) != onceKeys_.end()) return false;
  onceKeys_.emplace(onceKey);
  return true;
}

void Log::errorOnce(std::string_view onceKey, std::string_view text) {
  if (firstTime(onceKey)) error(text);
}

void Log::infoOnce(std::string_view onceKey, std::string_view text) {
  if (firstTime(onceKey)) info(text);
}

void Log::fault(std::string_view text) {
  error(text);
  if (faultsStop_) {
    // On stderr whatever the sink: a quiet run stops with its reason too.
    std::fprintf(stderr, "swingmeter: stopped at a fault of the game's own (this build checks invariants): %.*s\n",
                 static_cast<int>(text.size()), text.data());
    std::abort();
  }
}

void Log::faultOnce(std::string_view onceKey, std::string_view text) {
  // The keys are shared by all the once variants: one already used by infoOnce or errorOnce skips
  // the stop here as well as the line.
  if (firstTime(onceKey)) fault(text);
}

}  // namespace eng
