# Every test has a time limit where it is defined, so that a test that hangs fails, named,
# however the tests are run: with a test preset, with a plain ctest, or by dh_auto_test in a
# package build. A test without a limit of its own gets ACPOWER_TEST_TIME_LIMIT seconds. Each
# folder that defines tests defers a call to acpower_limit_test_time, which runs when the
# folder's CMakeLists.txt has been read to its end (or its return()). The tests GoogleTest's
# discovery adds at test time get their limit from the discovery's PROPERTIES.
#
# On a slow machine one setting makes every limit longer: ACPOWER_TEST_TIME_SCALE, a whole
# number, 1 by default (`-DACPOWER_TEST_TIME_SCALE=3` when configuring, or the environment
# variable of that name, which, when set, any configuring takes, as tests/check_all.sh's). It
# multiplies the limit at which CTest stops each test and, through the environment variable of
# the same name that every test is given (compiled into the unit tests), the limits the tests
# keep themselves: a started program's run, a browser's wait, a test of the page.
set(ACPOWER_TEST_TIME_SCALE 1 CACHE STRING
    "How many times longer than usual every test may take (a whole number)")
if(DEFINED ENV{ACPOWER_TEST_TIME_SCALE})
  set(ACPOWER_TEST_TIME_SCALE $ENV{ACPOWER_TEST_TIME_SCALE} CACHE STRING
      "How many times longer than usual every test may take (a whole number)" FORCE)
endif()
if(NOT ACPOWER_TEST_TIME_SCALE MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "ACPOWER_TEST_TIME_SCALE must be a whole number from 1 up, "
                      "not '${ACPOWER_TEST_TIME_SCALE}'")
endif()
math(EXPR ACPOWER_TEST_TIME_LIMIT "300 * ${ACPOWER_TEST_TIME_SCALE}")

function(acpower_limit_test_time)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT limit)
    if(limit)
      math(EXPR limit "${limit} * ${ACPOWER_TEST_TIME_SCALE}")
    else()
      set(limit ${ACPOWER_TEST_TIME_LIMIT})
    endif()
    set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                 ACPOWER_TEST_TIME_SCALE=${ACPOWER_TEST_TIME_SCALE})
  endforeach()
endfunction()
