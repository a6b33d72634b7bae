# Compiles a one-line file that includes HEADER with the include folders of a
# layer's library (FLAGS, '|'-separated) and checks the compiler's answer:
# EXPECT is "ok" for a header the layer may use, otherwise a text the refusal
# must contain.
string(REPLACE "|" ";" flags "${FLAGS}")
file(WRITE "${PROBE}" "#include ${HEADER}\nint main() { return 0; }\n")
execute_process(
  COMMAND "${COMPILER}" -std=c++20 -fsyntax-only ${flags} "${PROBE}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(EXPECT STREQUAL "ok")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${LAYER}: #include ${HEADER} should compile:\n${out}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${LAYER}: #include ${HEADER} compiled; the layer must refuse it")
else()
  string(FIND "${out}" "${EXPECT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${LAYER}: #include ${HEADER} failed, but not with \"${EXPECT}\":\n${out}")
  endif()
endif()
