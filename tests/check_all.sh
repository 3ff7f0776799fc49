#!/usr/bin/env bash
# Builds and runs every test, installing what the tests need when it is missing: the unit and
# end-to-end suite, the formatting and clang-tidy checks, the same suite under the sanitizers,
# the fuzzers, the Windows program and its tests under Wine, the arm64 program and its tests
# under qemu (on Debian's own arm64 libraries, multiarch), the web page (its module under node,
# the page in Chromium, Firefox and WebKit) and the site (installed and run offline in the three
# engines, and on Debian's nginx, Apache, lighttpd and Caddy and python's http.server), the
# Debian source and binary packages built by dpkg-buildpackage for amd64 (with the unit tests)
# and arm64 and checked as a distribution would, both ways to install, and every download
# built twice more, to the same bytes. Each workflow builds its own programs
# once; the Windows and web workflows also run the dev workflow's Linux suite against their
# programs. The packages and the reproducibility test build in folders of their own.
export ACPOWER_COMMAND=${0##*/}
. "$(dirname "$0")/../scripts/lib.sh"
cd "$root"

scripts/helpers/install_packages.sh tests
for workflow in dev lint sanitize fuzz windows arm64 web; do
  echo "== cmake --workflow --preset $workflow"
  cmake --workflow --preset "$workflow"
done
echo "== the Debian packages, built by dpkg-buildpackage"
scripts/release/debian_packages.sh amd64 arm64
echo "== installing"
tests/package_test.sh
echo "== the downloads, built twice"
tests/reproducible.sh
