# Runs a program and checks how it ended, for app tests that CTest's own
# properties cannot express (an exact exit status).
#   -DARGS=program|arg|arg...   the command, '|'-separated
#   -DEXPECT_CODE=N             the exit status it must end with (optional)
#   -DEXPECT_TEXT=text          text its stdout or stderr must contain (optional)
string(REPLACE "|" ";" command "${ARGS}")
execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(DEFINED EXPECT_CODE AND NOT "${code}" STREQUAL "${EXPECT_CODE}")
  message(FATAL_ERROR "exit status ${code}, expected ${EXPECT_CODE}\n${out}${err}")
endif()
if(DEFINED EXPECT_TEXT)
  string(FIND "${out}${err}" "${EXPECT_TEXT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the output does not contain '${EXPECT_TEXT}'\n${out}${err}")
  endif()
endif()
