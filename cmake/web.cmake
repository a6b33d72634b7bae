# The browser build (Emscripten; the `web` preset). Included before the
# libraries are found: they come from build/web-prefix (scripts/setup-web),
# built from Debian's sources, since Emscripten's own ports download.
if(NOT EMSCRIPTEN)
  return()
endif()

# SDL2_image's package file asks for libpng even when its built-in stb
# loader reads the PNGs, as it does here.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()

# The standard library of this compiler has the coroutine library only as
# the TS (engine/core/coroutine.h) and warns about that on every include.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)

set(SWING_WEB_DIR "${CMAKE_SOURCE_DIR}/web")

# Runs once every target exists.
function(swing_web_targets)
  # The static builds of SDL's libraries name their targets "-static".
  foreach(lib SDL2_ttf SDL2_mixer SDL2_image)
    if(NOT TARGET ${lib}::${lib})
      # Global, so the alias is seen from every folder.
      set_target_properties(${lib}::${lib}-static PROPERTIES IMPORTED_GLOBAL TRUE)
      add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
    endif()
  endforeach()

  # In the page the content and the baked clips sit at fixed places of the
  # in-memory file system, not where the build found them.
  set_property(TARGET swing_content PROPERTY INTERFACE_COMPILE_DEFINITIONS SWING_CONTENT_DIR="/content")
  get_target_property(content_definitions swing_content COMPILE_DEFINITIONS)
  list(TRANSFORM content_definitions REPLACE "^SWING_CLIPS_DIR=.*" "SWING_CLIPS_DIR=\"/clips\"")
  list(TRANSFORM content_definitions REPLACE "^SWING_CONTENT_DIR=.*" "SWING_CONTENT_DIR=\"/content\"")
  set_property(TARGET swing_content PROPERTY COMPILE_DEFINITIONS ${content_definitions})

  # The clip baker runs under node at build time and writes the real disk.
  target_link_options(bake_clips PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
  # The other developer tools are desktop programs: the browser build skips them.
  foreach(tool picture_sheet balance_sim)
    if(TARGET ${tool})
      set_target_properties(${tool} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()

  target_link_options(swingmeter PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    # SDL's audio code calls these JS helpers; Emscripten's SDL port would
    # list them. (A file, as the names start with a '$' that no shell keeps.)
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${SWING_WEB_DIR}/sdl_js_helpers.json"
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    "--pre-js=${SWING_WEB_DIR}/saves.js"
    "--preload-file=${CMAKE_SOURCE_DIR}/content@/content"
    "--preload-file=${SWING_CLIPS_DIR}@/clips"
    "--exclude-file=*.md")
  # The packed files are made at link time: an edited scene or a new bake
  # must link the page again.
  file(GLOB_RECURSE packed_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/scenes/*
       ${CMAKE_SOURCE_DIR}/content/resources/* ${CMAKE_SOURCE_DIR}/content/fonts/*)
  set_target_properties(swingmeter PROPERTIES SUFFIX ".js"
    LINK_DEPENDS "${SWING_WEB_DIR}/saves.js;${SWING_WEB_DIR}/sdl_js_helpers.json;${SWING_CLIPS_DIR}/clips.txt;${packed_content}")
  # The page of our own, beside the program it loads (copied again when it changes).
  configure_file(${SWING_WEB_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL swing_web_targets)
