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

# The Linux program and its test suite, as the test workflow built them.
set(ACPOWER_NATIVE_BUILD ${PROJECT_SOURCE_DIR}/build/dev CACHE PATH
    "The build folder of the Linux program and its tests, which the Windows program is compared with")
set(native ${ACPOWER_NATIVE_BUILD})
add_test(NAME native_build_present COMMAND sh -c
  "test -x '${native}/acpower' && test -x '${native}/acpower_tests' || {
   echo 'No Linux build of the program and its tests in ${native}.'
   echo 'Build it first: cmake --workflow --preset test'; exit 1; }")
set_tests_properties(native_build_present PROPERTIES FIXTURES_SETUP native)
set(windows_program
  ACPOWER_TEST_EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR} ACPOWER_TEST_PROGRAM=$<TARGET_FILE:acpower>)
foreach(suite Transcript HostileEnvironment)
  add_test(NAME windows_program_${suite}
    COMMAND ${native}/acpower_tests --gtest_filter=*${suite}*:-*Russian*)
  set_tests_properties(windows_program_${suite} PROPERTIES
    FIXTURES_REQUIRED "emulator;native" ENVIRONMENT "${windows_program}" TIMEOUT 300)
endforeach()
add_test(NAME windows_program_same_as_linux
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/compare_programs.sh
    ${native}/acpower "${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:acpower>"
    ${PROJECT_SOURCE_DIR}/fuzz/corpus/run ${CMAKE_CURRENT_SOURCE_DIR}/transcripts)
set_tests_properties(windows_program_same_as_linux PROPERTIES
  FIXTURES_REQUIRED "emulator;native" TIMEOUT 600)

# A session typed on a real console (a terminal running `wine cmd`) whose code page is 866.
find_program(ACPOWER_TMUX tmux REQUIRED)
add_test(NAME windows_program_on_a_console
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows_console.sh ${CMAKE_OBJDUMP}
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:acpower>
    ${CMAKE_CURRENT_SOURCE_DIR}/transcripts/typical.in)
set_tests_properties(windows_program_on_a_console PROPERTIES
  FIXTURES_REQUIRED emulator TIMEOUT 120)
