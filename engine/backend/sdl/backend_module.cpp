// The entry of the loadable desktop backend (swingmeter-desktop.so): the one
// symbol the binary looks up after loading it. Everything else the module
// uses of the engine comes from the binary that loads it.
#include "engine/backend/sdl/backend_module.h"

#include "engine/backend/sdl/sdl_backend.h"

extern "C" __attribute__((visibility("default"))) const eng::DesktopBackend* swingmeter_desktop_backend(
    int version) {
  if (version != eng::sdl::kBackendModuleVersion) return nullptr;
  return &eng::sdl::sdlBackend();
}
