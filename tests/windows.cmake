# The Windows program, cross-built, is tested under its emulator (Wine): its unit tests; the
# POSIX suite's end-to-end transcripts (byte for byte against the same expected files as
# everywhere else) and runs in hostile environments, pointed at the Windows program; and a
# comparison with the Linux program on every recorded input.

# One Wine server for all tests, started once and kept: Wine processes that start together
# without one can fail to start.
find_program(ACPOWER_WINESERVER NAMES wineserver wineserver64 HINTS /usr/lib/wine REQUIRED)
add_test(NAME emulator_start COMMAND ${CMAKE_COMMAND}
  -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR} -DSERVER=${ACPOWER_WINESERVER}
  -P ${CMAKE_CURRENT_SOURCE_DIR}/start_wine.cmake)
add_test(NAME emulator_stop COMMAND ${ACPOWER_WINESERVER} -k)
set_tests_properties(emulator_start PROPERTIES FIXTURES_SETUP emulator TIMEOUT 300)
set_tests_properties(emulator_stop PROPERTIES FIXTURES_CLEANUP emulator)

# The Linux suite, and every recorded input, against the Windows program.
include(${CMAKE_CURRENT_LIST_DIR}/native_suite.cmake)
acpower_compare_with_native(windows_program EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR}
  PROGRAM $<TARGET_FILE:acpower> FIXTURES emulator)

# A session typed on a real console (a terminal running `wine cmd`) whose code page is 866.
find_program(ACPOWER_TMUX tmux REQUIRED)
add_test(NAME windows_program_on_a_console
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows_console.sh ${CMAKE_OBJDUMP}
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:acpower>
    ${CMAKE_CURRENT_SOURCE_DIR}/transcripts/typical.in)
set_tests_properties(windows_program_on_a_console PROPERTIES
  FIXTURES_REQUIRED emulator TIMEOUT 120)
