#pragma once
// The desktop backend over SDL: window, sound card, rumble, offscreen PNGs.
#include "engine/platform/desktop_backend.h"

namespace eng::sdl {

// The one backend; linked in where SDL is (tests, the browser build), or
// reached through the loadable module (backend_module.cpp).
const DesktopBackend& sdlBackend();

}  // namespace eng::sdl
