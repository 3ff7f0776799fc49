#!/usr/bin/env bash
# Checks the platform file of a cross-built program with clang-tidy, as the lint checks every
# other source: its compile command comes from a configuration of the project for that
# platform (made in FOLDER, not built), and clang is told where that platform's C and C++
# headers are: for Windows the ones MinGW-w64's compiler uses, for the web emscripten's.
#   lint_platform.sh SOURCE_DIR FOLDER CLANG_TIDY windows|web
set -euo pipefail

source_dir=$1
folder=$2
clang_tidy=$3
platform=$4
case $platform in
  windows)
    toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
    needs="g++-mingw-w64-x86-64-posix" ;;
  web)
    toolchain=$source_dir/cmake/emscripten.cmake
    needs="emscripten" ;;
  *) echo "lint_platform.sh: no platform $platform (windows or web)" >&2; exit 2 ;;
esac

if ! cmake -S "$source_dir" -B "$folder" -G Ninja --toolchain "$toolchain" \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DACPOWER_BUILD_TESTS=OFF > "$folder.log" 2>&1; then
  cat "$folder.log"
  echo "lint_platform.sh: configuring the $platform build failed (Debian: $needs)"
  exit 1
fi
headers=()
if [[ $platform == windows ]]; then
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$folder"/CMakeFiles/*/CMakeCXXCompiler.cmake)
  while read -r folder_of_headers; do
    headers+=("--extra-arg=-isystem$folder_of_headers")
  done < <("$compiler" -xc++ -E -v /dev/null 2>&1 |
    sed -n '/^#include <...> search starts here:/,/^End of search list/{s/^ //p}' | grep '/c++')
else
  # em++ adds the target and its system root itself, so its compile commands lack them.
  sysroot=$(em-config CACHE)/sysroot
  headers=(--extra-arg=--target=wasm32-unknown-emscripten "--extra-arg=--sysroot=$sysroot"
    "--extra-arg=-isystem$sysroot/include/c++/v1" "--extra-arg=-isystem$sysroot/include/compat")
fi

"$clang_tidy" -quiet -p "$folder" "${headers[@]}" "$source_dir/src/console/platform_$platform.cpp"
