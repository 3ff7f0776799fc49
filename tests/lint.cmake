# The code stays as clang-format writes it and as .clang-tidy asks, checked mechanically.
find_program(ACPOWER_CLANG_FORMAT NAMES clang-format clang-format-14 REQUIRED)
find_program(ACPOWER_RUN_CLANG_TIDY NAMES run-clang-tidy run-clang-tidy-14 REQUIRED)
find_program(ACPOWER_CLANG_TIDY NAMES clang-tidy clang-tidy-14 REQUIRED)
file(GLOB_RECURSE formatted_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
  ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
  ${PROJECT_SOURCE_DIR}/fuzz/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.cpp)
add_test(NAME clang_format
  COMMAND ${ACPOWER_CLANG_FORMAT} --dry-run --Werror ${formatted_sources})

# The fuzzers and the benchmark are built by presets of their own; here they are only
# compiled into the database that clang-tidy reads.
find_package(benchmark REQUIRED)
add_library(acpower_lint_only OBJECT
  ${PROJECT_SOURCE_DIR}/fuzz/number_fuzzer.cpp ${PROJECT_SOURCE_DIR}/fuzz/run_fuzzer.cpp
  ${PROJECT_SOURCE_DIR}/bench/number_benchmark.cpp)
target_include_directories(acpower_lint_only PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(acpower_lint_only PRIVATE acpower_core acpower_warnings benchmark::benchmark)
add_test(NAME clang_tidy
  COMMAND ${ACPOWER_RUN_CLANG_TIDY} -p ${PROJECT_BINARY_DIR} -quiet
    "${PROJECT_SOURCE_DIR}/(src|tests|fuzz|bench)/")
set_tests_properties(clang_tidy PROPERTIES TIMEOUT 900)

# The Windows and web platform files, each from its own configuration's compile commands.
foreach(platform windows web)
  add_test(NAME clang_tidy_${platform}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/lint_platform.sh ${PROJECT_SOURCE_DIR}
      ${PROJECT_BINARY_DIR}/${platform} ${ACPOWER_CLANG_TIDY} ${platform})
  set_tests_properties(clang_tidy_${platform} PROPERTIES TIMEOUT 300)
endforeach()
