#!/usr/bin/env bash
# Builds and runs every test: the unit and end-to-end suite, the same under the sanitizers,
# the fuzzers, the Windows program under Wine, and both ways to install.
set -euo pipefail
cd "$(dirname "$0")/.."

for workflow in test sanitize fuzz windows package; do
  echo "== cmake --workflow --preset $workflow"
  cmake --workflow --preset "$workflow"
done
echo "== installing"
tests/package_test.sh
