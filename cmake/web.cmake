# The browser build (Emscripten; the `web` preset). Included before the
# libraries are found: they come from build/web-prefix (scripts/setup-web),
# built from Debian's sources, since Emscripten's own ports download.
if(NOT EMSCRIPTEN)
  return()
endif()

# The standard library of this compiler has the coroutine library only as
# the TS (engine/core/coroutine.h) and warns about that on every include.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)

set(SWING_WEB_DIR "${CMAKE_SOURCE_DIR}/web")
# The folder a static host serves as it is (scripts/serve-web serves it here).
set(SWING_WEB_RELEASE_DIR "${CMAKE_BINARY_DIR}/release")
# The page's clips: the baked WAVs encoded to Ogg Vorbis.
set(SWING_WEB_CLIPS_DIR "${CMAKE_BINARY_DIR}/web-clips")
find_program(SWING_OGGENC oggenc REQUIRED DOC "oggenc (Debian's vorbis-tools), for the page's clips")
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Runs once every target exists.
function(swing_web_targets)
  # The static builds of SDL's libraries name their targets "-static".
  foreach(lib SDL2_ttf SDL2_mixer)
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

  add_custom_command(
    OUTPUT ${SWING_WEB_CLIPS_DIR}/clips.txt
    COMMAND ${CMAKE_COMMAND} -DIN=${SWING_CLIPS_DIR} -DOUT=${SWING_WEB_CLIPS_DIR} -DOGGENC=${SWING_OGGENC}
            -P ${CMAKE_SOURCE_DIR}/cmake/encode_clips.cmake
    DEPENDS ${SWING_CLIPS_DIR}/clips.txt ${CMAKE_SOURCE_DIR}/cmake/encode_clips.cmake
    COMMENT "Encoding the clips to Ogg Vorbis for the page"
    VERBATIM)
  add_custom_target(web_clips DEPENDS ${SWING_WEB_CLIPS_DIR}/clips.txt)
  add_dependencies(web_clips baked_clips)
  add_dependencies(swingmeter web_clips)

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
    "--js-library=${SWING_WEB_DIR}/webgl_no_stall.js"
    # Only what the game reads: the scenes, the resources, the font, the clips.
    "--preload-file=${CMAKE_SOURCE_DIR}/content/scenes@/content/scenes"
    "--preload-file=${CMAKE_SOURCE_DIR}/content/resources@/content/resources"
    "--preload-file=${CMAKE_SOURCE_DIR}/content/fonts/Comfortaa-Bold.ttf@/content/fonts/Comfortaa-Bold.ttf"
    "--preload-file=${SWING_WEB_CLIPS_DIR}@/clips"
    "--exclude-file=*.txt")
  # The packed files are made at link time: an edited scene or a new bake
  # must link the page again.
  file(GLOB_RECURSE packed_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/scenes/*
       ${CMAKE_SOURCE_DIR}/content/resources/* ${CMAKE_SOURCE_DIR}/content/fonts/*)
  set_target_properties(swingmeter PROPERTIES SUFFIX ".js"
    LINK_DEPENDS "${SWING_WEB_DIR}/saves.js;${SWING_WEB_DIR}/webgl_no_stall.js;${SWING_WEB_DIR}/sdl_js_helpers.json;${SWING_WEB_CLIPS_DIR}/clips.txt;${packed_content}")

  # The release folder: the page, its service worker and manifest, and the
  # program's files under names carrying their hash, each beside its gzip.
  file(GLOB site_sources CONFIGURE_DEPENDS ${SWING_WEB_DIR}/site/* ${SWING_WEB_DIR}/site/icons/*)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/release.txt
    COMMAND ${Python3_EXECUTABLE} ${SWING_WEB_DIR}/make_release.py --build ${CMAKE_BINARY_DIR}
            --site ${SWING_WEB_DIR}/site --font-license ${CMAKE_SOURCE_DIR}/content/fonts/OFL.txt
            --out ${SWING_WEB_RELEASE_DIR} --list ${CMAKE_BINARY_DIR}/release.txt
    DEPENDS swingmeter ${SWING_WEB_DIR}/make_release.py ${site_sources}
    COMMENT "Making the release folder ${SWING_WEB_RELEASE_DIR}"
    VERBATIM)
  add_custom_target(web_release ALL DEPENDS ${CMAKE_BINARY_DIR}/release.txt)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL swing_web_targets)
