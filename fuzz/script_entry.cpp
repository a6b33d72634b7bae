#include <string>

#include "app/script.h"
#include "fuzz/fuzz_entries.h"

namespace fuzz {

void readScript(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto parsed = app::parseScript(text);
  if (!parsed) {
    // The error line is what reaches a terminal: the quoted line is capped
    // (80 bytes, each at most 4 once escaped), whatever the input's length.
    if (parsed.error().text().size() > 600) __builtin_trap();
    return;
  }
  for (const app::ScriptCommand& c : *parsed) {
    if (const auto* wait = std::get_if<app::script::Wait>(&c.action); wait && !(wait->seconds >= 0 && wait->seconds <= 1e7))
      __builtin_trap();
    if (const auto* frames = std::get_if<app::script::Frames>(&c.action);
        frames && !(frames->count >= 0 && frames->count <= 1'000'000'000))
      __builtin_trap();
  }
}

}  // namespace fuzz
