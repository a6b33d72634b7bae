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
  sigaction(SIGTERM, &action, nullptr);
  // Ctrl-C in the terminal asks the same as a `kill`: quit with the save
  // flushed. A run the shell started in the background has SIGINT ignored,
  // so the terminal's Ctrl-C is not meant for it: it stays ignored.
  struct sigaction before {};
  if (sigaction(SIGINT, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(SIGINT, &action, nullptr);
}

bool terminationRequested() { return terminationFlag != 0; }

}  // namespace app
