# Makes the Wine prefix of the test run (WINEPREFIX) ready, with one Wine server that stays
# until `wineserver -k`, so that the tests' Wine processes never race to start one.
#   cmake -DEMULATOR=<wine64> -DSERVER=<wineserver> -P this file
# The server and the helper processes that Wine starts with the prefix outlive this script:
# they get none of its pipes, or the test would wait for them.
if(NOT DEFINED ENV{WINEPREFIX})
  message(FATAL_ERROR "WINEPREFIX is not set")
endif()
file(MAKE_DIRECTORY $ENV{WINEPREFIX})
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
    INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed with status ${status}")
  endif()
endfunction()
# A server of this prefix left by an earlier run, or by the listing of the tests, goes first.
execute_process(COMMAND ${SERVER} -k
  INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
run(${SERVER} -w)
run(${SERVER} -p)
run(${EMULATOR} wineboot --init)
