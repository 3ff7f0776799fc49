# Every test has a time limit where it is defined, so that a test that hangs fails, named,
# however the tests are run: with a test preset, with a plain ctest, or by dh_auto_test in a
# package build. A test without a limit of its own gets ACPOWER_TEST_TIME_LIMIT seconds. Each
# folder that defines tests defers a call to acpower_limit_test_time, which runs when the
# folder's CMakeLists.txt has been read to its end (or its return()). The tests GoogleTest's
# discovery adds at test time get their limit from the discovery's PROPERTIES.
set(ACPOWER_TEST_TIME_LIMIT 300)

function(acpower_limit_test_time)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT limit)
    if(NOT limit)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${ACPOWER_TEST_TIME_LIMIT})
    endif()
  endforeach()
endfunction()
