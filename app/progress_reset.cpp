#include "app/progress_reset.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/prefs/save_claim.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// Local time to the second: 15 characters, which fit the buffer with their terminator.
std::string stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

}  // namespace

int resetProgress(const AppOptions& options, std::istream& in, std::ostream& out, bool askingATerminal) {
  fs::path dir = options.saveDir.empty() ? defaultSaveDir() : options.saveDir;
  if (!dir.has_filename()) dir = dir.parent_path();  // the per-user folder ends in a slash
  std::error_code ec;
  if (!fs::exists(dir / "prefs.sqlite3", ec)) {
    out << "swingmeter: no saved progress in " << dir.string() << "; the next game starts afresh anyway.\n";
    return 0;
  }
  if (!options.assumeYes) {
    if (!askingATerminal) {
      out << "swingmeter: --reset-progress asks before it erases the progress; add --yes to skip the question.\n";
      return 2;
    }
    out << "Erase the saved progress (level, coins, backgrounds) in " << dir.string() << "? [y/N] " << std::flush;
    std::string answer;
    std::getline(in, answer);
    if (answer != "y" && answer != "Y" && answer != "yes") {
      out << "swingmeter: nothing changed.\n";
      return 1;
    }
  }
  // A running copy of the game would go on writing into the moved folder, so
  // the save's lock is taken first and held until the folder is moved; the
  // save itself is not opened.
  const eng::Result<eng::SaveClaim> claim = eng::SaveClaim::take(dir);
  if (!claim) {
    out << "swingmeter: cannot reset the progress: " << claim.error().text()
        << "; close the game and try again\n";
    return 1;
  }
  const fs::path aside = dir.string() + ".before-reset-" + stamp();
  fs::rename(dir, aside, ec);
  if (ec) {
    out << "swingmeter: cannot reset the progress: " << dir.string() << ": " << ec.message() << "\n";
    return 1;
  }
  out << "swingmeter: progress reset; the next game starts at level 1.\n"
      << "swingmeter: the old save is kept in " << aside.string() << " (move it back to undo, or delete it).\n";
  return 0;
}

}  // namespace app
