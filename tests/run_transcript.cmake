# Runs the program (through an emulator, if one is given) with a transcript's input and
# compares its whole standard output, byte for byte, with the expected file; the exit status
# must be 0. Used where the test executable cannot run: for the cross-built Windows program.
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DSESSION=<transcripts>/NAME -DWORK=<dir> -P this file
set(actual "${WORK}/${SESSION_NAME}.actual")
execute_process(
  COMMAND ${EMULATOR} ${PROGRAM}
  INPUT_FILE "${SESSION}.in"
  OUTPUT_FILE "${actual}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}, not 0")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SESSION}.out" "${actual}"
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "the output differs from ${SESSION}.out; it is in ${actual}")
endif()
