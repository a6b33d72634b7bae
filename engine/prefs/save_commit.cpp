/*
 * Passes the frame's end on to the world's preference store.
 */
#include "engine/prefs/save_commit.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"

namespace eng {

void SaveCommit::run(World& world) { world.prefs().endFrame(); }

}  // namespace eng
