#pragma once
// SIGTERM (a logout, `kill`) and SIGINT (Ctrl-C) end the game like a closed
// window: the loop sees the flag, stops, and the save is flushed on the way
// out. A long content load looks at the flag too, and stops.
namespace app {

// Installs the handler; call once, before SDL starts (SDL then leaves it be).
void installTerminationHandler();
// True once SIGTERM or SIGINT arrived.
bool terminationRequested();

}  // namespace app
