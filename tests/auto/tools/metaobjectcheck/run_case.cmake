# Configures the project for one CASE and checks the result: EXPECT_FAIL, a regular
# expression the output must match (MATCH) and one it must not (REJECT).
file(REMOVE_RECURSE "${BINARY_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
          -DCASE=${CASE} -DZO_CMAKE_DIR=${ZO_CMAKE_DIR}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
# Line breaks in messages fall where CMake wraps them; compare on one line.
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
if(EXPECT_FAIL AND result EQUAL 0)
  message(FATAL_ERROR "${CASE}: configuring succeeded, expected a failure:\n${out}")
elseif(NOT EXPECT_FAIL AND NOT result EQUAL 0)
  message(FATAL_ERROR "${CASE}: configuring failed:\n${out}")
endif()
if(DEFINED MATCH AND NOT flat MATCHES "${MATCH}")
  message(FATAL_ERROR "${CASE}: output does not match '${MATCH}':\n${out}")
endif()
if(DEFINED REJECT AND flat MATCHES "${REJECT}")
  message(FATAL_ERROR "${CASE}: output matches '${REJECT}':\n${out}")
endif()
