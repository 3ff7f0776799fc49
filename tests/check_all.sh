#!/usr/bin/env bash
# Builds and runs every test, installing what the tests need when it is missing: the unit and
# end-to-end suite, the formatting and clang-tidy checks, the same suite under the sanitizers,
# the fuzzers, the Windows program and its tests under Wine, the program and its tests for each
# of Debian 12's other architectures under qemu (on Debian's own libraries for it), the web page
# (its module under node, the page in Chromium, Firefox and WebKit) and the site (installed and
# run offline in the three engines, and on Debian's nginx, Apache, lighttpd and Caddy and
# python's http.server), the Debian source and binary packages built by dpkg-buildpackage for
# amd64 (with the unit tests) and cross-built for each of Debian 12's other architectures, and
# checked as a distribution would, the package's own tests run by autopkgtest on the amd64
# package installed, both ways to install, and every download built twice more, to the same
# bytes. Each workflow builds its own programs once; the Windows and web workflows also run the
# dev workflow's Linux suite against their programs. The packages and the reproducibility test
# build in folders of their own.
export ACPOWER_COMMAND=${0##*/}
. "$(dirname "$0")/../scripts/lib.sh"
cd "$root"

scripts/helpers/install_packages.sh tests

# Each step says how long it took (doc/DEVELOPING.md keeps the times).
step() {
  local started=$SECONDS status=0
  echo "== $1"
  "${@:2}" || status=$?
  echo "== $1: $((SECONDS - started)) s"
  return "$status"
}

# Debian 12's architectures besides amd64 and arm64: their workflows run beside autopkgtest
# (below), and their packages are built after those two's.
later_architectures=(armhf armel i386 mips64el ppc64el s390x)

# The tests a workflow's suite could not run in its build, each with its reason: GoogleTest's,
# which names the workflow that runs it, or node's test runner's (after "# SKIP"), under the name
# of the CTest test that skipped it.
say_skipped() {
  local log=build/$1/Testing/Temporary/LastTest.log
  [[ -f $log ]] || return 0
  awk '/^[0-9]+\/[0-9]+ Test: /{test = $3}
       /^\[ RUN      \] /{name = $4}
       /: Skipped$/{getline reason; print "   not run by " workflow ": " name ": " reason}
       / *ok [0-9]+ - .* # SKIP /{sub(/^ *ok [0-9]+ - /, ""); split($0, part, / # SKIP /)
                                  print "   not run by " workflow ": " test ": " part[1] ": " \
                                        part[2]}' workflow="$1" "$log"
}

for workflow in dev lint sanitize fuzz windows arm64 web; do
  step "cmake --workflow --preset $workflow" cmake --workflow --preset "$workflow"
  say_skipped "$workflow"
done
step "the Debian packages, built by dpkg-buildpackage" \
  scripts/release/debian_packages.sh amd64 arm64 "${later_architectures[@]}"

# The workflows of Debian's other architectures compile on both cores, while autopkgtest and the
# installing test mostly wait for apt and dpkg: they run side by side, the workflows in a process
# group of their own, which is stopped if this script ends first. Their output is shown when they
# have ended.
other_architectures() {
  for workflow in "${later_architectures[@]}"; do
    step "cmake --workflow --preset $workflow" cmake --workflow --preset "$workflow" || return
    say_skipped "$workflow"
  done
}
mkdir -p build
workflows_log=$(mktemp build/other-architectures.XXXXXX.log)
set -m
other_architectures > "$workflows_log" 2>&1 &
workflows=$!
set +m
trap 'kill -- "-$workflows" 2> /dev/null || true; rm -f "$workflows_log"' EXIT
step "the package's own tests, run by autopkgtest on the package installed" tests/autopkgtest.sh
step "installing" tests/package_test.sh
status=0
wait "$workflows" || status=$?
trap 'rm -f "$workflows_log"' EXIT
cat "$workflows_log"
((status == 0)) || die "a workflow of another architecture failed (above)"

step "the downloads, built twice" tests/reproducible.sh
