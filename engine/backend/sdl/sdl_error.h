#pragma once
// SDL reports failures through a thread-local message; this pairs it with
// where the call was made so a log line says both where and why.
#include <SDL.h>

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/error.h"

namespace eng::sdl {

// An Error at `where` whose why is `what` followed by SDL's own message.
inline Error sdlFailure(std::string where, std::string_view what) {
  const char* sdlWhy = SDL_GetError();
  std::string why(what);
  why += ": ";
  why += (sdlWhy && *sdlWhy) ? sdlWhy : "unknown SDL error";
  return Error{std::move(where), std::move(why)};
}

inline std::string sdlError(std::string_view where) {
  std::string text(where);
  text += ": ";
  const char* why = SDL_GetError();
  text += (why && *why) ? why : "unknown SDL error";
  return text;
}

// Stores the message in *out when the caller asked for one; returns false so
// a failing path can end with `return reportError(error, ...)`.
inline bool reportError(std::string* out, std::string message) {
  if (out) *out = std::move(message);
  return false;
}

}  // namespace eng::sdl
