# The layers of the game and what each may include.
#
# Every library target gets an include root of its own in the build tree,
# holding one link per source folder it may use (`engine`, `game`, ...), so an
# `#include "app/..."` from game code simply finds nothing. Library headers
# that are always on the system path (SDL2/SDL.h, sqlite3.h, box2d/box2d.h)
# are caught by a second folder searched before everything else, whose
# stand-ins stop the compile with a message naming the layer and the rule.
#
#   swing_layer(<target> LAYER <name> [SEES <folder>...] [FORBIDS <library>...])
#
# With no SEES the target keeps only the include folders it sets itself (the
# ad SDK's <adsdk/...>), so it reaches none of the game's folders.
# <folder> is a top-level source folder (engine, content, game, app, tools,
# tests, bench), or one folder inside one (game/services): then only that
# folder of it is seen, which is how the game's folders keep their own
# directions. <library> is one of: sdl, sqlite, box2d.

set(SWING_INCLUDE_ROOTS "${CMAKE_BINARY_DIR}/include")

# Headers each forbidden library is reached through, and why it is refused.
set(_swing_headers_sdl
  SDL.h SDL_ttf.h SDL_mixer.h SDL_image.h
  SDL2/SDL.h SDL2/SDL_ttf.h SDL2/SDL_mixer.h SDL2/SDL_image.h)
set(_swing_name_sdl "SDL")
set(_swing_headers_sqlite sqlite3.h)
set(_swing_name_sqlite "SQLite")
set(_swing_headers_box2d box2d/box2d.h)
set(_swing_name_box2d "Box2D")

set(_swing_why_engine "the engine reaches the platform only through engine/backend/sdl and engine/prefs")
set(_swing_why_content "content draws and synthesises through the engine's interfaces only")
set(_swing_why_game "game code uses the engine's interfaces, never a platform library")
set(_swing_why_engine_sdl "the SDL backend wraps SDL only")
set(_swing_why_engine_physics "the physics library wraps Box2D only")
set(_swing_why_adsdk "the ad SDK stand-in is plain C++ and std threads, like the network's own SDK")

function(swing_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LAYER" "SEES;FORBIDS")
  if(NOT arg_LAYER)
    message(FATAL_ERROR "swing_layer(${target}): LAYER is required")
  endif()

  if(arg_SEES)
    set(root "${SWING_INCLUDE_ROOTS}/${target}/sees")
    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${root}")
    foreach(folder IN LISTS arg_SEES)
      if(NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${folder}")
        message(FATAL_ERROR "swing_layer(${target}): no source folder ${folder}")
      endif()
      get_filename_component(parent "${folder}" DIRECTORY)
      if(parent)
        file(MAKE_DIRECTORY "${root}/${parent}")
      endif()
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endforeach()

    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_include_directories(${target} PRIVATE "${root}")
    else()
      target_include_directories(${target} PUBLIC "${root}")
    endif()
  endif()

  if(arg_FORBIDS)
    set(refused "${SWING_INCLUDE_ROOTS}/${target}/refused")
    file(REMOVE_RECURSE "${refused}")
    string(REPLACE "-" "_" why_key "${arg_LAYER}")
    set(why "${_swing_why_${why_key}}")
    if(NOT why)
      set(why "see docs/architecture.md")
    endif()
    foreach(lib IN LISTS arg_FORBIDS)
      if(NOT DEFINED _swing_headers_${lib})
        message(FATAL_ERROR "swing_layer(${target}): unknown library ${lib}")
      endif()
      foreach(header IN LISTS _swing_headers_${lib})
        file(WRITE "${refused}/${header}"
          "#error \"${arg_LAYER}/ may not include ${_swing_name_${lib}} (<${header}>): ${why}\"\n")
      endforeach()
    endforeach()
    # Searched before any other folder, and only for this target's own
    # sources: a layer above may still use what this one may not.
    target_include_directories(${target} BEFORE PRIVATE "${refused}")
  endif()
endfunction()
