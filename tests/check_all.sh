#!/usr/bin/env bash
# Builds and runs every test, installing what the tests need when it is missing: the unit and
# end-to-end suite, the formatting and clang-tidy checks, the same suite under the sanitizers, the fuzzers, the Windows program and its
# tests under Wine, and both ways to install.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_packages.sh cmake ninja-build g++ libgtest-dev libgmock-dev googletest \
  locales groff-base dpkg-dev file clang libclang-rt-14-dev clang-format clang-tidy \
  g++-mingw-w64-x86-64-posix wine64 tmux
for workflow in test lint sanitize fuzz windows package; do
  echo "== cmake --workflow --preset $workflow"
  cmake --workflow --preset "$workflow"
done
echo "== installing"
tests/package_test.sh
