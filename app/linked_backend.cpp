// The desktop backend linked into the program: the tests', and the browser
// build's, where everything is one static program.
#include "app/backends.h"
#include "engine/backend/sdl/sdl_backend.h"

namespace app {

const eng::DesktopBackend* desktopBackend(std::string& /*error*/) { return &eng::sdl::sdlBackend(); }

}  // namespace app
