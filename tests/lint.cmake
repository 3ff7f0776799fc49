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

# The JavaScript (the web page, the build's node programs, the tests, the benchmark) held to
# the same standard: ESLint's recommended rules (eslint.config.cjs) finding nothing, and every
# file as Prettier writes it (.prettierrc.json), each at the version web/package-lock.json pins.
include(${PROJECT_SOURCE_DIR}/cmake/npm_packages.cmake)
acpower_npm_packages()
# The lint workflow builds nothing, so the tools are installed by a test the checks wait for.
add_custom_target(javascript_tools DEPENDS ${npm_installed})
add_test(NAME javascript_tools
  COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target javascript_tools)
set_tests_properties(javascript_tools PROPERTIES FIXTURES_SETUP javascript_tools)
file(GLOB javascript_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/tools/*.js
  ${PROJECT_SOURCE_DIR}/tests/web/*.js ${PROJECT_SOURCE_DIR}/bench/*.js ${PROJECT_SOURCE_DIR}/*.cjs)
add_test(NAME eslint
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${npm_modules}
    ${ACPOWER_NODE} ${npm_modules}/eslint/bin/eslint.js --max-warnings 0 ${javascript_sources}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
add_test(NAME prettier
  COMMAND ${ACPOWER_NODE} ${npm_modules}/prettier/bin/prettier.cjs --check ${javascript_sources}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
# The documents too, their prose wrapped at 100 columns by Prettier, so that no one reflows a
# paragraph by hand.
file(GLOB markdown_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*.md ${PROJECT_SOURCE_DIR}/doc/*.md)
add_test(NAME prettier_markdown
  COMMAND ${ACPOWER_NODE} ${npm_modules}/prettier/bin/prettier.cjs --check ${markdown_sources}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(eslint prettier prettier_markdown PROPERTIES
  FIXTURES_REQUIRED javascript_tools)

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
