#!/usr/bin/env bash
# Checks the Windows platform file with clang-tidy, as the lint checks every other source: its
# compile command comes from a MinGW-w64 configuration of the project (made in FOLDER, not
# built), and the C++ headers clang needs for it are the ones that MinGW-w64's compiler uses.
#   lint_windows.sh SOURCE_DIR FOLDER CLANG_TIDY
set -euo pipefail

source_dir=$1
folder=$2
clang_tidy=$3
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake

if ! cmake -S "$source_dir" -B "$folder" -G Ninja --toolchain "$toolchain" \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DACPOWER_BUILD_TESTS=OFF > "$folder.log" 2>&1; then
  cat "$folder.log"
  echo "lint_windows.sh: configuring the MinGW-w64 build failed (Debian: g++-mingw-w64-x86-64-posix)"
  exit 1
fi
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$folder"/CMakeFiles/*/CMakeCXXCompiler.cmake)
headers=()
while read -r folder_of_headers; do
  headers+=("--extra-arg=-isystem$folder_of_headers")
done < <("$compiler" -xc++ -E -v /dev/null 2>&1 |
  sed -n '/^#include <...> search starts here:/,/^End of search list/{s/^ //p}' | grep '/c++')

"$clang_tidy" -quiet -p "$folder" "${headers[@]}" "$source_dir/src/console/platform_windows.cpp"
