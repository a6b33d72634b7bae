#include "engine/backend/sdl/desktop_device.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"

namespace eng::sdl {

void DesktopDevice::openUrl(std::string_view url) {
  const std::string u(url);
  // Only web addresses: the opener hands the text to the desktop, never a shell.
  if (u.rfind("https://", 0) != 0 && u.rfind("http://", 0) != 0) {
    log_.error("Open web page: refused \"" + u + "\" (not an http or https address)");
    return;
  }
  if (SDL_OpenURL(u.c_str()) != 0) log_.error("Open web page " + u + ": " + SDL_GetError());
}

void DesktopDevice::setScreenAwake(bool awake) {
  if (awake)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace eng::sdl
