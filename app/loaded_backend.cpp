// The desktop backend as the binary reaches it: a module beside the binary,
// loaded the first time a run asks for a window, a sound device, rumble or
// a screenshot. It brings SDL and its libraries with it; a headless run
// that asks for none of these never maps them.
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "app/backends.h"
#include "engine/backend/sdl/backend_module.h"

namespace app {

namespace {

struct LoadedBackend {
  const eng::DesktopBackend* backend = nullptr;
  std::string error;
};

std::filesystem::path modulePath() {
  std::error_code ec;
  const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return eng::sdl::kBackendModuleFile;  // found on the library path, if at all
  return binary.parent_path() / eng::sdl::kBackendModuleFile;
}

LoadedBackend load() {
  const std::string path = modulePath().string();
  // The module itself is bound whole as it loads (it is linked -z now), so
  // one that does not fit this binary fails here, with the symbol named, not
  // in the middle of a frame; the libraries behind it bind lazily, as they
  // did when the binary linked them (binding all of theirs at once slowed
  // the window's first frame). Never unloaded: SDL's threads and exit
  // handlers live in it to the end.
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = dlerror();
    return {nullptr, "cannot load the desktop backend: " + std::string(why != nullptr ? why : path)};
  }
  using Entry = const eng::DesktopBackend* (*)(int);
  const auto entry = reinterpret_cast<Entry>(dlsym(module, eng::sdl::kBackendModuleEntry));
  if (entry == nullptr) return {nullptr, path + ": not the desktop backend (no " + eng::sdl::kBackendModuleEntry + ")"};
  const eng::DesktopBackend* backend = entry(eng::sdl::kBackendModuleVersion);
  if (backend == nullptr) return {nullptr, path + ": a desktop backend of another build of the game"};
  return {backend, {}};
}

}  // namespace

const eng::DesktopBackend* desktopBackend(std::string& error) {
  // Once, whichever thread asks first (the sound device opens on its own).
  static const LoadedBackend loaded = load();
  if (loaded.backend == nullptr) error = loaded.error;
  return loaded.backend;
}

}  // namespace app
