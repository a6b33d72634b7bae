#pragma once
// --reset-progress: the player starts over. The old save is moved aside, not
// deleted, so a reset by mistake can be undone by moving it back.
#include <istream>
#include <ostream>

#include "app/app_options.h"

namespace app {

// Asks on `in` unless `options.assumeYes` (and refuses without a terminal to
// ask on); says what it did on `out`. Returns the process's exit code.
int resetProgress(const AppOptions& options, std::istream& in, std::ostream& out, bool askingATerminal);

}  // namespace app
