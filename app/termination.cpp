#include "app/termination.h"

#include <csignal>

namespace app {
namespace {

// The handler may only set a lock-free flag; everything else happens in the loop.
volatile std::sig_atomic_t terminationFlag = 0;

extern "C" void onTerminate(int) { terminationFlag = 1; }

}  // namespace

void installTerminationHandler() {
  struct sigaction action {};
  action.sa_handler = onTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Ctrl-C in the terminal asks the same as a `kill`: quit with the save flushed.
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool terminationRequested() { return terminationFlag != 0; }

}  // namespace app
