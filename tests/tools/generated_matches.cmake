# Runs GENERATOR into FRESH and fails unless FRESH equals COMMITTED byte for byte.
execute_process(COMMAND "${PYTHON}" "${GENERATOR}" --out "${FRESH}"
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed:\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${COMMITTED}" "${FRESH}" RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what ${GENERATOR} writes (see ${FRESH}): "
                      "change the generator, run it, and commit both")
endif()
