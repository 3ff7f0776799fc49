#!/usr/bin/env bash
# Runs the package's own tests (debian/tests) with autopkgtest, as Debian's CI runs them, on
# the amd64 package that scripts/release/debian_packages.sh built, against the package
# installed on this machine (the null runner: apt installs it and what the tests depend on).
# Then runs the test each fault is for on two copies of the package with a fault put in, which
# that test must fail: one whose program is not on PATH, one without the Russian manual page.
# The package is removed again afterwards, unless it was installed before, and so are the apt
# source and pin the runner writes, even when the run is cut short. Needs root (or sudo), as
# installing does.
export ACPOWER_COMMAND=${0##*/}
. "$(dirname "$0")/../scripts/lib.sh"
cd "$root"

version=$(dpkg-parsechangelog -S Version)
architecture=$(dpkg --print-architecture)
source_package=build/debian/acpower_$version.dsc
package=build/debian/acpower_${version}_$architecture.deb
[[ -f $source_package && -f $package ]] ||
  die "no package to test: run scripts/release/debian_packages.sh $architecture first"
as_root=()
[[ $(id -u) == 0 ]] || as_root=(sudo)
was_installed=$(dpkg-query -W -f='${Status}' acpower 2> /dev/null | grep -c 'install ok installed' || true)
# The null runner hands the package to apt through a source and a pin it writes into this
# machine's apt configuration, and takes them out when it ends. A run cut short (Ctrl-C, a
# killed CI job) leaves them, and every later apt update then fails on a folder that is gone.
# Those two files are taken out here too, unless they were there before this run.
apt_files=()
for file in /etc/apt/sources.list.d/autopkgtest.list /etc/apt/preferences.d/90autopkgtest; do
  [[ -e $file ]] || apt_files+=("$file")
done
scratch=$(mktemp -d "$root/build/autopkgtest.XXXXXX")
cleanup() {
  if ((was_installed == 0)) && dpkg-query -W acpower > /dev/null 2>&1; then
    "${as_root[@]}" dpkg -P acpower > /dev/null
  fi
  ((${#apt_files[@]} == 0)) || "${as_root[@]}" rm -f "${apt_files[@]}"
  rm -rf "$scratch"
}
trap cleanup EXIT

# autopkgtest's summary of one run of the tests on the package PACKAGE (all of them, or those
# named after it), each test with its verdict; its status says how it went.
run_tests() {
  local package=$1 name names=()
  shift
  for name in "$@"; do names+=(--test-name="$name"); done
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive autopkgtest --quiet "${names[@]}" \
    --summary-file="$scratch/summary" "$source_package" "$package" -- null \
    > "$scratch/log" 2>&1
}

if ! run_tests "$package"; then
  cat "$scratch/log" "$scratch/summary"
  die "autopkgtest: the installed package failed its tests"
fi
cat "$scratch/summary"

# A copy of the package with `change` run in its unpacked tree.
faulty() {
  local name=$1 change=$2 tree=$scratch/$1
  dpkg-deb -R "$package" "$tree"
  (cd "$tree" && eval "$change")
  dpkg-deb --root-owner-group -b "$tree" "$scratch/acpower_${version}_${name}_$architecture.deb" > /dev/null
  echo "$scratch/acpower_${version}_${name}_$architecture.deb"
}
for fault in "no-program-on-path:transcripts:mv usr/bin usr/libexec" \
  "no-russian-manual:manual-pages:rm -r usr/share/man/ru"; do
  IFS=: read -r name failing change <<< "$fault"
  deb=$(faulty "$name" "$change")
  if run_tests "$deb" "$failing"; then
    cat "$scratch/summary"
    die "autopkgtest passed a package with a fault put in ($name)"
  fi
  grep -Eq "^$failing +FAIL" "$scratch/summary" || {
    cat "$scratch/summary"
    die "autopkgtest: with the fault $name, the test $failing did not fail"
  }
  echo "with the fault $name put in: $(grep -E "^$failing " "$scratch/summary")"
done
