#pragma once
// SIGTERM (a logout, `kill`) ends the game like a closed window: the loop
// sees the flag, stops, and the save is flushed on the way out.
namespace app {

// Installs the handler; call once, before SDL starts (SDL then leaves it be).
void installTerminationHandler();
// True once SIGTERM arrived.
bool terminationRequested();

}  // namespace app
