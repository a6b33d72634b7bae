# Encodes the baked clips (WAV) to Ogg Vorbis for the browser build:
#   cmake -DIN=<baked folder> -DOUT=<folder> -DOGGENC=<oggenc> -P encode_clips.cmake
# The list (clips.txt) is written last, as the baker does: the sign that the
# folder is complete.
file(STRINGS "${IN}/clips.txt" baked)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(encoded "")
foreach(wav IN LISTS baked)
  string(REGEX REPLACE "\\.wav$" ".ogg" ogg "${wav}")
  # Quality 3 (about 110 kbit/s for the stereo music): no difference a
  # phone's speaker or earbuds let through, a tenth of the WAV's bytes.
  execute_process(COMMAND "${OGGENC}" --quiet --quality 3 --output "${OUT}/${ogg}" "${IN}/${wav}"
                  RESULT_VARIABLE failed ERROR_VARIABLE why)
  if(failed)
    message(FATAL_ERROR "oggenc could not encode ${IN}/${wav}: ${why}")
  endif()
  string(APPEND encoded "${ogg}\n")
endforeach()
file(WRITE "${OUT}/clips.txt" "${encoded}")
