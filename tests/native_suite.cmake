# The Linux program and its test suite, as the dev workflow builds them (build/dev), run
# against another build of the program, which starts as `EMULATOR PROGRAM`: the suite's
# end-to-end transcripts and hostile environments pointed at it, and every input the fuzzers
# have kept (both corpora) and every recorded session through both programs, which must give
# the same bytes. Without that Linux build the first of these tests fails, naming what to run,
# and the others do not start: no comparison is left out in silence.
#   acpower_compare_with_native(PREFIX EMULATOR COMMAND PROGRAM FILE [FIXTURES NAME...]
#                               [COMPARE COMMAND...])
# The tests are PREFIX_Transcript, PREFIX_HostileEnvironment and PREFIX_same_as_linux; FIXTURES
# names what else they need set up first. COMPARE is what compares the inputs, given the Linux
# program, PROGRAM and the folders; by default tests/compare_programs.sh, which starts both
# programs once for each input.
set(ACPOWER_NATIVE_BUILD ${PROJECT_SOURCE_DIR}/build/dev CACHE PATH
    "The build folder of the Linux program and its tests, which other builds are compared with")

function(acpower_compare_with_native prefix)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EMULATOR;PROGRAM" "FIXTURES;COMPARE")
  set(native ${ACPOWER_NATIVE_BUILD})
  set(fixtures native ${arg_FIXTURES})
  add_test(NAME ${prefix}_native_build_present COMMAND sh -c
    "test -x '${native}/acpower' && test -x '${native}/acpower_tests' || {
     echo 'No Linux build of the program and its tests in ${native}.'
     echo 'Build it first: cmake --workflow --preset dev'; exit 1; }")
  set_tests_properties(${prefix}_native_build_present PROPERTIES FIXTURES_SETUP native)
  foreach(suite Transcript HostileEnvironment)
    add_test(NAME ${prefix}_${suite}
      COMMAND ${native}/acpower_tests --gtest_filter=*${suite}*:-*Russian*)
    set_tests_properties(${prefix}_${suite} PROPERTIES
      FIXTURES_REQUIRED "${fixtures}"
      ENVIRONMENT "ACPOWER_TEST_EMULATOR=${arg_EMULATOR};ACPOWER_TEST_PROGRAM=${arg_PROGRAM}")
  endforeach()
  if(arg_COMPARE)
    set(compare ${arg_COMPARE} ${native}/acpower ${arg_PROGRAM})
  else()
    set(compare ${PROJECT_SOURCE_DIR}/tests/compare_programs.sh
        ${native}/acpower "${arg_EMULATOR} ${arg_PROGRAM}")
  endif()
  add_test(NAME ${prefix}_same_as_linux
    COMMAND ${compare}
      ${PROJECT_SOURCE_DIR}/fuzz/corpus/run ${PROJECT_SOURCE_DIR}/fuzz/corpus/number
      ${PROJECT_SOURCE_DIR}/tests/transcripts)
  set_tests_properties(${prefix}_same_as_linux PROPERTIES
    FIXTURES_REQUIRED "${fixtures}" TIMEOUT 900)
endfunction()
